/*
 * Maps destination type numbers to concrete audio outputs, builds the playback links of an engine
 * configuration, and fills the device and port lists. registerPlaybackFactory gives the dispatcher
 * two function pointers, through which later requests reach standardLinks and createDestination.
 * The list functions clear the caller's vector before doing anything else, so a listing that fails
 * leaves it empty instead of stale. The two ReWire checks pass the shared panel library to
 * overloads that take it as an argument.
 */
#include "playback/dispatcher/ply_playback_factory.h"

#include "platform/audio/jack_output.h"
#include "platform/audio/pcm_output.h"
#include "platform/midi/midi_sequencer.h"
#include "playback/destination/ply_asio.h"
#include "playback/destination/ply_destination_factory.h"
#include "playback/destination/ply_directsound.h"
#include "playback/destination/ply_midi_export_link.h"
#include "playback/destination/ply_midi_link_win.h"
#include "playback/destination/ply_null_destination.h"
#include "playback/destination/ply_rewire_midi_link.h"
#include "playback/destination/ply_wasapi.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/plugs/ply_vsti.h"
#include "playback/rewire/ply_rewire_dest.h"
#include "playback/rewire/ply_rewire_panel_library.h"
#include "playback/sampler/ply_sampler.h"
#include "score_tools/score_channel.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <cstddef>

namespace {

// Client name given to the sequencer when it is opened just to read its ports.
constexpr const char* kListClientName = "Scrivo device list";

// Wraps createLinks, which appends to a caller's vector, in the form that returns a fresh one.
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
    case kDestinationDefault:
    case kDestinationDirectSound:
        return std::make_unique<Ply_directsound>();
    case kDestinationReWire:
        return std::make_unique<Ply_rewire_dest>();
    // Every system here offers it: no version check.
    case kDestinationWasapi:
        return std::make_unique<Ply_wasapi>();
    case kDestinationAsio:
        return std::make_unique<Ply_asio>();
    case kDestinationNull:
        return std::make_unique<Ply_null_destination>();
    // None and CoreAudio never have one.
    default:
        return nullptr;
    }
}

bool listAudioDevices(int type, std::vector<ustring>& names)
{
    names.clear();
    std::vector<std::string> found;
    std::string error;
    switch (type) {
    // DirectSound and WASAPI read the same ALSA PCM list; the two cases differ only in what they
    // log on failure.
    case kDestinationDirectSound:
        if (!platform::listAlsaPcms(found, error)) {
            logQuietly(kLogErrors, u"DirectSound DirectSoundEnumerate failed: %S", error.c_str());
            return false;
        }
        break;
    case kDestinationWasapi:
        if (!platform::listAlsaPcms(found, error)) {
            logQuietly(kLogErrors, u"%s (%S)", u"Wasapi: error getting device collection", error.c_str());
            return false;
        }
        break;
    case kDestinationAsio:
        if (!platform::listJackTargets(found, error)) {
            logMessage(kLogAudioDevice, u"ASIO: no driver list (%S)", error.c_str());
            return false;
        }
        break;
    // kDestinationDefault lands here too: createDestination accepts it, but it has no list of its
    // own.
    default:
        return false;
    }
    for (const std::string& name : found) {
        // Empty names are dropped, so the result can be shorter than what the system reported.
        if (!name.empty())
            names.push_back(utf8StringToWide(name));
    }
    sortDeviceNames(names);
    return true;
}

// -- links -----------------------------------------------------------------------

bool isUsableMidiOutput(const ustring& name)
{
    // Case matters: "none" would count as a real port name.
    return !name.empty() && name != u"None" && name != u"-";
}

void createLinks(const Ply_engine_config& config, std::vector<std::unique_ptr<Ply_link>>& links)
{
    // The sampler stays in a typed local until both callbacks are set, because the vector holds
    // plain Ply_link pointers. The move below leaves the local null, so further setup has to go
    // above it.
    auto sampler = std::make_unique<Ply_sampler>();
    // Loader thread: the windows stop showing "Locating samples..." once
    // nothing is outstanding.
    sampler->setOutstandingReport([](std::uint32_t outstanding) {
        // The dispatcher is looked up at each report and not captured, so a report that comes
        // while none is registered is dropped.
        if (Ply_control* control = getDispatcher())
            control->setLocatingSamples(outstanding != 0);
    });
    sampler->setRebuildRequest([] {
        if (Ply_dispatcher* dispatcher = dispatcherInstance())
            dispatcher->rebuildSounds();
    });
    links.push_back(std::move(sampler));
    links.push_back(std::make_unique<Ply_vsti>());
    links.push_back(std::make_unique<Ply_rewire_midi_link>());
    // The index fixes the link kind, so an unusable output leaves a gap and does not shift the
    // later ones. With only A and C usable, the kinds are kLinkTypeMidiA and kLinkTypeMidiA + 2.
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
    // names is already empty here, which is how the caller sees a missing or unopened sequencer.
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
    // The library argument selects the other overload, so this is not a recursion.
    return checkRewireLibrary(rewirePanelLibrary(), error) ? 1 : 0;
}

bool isReWireMixerRunning()
{
    return isReWireMixerRunning(rewirePanelLibrary());
}

// A device's channels are listed by the mixer's own host side while it runs;
// without a host library (never found here) no device is listed.
void listReWireChannels(std::vector<Score_channel>& channels)
{
    channels.clear();
}

// -- registration -------------------------------------------------------------------

void registerPlaybackFactory(Ply_dispatcher& dispatcher)
{
    // Both are free functions without state, so no factory object has to outlive this call.
    dispatcher.setLinkFactory(&standardLinks);
    dispatcher.setDestinationFactory(&createDestination);
}
