// Start-up and the audio destination: the links and the mixer's thread, the
// destination by type, the batch size, the metronome and the batches; and the
// link queries of the instrument palette.

#include "playback/destination/ply_destination.h"
#include "playback/destination/ply_destination_factory.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_drum_set.h"
#include "playback/dispatcher/ply_link.h"
#include "playback/plugs/ply_vst_host.h"
#include "util/app_error_info.h"
#include "util/log.h"

#include <algorithm>
#include <mutex>

namespace {

// Bounds that setBufferFrames clamps a requested block size into: 5 becomes 8 and 10000 becomes
// 4096.
constexpr std::int32_t kMinBufferFrames = 8;
constexpr std::int32_t kMaxBufferFrames = 4096;

// The callback is optional, so a null one drops the text. The context goes back to the caller
// unread.
void report(Ply_progress progress, void* context, const ustring& text)
{
    if (progress != nullptr)
        progress(context, text);
}

}  // namespace

// -- loadPlayback ----------------------------------------------------------------

void Ply_dispatcher::loadPlayback(Ply_progress progress, const ustring& text, void* context)
{
    report(progress, context, text);
    logMessage(kLogDispatcher, u"Dispatcher: loading playback");
    loadDrumSets(globalDrumSets());
    logMessage(kLogDispatcher, u"Dispatcher: starting mixer thread");
    // A failed start is only logged: links are still opened and the metronome is still set up.
    if (!m_mixer.start(u"Mixer"))
        logMessage(kLogErrors, u"Dispatcher: failed to create the mixer thread");
    logMessage(kLogDispatcher, u"Dispatcher: starting links");
    // The standard factory arrives with the factory target; until it is
    // registered, only a set factory makes links.
    std::vector<std::unique_ptr<Ply_link>> links;
    // With no factory set the list stays empty, and the loop below has nothing to open.
    if (m_link_factory != nullptr)
        links = m_link_factory(m_config);
    for (auto& link : links) {
        if (!link)
            continue;
        // A link that fails to open stays in the local list and is destroyed with it on return, so
        // m_links and the mixer get opened links only from here.
        if (!link->open(m_config.playback)) {
            logMessage(kLogErrors, u"Dispatcher: failed to initialize link %d", int(link->linkType()));
            continue;
        }
        // The mixer gets a bare pointer while m_links takes ownership. Moving the unique_ptr does
        // not move the link, so the pointer holds until m_links is cleared; cleanup therefore
        // empties the mixer's list first.
        m_mixer.addLink(link.get());
        m_links.push_back(std::move(link));
    }
    // Runs after the loop because it searches m_links for a sampler link.
    setUpMetronome();
}

void Ply_dispatcher::loadPluginList(Ply_progress progress, const ustring& text, void* context)
{
    report(progress, context, text);
    logMessage(kLogDispatcher, u"Dispatcher: loading plug-in list");
    // No module is probed here: the cache and a listing of the folders.
    Ply_vst_host* host = getVstHost();
    host->setFolders(m_config.pluginFolders);
    host->readPluginCache();
    host->rebuildFoundList();
}

// -- the destination ---------------------------------------------------------------

