#include "playback/dispatcher/ply_playback_factory.h"

#include "platform/midi/midi_sequencer.h"
#include "playback/destination/ply_destination_factory.h"
#include "playback/destination/ply_midi_export_link.h"
#include "playback/destination/ply_midi_link_win.h"
#include "playback/destination/ply_null_destination.h"
#include "playback/destination/ply_rewire_host.h"
#include "playback/destination/ply_rewire_midi_link.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/sampler/ply_sampler.h"
#include "score_tools/score_channel.h"

#include <cstddef>

namespace {

constexpr const char* kListClientName = "Scrivo device list";

std::vector<std::unique_ptr<Ply_link>> standardLinks(const Ply_engine_config& config)
{
    std::vector<std::unique_ptr<Ply_link>> links;
    createLinks(config, links);
    return links;
}

}  // namespace

// -- destinations --------------------------------------------------------------

std::unique_ptr<Ply_destination> createDestination(int type)
{
    switch (type) {
    case kDestinationNull:
    // The device destinations come with the device layer; until then the
    // null destination runs the same callback path in their place.
    case kDestinationDefault:
    case kDestinationDirectSound:
    case kDestinationWasapi:
    case kDestinationAsio: return std::make_unique<Ply_null_destination>();
    default: return nullptr;
    }
}

bool listAudioDevices(int /*type*/, std::vector<ustring>& names)
{
    names.clear();
    return false;
}

// -- links -----------------------------------------------------------------------

bool isUsableMidiOutput(const ustring& name)
{
    return !name.empty() && name != u"None" && name != u"-";
}

void createLinks(const Ply_engine_config& config, std::vector<std::unique_ptr<Ply_link>>& links)
{
    auto sampler = std::make_unique<Ply_sampler>();
    // Loader thread: the windows stop showing "Locating samples..." once
    // nothing is outstanding.
    sampler->setOutstandingReport([](std::uint32_t outstanding) {
        if (Ply_control* control = getDispatcher())
            control->setLocatingSamples(outstanding != 0);
    });
    sampler->setRebuildRequest([] {
        if (Ply_dispatcher* dispatcher = dispatcherInstance())
            dispatcher->rebuildSounds();
    });
    links.push_back(std::move(sampler));
    links.push_back(std::make_unique<Ply_rewire_midi_link>());
    for (std::size_t i = 0; i < config.playback.midiOutputs.size(); ++i) {
        if (isUsableMidiOutput(config.playback.midiOutputs[i]))
            links.push_back(std::make_unique<Ply_midi_link_win>(kLinkTypeMidiA + std::int32_t(i), nullptr));
    }
    links.push_back(std::make_unique<Ply_midi_export_link>());
}

void listMidiOutputs(std::vector<ustring>& names)
{
    names.clear();
    std::unique_ptr<platform::MidiSequencer> sequencer = platform::makeAlsaSequencer();
    if (!sequencer || !sequencer->open(kListClientName))
        return;
    std::vector<Ply_device_entry> entries;
    listMidiOutputDevices(*sequencer, entries);
    sequencer->close();
    for (Ply_device_entry& entry : entries)
        names.push_back(std::move(entry.name));
}

// -- ReWire ------------------------------------------------------------------------

std::int32_t checkRewireLibrary(ustring& error)
{
    Ply_rewire_host host;
    if (host.open(44100, 512, error)) {
        host.close();
        error.clear();
        return 1;
    }
    return 0;
}

bool isReWireMixerRunning()
{
    return false;
}

void listReWireChannels(std::vector<Score_channel>& channels)
{
    channels.clear();
}

// -- registration -------------------------------------------------------------------

void registerPlaybackFactory(Ply_dispatcher& dispatcher)
{
    dispatcher.setLinkFactory(&standardLinks);
    dispatcher.setDestinationFactory(&createDestination);
}