bool Ply_dispatcher::openDestination(std::int32_t type, const ustring& device_name, void* driver_data)
{
    // A running ReWire host overrides the requested type, but only while this program's own ReWire
    // mixer side is closed. The type changes before its word is looked up, so the log lines name
    // the destination really tried.
    if (m_config.audio.rewireEnabled && !m_mixer.reWireHostOpen() && reWireHostRunning())
        type = kDestinationReWire;
    const char16_t* word = destinationTypeWord(type);
    logMessage(kLogDispatcher, u"Dispatcher: loading %s destination '%s'", word, device_name.c_str());

    // Held until the function returns, so calls that wait for the play lock, such as
    // setTriggerOptions or restartDestination, cannot run while the destination is being
    // exchanged.
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    // The old destination is drained and released before the new one is created, so a failure
    // further down does not bring the old one back.
    m_mixer.drain();
    m_mixer.releaseDestination();
    // Cleared before anything can fail. Only a ReWire destination that opened sets them again.
    m_host_controlled = false;
    m_host_tempo_followed = false;

    // The default and ReWire destinations are opened with an empty name, though the log lines
    // still show the name passed in.
    const ustring name = type == kDestinationDefault || type == kDestinationReWire ? ustring() : device_name;
    std::unique_ptr<Ply_destination> destination =
        m_destination_factory != nullptr ? m_destination_factory(type) : nullptr;
    // May be null when the caller wants no reason. Any other pointer must be to an App_error_info,
    // since the cast cannot check it.
    auto* reason = static_cast<App_error_info*>(driver_data);
    if (!destination) {
        logQuietly(kLogErrors, u"Dispatcher: failed to create the %s destination '%s'", word, device_name.c_str());
        if (reason != nullptr)
            reason->failed = true;
        // The failure paths also call this, as the counterpart of the drain above.
        m_mixer.startDestination();
        return false;
    }
    App_error_info error;
    if (!destination->open(m_mixer, m_config.audio, name, error)) {
        logQuietly(kLogErrors, u"Dispatcher: failed to initialize the %s destination '%s'", word, device_name.c_str());
        if (reason != nullptr) {
            *reason = error;
            // Set after the copy, because the assignment replaces the whole record, this flag
            // included.
            reason->failed = true;
        }
        m_mixer.startDestination();
        return false;
    }
    // Has to be read before the move on the next line leaves the local pointer null.
    const float rate = destination->forcedSampleRate();
    m_mixer.setDestination(std::move(destination));
    if (type == kDestinationReWire) {
        m_host_controlled = true;
        m_host_tempo_followed = true;
    }
    // Asked after setDestination, so the request concerns the new destination. The batches are
    // sized by the answer and not by the setting.
    const std::uint32_t frames = m_mixer.requestBufferSize(std::uint32_t(m_config.audio.framesPerBatch));
    // A negative channel count becomes 0 first; cast directly, -1 would turn into 4294967295
    // channels.
    allocateAllBatches(std::uint32_t(std::max(0, m_config.audio.outputChannels)), frames);
    // 0 means the destination imposes no rate and the configured one stands. Any other value is
    // written to both settings sections, the mixer, the plug-in host and each link, so that they
    // keep to one rate.
    if (rate != 0.0f) {
        m_config.audio.sampleRate = rate;
        m_config.playback.sampleRate = rate;
        m_mixer.setSampleRate(rate);
        getVstHost()->setSampleRate(rate);
        for (auto& link : m_links)
            link->setSampleRate(rate);
    }
    // Comes after the batches and rates are set, so the destination does not start on the old
    // sizes.
    m_mixer.startDestination();
    Ply_dispatcher_msg msg;
    msg.kind = MSG_RAISE_PRIORITY;
    post(msg);
    return true;
}

// Returns the size in force, which need not be the size asked for: callers should use the result.
// Asking for 10000 stores 4096 in the settings, and if the mixer answers 512, then 512 is
// allocated and returned.
std::int32_t Ply_dispatcher::setBufferFrames(std::int32_t frames)
{
    if (frames == bufferFrames())
        return frames;
    // Never waits: while a compile runs or the play lock is held elsewhere
    // the size stays.
    if (m_compiling || !m_play_lock.tryLock())
        return bufferFrames();
    std::uint32_t in_force = 0;
    {
        // tryLock has already taken the lock, so the guard adopts it instead of locking again. It
        // is released at the end of this block, before the message is posted.
        std::lock_guard<platform::CriticalSection> play(m_play_lock, std::adopt_lock);
        const std::int32_t wanted = std::clamp(frames, kMinBufferFrames, kMaxBufferFrames);
        m_mixer.drain();
        // A destination keeps the block it opened with until it takes size
        // requests; the next open takes the wanted size from the settings.
        m_config.audio.framesPerBatch = wanted;
        in_force = m_mixer.requestBufferSize(std::uint32_t(wanted));
        // An answer of 0 gives no usable size, so the wanted one is used for the batches.
        if (in_force == 0)
            in_force = std::uint32_t(wanted);
        allocateAllBatches(std::uint32_t(std::max(0, m_config.audio.outputChannels)), in_force);
        m_mixer.startDestination();
    }
    Ply_dispatcher_msg msg;
    msg.kind = MSG_RAISE_PRIORITY;
    post(msg);
    return std::int32_t(in_force);
}

// Restarts the destination the mixer already has. Nothing is released or reopened, so changed
// device settings take no effect here. Unlike setBufferFrames, it waits for the play lock.
void Ply_dispatcher::restartDestination()
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    m_mixer.drain();
    m_mixer.startDestination();
}

// -- metronome and batches -------------------------------------------------------------

void Ply_dispatcher::setUpMetronome()
{
    // Starts from a blank instrument, so a repeated call keeps nothing of the previous set-up.
    m_metronome = Score_instrument();
    m_metronome.makeMetronome();
    m_metronome.setGain(1.0f);
    const auto fill = [](Ply_play_event& click, const char16_t* pitch, std::int32_t level) {
        // Clears the event first, so fields not named below hold their defaults.
        click = Ply_play_event();
        click.link_kind = std::uint32_t(kLinkTypeSampler);
        click.document_id = 0;
        click.track_ref = 9999;
        click.pitch.parseName(pitch);
        click.dynamic_level = level;
        click.fractional_dynamic = float(level);
    };
    fill(m_state.accent_click, u"C5", 10);
    fill(m_state.normal_click, u"B4", 9);
    for (auto& link : m_links) {
        // Only the first sampler link gets the metronome, on channel 0, and the search ends there.
        // With no sampler link the clicks are filled in but nothing is preloaded.
        if (link->linkType() != kLinkTypeSampler)
            continue;
        link->setChannel(0, m_metronome);
        link->preloadEvent(m_state.accent_click, false, m_state.preload ? 1u : 0u);
        link->preloadEvent(m_state.normal_click, false, m_state.preload ? 1u : 0u);
        break;
    }
}

// Gives the mixer, the links and the plug-in host the same block size; they must not differ. Both
// callers in this code hold the play lock, drain the mixer first and start the destination
// afterwards.
void Ply_dispatcher::allocateAllBatches(std::uint32_t channels, std::uint32_t frames)
{
    logMessage(kLogDispatcher, u"Dispatcher: allocating batches");
    m_mixer.allocateBatches(channels, frames);
    for (auto& link : m_links) {
        link->allocateBatches(frames);
        link->setBatchSize(frames);
    }
    getVstHost()->setBlockSize(frames);
}

// -- link queries ------------------------------------------------------------------------

bool Ply_dispatcher::linkKindAvailable(std::int32_t link_kind)
{
    // These kinds are answered without looking for a link, so true does not promise that findLink
    // would return one.
    switch (link_kind) {
    case 3:
    case 5:
    case 6:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return true;
    default:
        break;
    }
    // Plug-in kinds 7..13: the plug-in host hosts none yet.
    if (link_kind >= 7 && link_kind <= 14)
        return false;
    if (link_kind != 2)
        return false;
    // Only kind 2 gets this far, and findLink turns it into the sampler type.
    Ply_link* link = findLink(std::uint32_t(link_kind));
    if (link == nullptr)
        return false;
    Score_instrument piano;
    piano.makeLegacyPiano();
    // The answer comes from a trial: the kind counts as available if the link can prepare a legacy
    // piano.
    return link->prepareInstrument(0, piano, 0);
}

// A kind of 0 or below is refused before the cast, which would make a negative number a large
// unsigned kind. findLink folds ranges of kinds, so 5 and 9 ask the same link.
bool Ply_dispatcher::canPlayInstrument(std::int32_t link_kind, std::uint32_t instrument_id)
{
    Ply_link* link = link_kind > 0 ? findLink(std::uint32_t(link_kind)) : nullptr;
    return link != nullptr && link->canPlayInstrument(instrument_id);
}

bool Ply_dispatcher::canPlayInstrumentVariant(std::int32_t link_kind, std::uint32_t instrument_id,
                                              std::uint32_t variant)
{
    // Same gate as canPlayInstrument: no valid kind or no link gives false.
    Ply_link* link = link_kind > 0 ? findLink(std::uint32_t(link_kind)) : nullptr;
    return link != nullptr && link->canPlayInstrumentVariant(instrument_id, variant);
}
