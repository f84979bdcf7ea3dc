/*
 * Turns calls from the rest of the program into messages for the dispatcher thread, and holds that
 * thread's start, cycle and shutdown hooks. Most requests fill in one message and pass it to post,
 * which queues it and wakes the thread; options and compiled lists are instead written directly
 * under the play lock. One global instance is created, registered and started by createDispatcher,
 * and destroyDispatcher takes it down in reverse. Links are owned here while the mixer holds bare
 * pointers to them, so the order of shutdown matters.
 */
#include "playback/dispatcher/ply_dispatcher.h"

#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_link.h"
#include "playback/plugs/ply_vst_host.h"
#include "playback/rewire/ply_rewire_panel_library.h"
#include "util/log.h"

#include <algorithm>
#include <mutex>

namespace {
// Owned through this bare pointer: createDispatcher allocates it and destroyDispatcher deletes it.
Ply_dispatcher* g_instance = nullptr;
}  // namespace

Ply_dispatcher::Ply_dispatcher(const Ply_engine_config& config) : m_config(config), m_mixer(this)
{
    // Room is reserved up front so that the first entries need no allocation during playback.
    m_work.reserve(kInitialCapacity);
    m_held_pitches.reserve(16);
    m_state.count_in_clicks.reserve(kCountInReserve);
    m_mixer.applySettings(m_config.playback);
    m_mixer.setSampleRate(m_config.playback.sampleRate);
    // The plug-in host is a separate object, so it is told the rate along with the mixer and both
    // start out equal.
    getVstHost()->setSampleRate(m_config.playback.sampleRate);
}

Ply_dispatcher::~Ply_dispatcher()
{
    m_instrument_filter.clear();
    m_effect_filter.clear();
    // Removes the registration only if it is this object's own. destroyDispatcher has already
    // cleared it by then, so this matters for an instance deleted in another way.
    if (getDispatcher() == this)
        registerDispatcher(nullptr);
}

// -- set-up ------------------------------------------------------------------

void Ply_dispatcher::addLink(std::unique_ptr<Ply_link> link)
{
    if (link)
        m_links.push_back(std::move(link));
}

// The lists come by value and are swapped in, so the parameter ends up with the old ones. They are
// freed after the guard has released the lock.
void Ply_dispatcher::setCompiledLists(Ply_dispatch_lists lists)
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    installCompiledLists(lists);
}

// The caller must hold the play lock. On return the argument contains the previous lists.
void Ply_dispatcher::installCompiledLists(Ply_dispatch_lists& lists)
{
    // Playback stops before the swap, because the sounding notes and the current position belong
    // to the old lists.
    if (m_state.playing) {
        stopDueNotes(true, false);
        stopAudioItems();
        m_state.playing = false;
        m_state.current = Score_pos();
    }
    m_late.clear();
    std::swap(m_lists, lists);
    m_state.playing_document = m_lists.document_id;
    m_state.last = m_lists.positions.empty() ? Score_pos() : m_lists.positions.back();
    // Pass counters are indexed by section number.
    std::size_t sections = m_lists.flow_records.size();
    for (const Ply_flow_record& record : m_lists.flow_records)
        sections = std::max<std::size_t>(sections, std::size_t(record.m_section_number) + 1);
    m_state.pass_counters.assign(sections, 1);
}

// Folds ranges of kinds into one link type before searching: 2 looks for the sampler and 9 for the
// VSTi link, while 4 or 15 is matched as it is. Returns the first match or null. The link remains
// owned by m_links, so the pointer must not outlive cleanup.
Ply_link* Ply_dispatcher::findLink(std::uint32_t link_kind) const noexcept
{
    std::uint32_t kind = link_kind;
    if (kind >= 1 && kind <= 3)
        kind = kLinkTypeSampler;
    else if (kind >= 5 && kind <= 14)
        kind = kLinkTypeVsti;
    for (const auto& link : m_links) {
        if (std::uint32_t(link->linkType()) == kind)
            return link.get();
    }
    return nullptr;
}

void Ply_dispatcher::allLinksNotesOff() noexcept
{
    for (auto& link : m_links)
        link->allNotesOff();
}

// -- direct options ------------------------------------------------------------

void Ply_dispatcher::setTriggerOptions(bool trigger_mode, std::int32_t live_part, std::uint8_t live_voice,
                                       bool skip_live_part, bool /*extra*/)
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    m_state.trigger_mode = trigger_mode;
    // With trigger mode on, the next trigger key counts as the first one, which does not advance
    // the trigger index.
    m_state.waiting_first_trigger = trigger_mode;
    m_state.tempo_follow = false;
    m_state.follow_on_next = false;
    m_state.hold = false;
    m_state.hold_pending = false;
    m_state.hold_pause = false;
    // A negative strength means none is set; triggerRequest resets it in the same way.
    m_state.trigger_strength = -1.0f;
    // 0 and negative numbers both become 0, so the unsigned field never receives a wrapped value.
    m_state.live_part = live_part > 0 ? std::uint32_t(live_part) : 0;
    m_state.live_voice = live_voice;
    m_state.skip_live_part = skip_live_part;
}

void Ply_dispatcher::setEndMode(std::int32_t action, bool flag)
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    m_state.end_action = action;
    m_state.end_flag = flag;
}

// -- posting -----------------------------------------------------------------

void Ply_dispatcher::post(Ply_dispatcher_msg& msg)
{
    // Queued before the wake-up, so the woken thread finds the message.
    postMessage(msg);
    wake();
}

namespace {
// Sets the kind alone; the other fields keep their defaults, and each caller fills in what its
// kind needs.
Ply_dispatcher_msg request(std::int32_t kind)
{
    Ply_dispatcher_msg msg;
    msg.kind = kind;
    return msg;
}
}  // namespace

void Ply_dispatcher::setDynamicRange(float amount)
{
    Ply_dispatcher_msg msg = request(MSG_DYNAMIC_RANGE);
    msg.value = amount;
    post(msg);
}

void Ply_dispatcher::setLinkLevel(float level)
{
    Ply_dispatcher_msg msg = request(MSG_LINK_LEVEL);
    msg.value = level;
    post(msg);
}

void Ply_dispatcher::requestPlay(const Score_pos& start, const Score_pos& end)
{
    // The message carries no range, so start and end must be in the state before it is posted.
    m_state.play_start = start;
    m_state.play_end = end;
    Ply_dispatcher_msg msg = request(MSG_PLAY);
    post(msg);
}

void Ply_dispatcher::requestStop()
{
    Ply_dispatcher_msg msg = request(MSG_STOP);
    post(msg);
}

void Ply_dispatcher::requestAllNotesOff()
{
    Ply_dispatcher_msg msg = request(MSG_ALL_NOTES_OFF);
    post(msg);
}

void Ply_dispatcher::requestReset()
{
    // Raised before posting, so dispatcherIsResetPending can report the reset before the thread
    // gets to it.
    m_reset_pending = true;
    Ply_dispatcher_msg msg = request(MSG_RESET);
    post(msg);
}

void Ply_dispatcher::requestReposition(const Score_pos& position)
{
    m_state.reposition = position;
    Ply_dispatcher_msg msg = request(MSG_REPOSITION);
    msg.position = position;
    post(msg);
}

// Returns the id that stopPitch and changePitch expect, or 0 without posting when there are no
// links.
std::int32_t Ply_dispatcher::startPitch(const Ply_play_event& event)
{
    if (m_links.empty())
        return 0;
    Ply_dispatcher_msg msg = request(MSG_PITCH_ON);
    msg.event = event;
    // fetch_add returns the old value, so adding 1 gives the new one: a counter at 41 yields id
    // 42. Relaxed order is enough because the id only has to be unique and publishes no other
    // data.
    msg.pitchId = m_pitch_ids.fetch_add(1, std::memory_order_relaxed) + 1;
    post(msg);
    logMessage(kLogDispatcher, u"Pitch %d started", int(msg.pitchId));
    return std::int32_t(msg.pitchId);
}

void Ply_dispatcher::stopPitch(std::int32_t id)
{
    Ply_dispatcher_msg msg = request(MSG_PITCH_OFF);
    msg.pitchId = std::uint32_t(id);
    post(msg);
    logMessage(kLogDispatcher, u"Pitch %d stopped", int(id));
}

void Ply_dispatcher::stopAllPitches()
{
    Ply_dispatcher_msg msg = request(MSG_ALL_PITCHES_OFF);
    post(msg);
}

void Ply_dispatcher::changePitch(std::int32_t id, float semitones)
{
    Ply_dispatcher_msg msg = request(MSG_PITCH_VALUE);
    msg.pitchId = std::uint32_t(id);
    msg.value = semitones;
    post(msg);
}

void Ply_dispatcher::sendLinkCommand(const Ply_timed_message& message)
{
    Ply_dispatcher_msg msg = request(MSG_LINK_COMMAND);
    msg.linkCommand = message;
    post(msg);
}

// triggerRequest reads value1 as the strength for the next, hold and loop modes, and value2 as the
// fade argument or, in loop mode, the measure count.
void Ply_dispatcher::trigger(std::int32_t mode, float value1, float value2)
{
    Ply_dispatcher_msg msg = request(MSG_TRIGGER);
    msg.subKind = mode;
    msg.amount = value1;
    msg.value = value2;
    post(msg);
}

void Ply_dispatcher::toggleHold()
{
    Ply_dispatcher_msg msg = request(MSG_TOGGLE_HOLD);
    post(msg);
}

void Ply_dispatcher::releaseHold()
{
    Ply_dispatcher_msg msg = request(MSG_RELEASE_HOLD);
    post(msg);
}

void Ply_dispatcher::setSpeed(float factor)
{
    Ply_dispatcher_msg msg = request(MSG_SPEED);
    msg.value = factor;
    post(msg);
}

void Ply_dispatcher::releaseNotes()
{
    Ply_dispatcher_msg msg = request(MSG_RELEASE_NOTES);
    post(msg);
}

// The kinds are those of the switch in jumpRequest. Kind 4 needs a position, which this call does
// not set; use jumpTo for it.
void Ply_dispatcher::jump(std::int32_t kind)
{
    Ply_dispatcher_msg msg = request(MSG_JUMP);
    msg.jumpKind = kind;
    post(msg);
}

void Ply_dispatcher::jumpTo(const Score_pos& position)
{
    Ply_dispatcher_msg msg = request(MSG_JUMP);
    msg.jumpKind = 4;
    msg.position = position;
    post(msg);
}

void Ply_dispatcher::nextPass()
{
    Ply_dispatcher_msg msg = request(MSG_NEXT_PASS);
    post(msg);
}

void Ply_dispatcher::controlIdle(double host_time)
{
    // Logged on the calling thread with its own clock reading, before the dispatcher sees the
    // message.
    dispatcherLog(platform::millisecondClock(), u"Control update, idle at rtime %g", host_time);
    Ply_dispatcher_msg msg = request(MSG_LOCATE_HOST);
    msg.hostTime = host_time;
    post(msg);
}

void Ply_dispatcher::requestTestFault()
{
    Ply_dispatcher_msg msg = request(MSG_TEST_FAULT);
    post(msg);
}

// -- thread hooks --------------------------------------------------------------

bool Ply_dispatcher::onThreadStart()
{
    m_work.reserve(kInitialCapacity);
    const std::uint32_t now = platform::millisecondClock();
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    m_state.playing = false;
    m_state.current = Score_pos();
    m_state.trigger_mode = false;
    m_state.tempo_follow = false;
    m_state.follow_on_next = false;
    m_state.pause_position = Score_pos();
    m_state.trigger_strength = -1.0f;
    m_state.speed_factor = 1.0;
    m_state.count_in_bars = 0;
    m_state.host_playing = false;
    m_state.control_pending = false;
    m_host_controlled = false;
    m_state.host_tempo = 2.0;
    // Both times start at the present, so the first cycle does not count the time before the
    // thread ran.
    m_state.last_cycle_time = now;
    m_state.next_call = now;
    m_state.score_time = 0.0;
    m_state.preload = true;
    m_render_counter = 1;
    m_master_volume = 0.0f;
    // Scrivo takes the ReWire mixer role only while no other mixer holds it;
    // the error text of a failed open is not shown.
    if (m_config.audio.rewireEnabled && !isReWireMixerRunning(rewirePanelLibrary())) {
        ustring error;
        // A refusal is logged and nothing more; the thread starts without the ReWire side.
        if (!m_mixer.openReWireHost(error, kReWireHostBlockFrames))
            logMessage(kLogDispatcher, u"Dispatcher: no ReWire mixer side: %s", error.c_str());
    }
    return true;
}

// The order matters: notes are silenced while the links are open, audio output ends before the
// links close, the mixer forgets its link pointers before m_links frees them, and the mixer is
// stopped last.
void Ply_dispatcher::cleanup()
{
    allLinksNotesOff();
    m_mixer.drain();
    m_mixer.releaseDestination();
    if (m_config.audio.rewireEnabled)
        m_mixer.closeReWireHost();
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        logMessage(kLogDispatcher, u"About to close link %i", int(i));
        m_links[i]->close();
        logMessage(kLogDispatcher, u"Closed link %i", int(i));
    }
    m_mixer.clearLinks();
    m_links.clear();
    logMessage(kLogDispatcher, u"About to close VST Plugins");
    getVstHost()->closeAllInstances();
    logMessage(kLogDispatcher, u"Closed VST Plugins");
    m_mixer.stop();
}

std::uint32_t Ply_dispatcher::runOnce()
{
    // One clock reading is passed in, so the whole cycle can work from the same time.
    return runDispatchCycle(platform::millisecondClock());
}

// -- Ply_mixer_host --------------------------------------------------------------

void Ply_dispatcher::setAudioClock(std::uint32_t milliseconds) noexcept
{
    // Relaxed order suffices for a single number that announces no other data.
    m_audio_clock.store(milliseconds, std::memory_order_relaxed);
}

bool Ply_dispatcher::isLiveReWireOutput() const noexcept
{
    // While rendering the answer is false, even if a host is in control.
    return m_host_controlled && !m_state.rendering;
}

std::int32_t Ply_dispatcher::activeRow() const noexcept
{
    return std::int32_t(m_state.playing_document);
}

// -- the singleton ---------------------------------------------------------------

void createDispatcher(const Ply_engine_config& config)
{
    // A second call is logged and ignored; the running instance keeps its settings.
    if (g_instance != nullptr) {
        logMessage(kLogErrors, u"The playback dispatcher is already created.");
        return;
    }
    g_instance = new Ply_dispatcher(config);
    // Registered before the thread starts, so code on that thread can already find the dispatcher.
    registerDispatcher(g_instance);
    // If the thread cannot start, the instance stays in place and destroyDispatcher still has to
    // be called.
    if (!g_instance->start(u"Dispatcher"))
        logMessage(kLogErrors, u"The dispatcher thread could not be created.");
}

// The thread is stopped before the object is unregistered and deleted, so it cannot run on freed
// memory. Calling this without an instance does nothing, so a repeated call is harmless.
void destroyDispatcher()
{
    if (g_instance == nullptr)
        return;
    g_instance->stop();
    registerDispatcher(nullptr);
    delete g_instance;
    g_instance = nullptr;
    // Last: the mixer kept the host's address until the dispatcher went.
    destroyVstHost();
}

Ply_dispatcher* dispatcherInstance()
{
    return g_instance;
}

bool dispatcherIsLocatingSamples()
{
    // Without an instance the answer is false, so this may be asked before creation and after
    // destruction.
    return g_instance != nullptr && g_instance->isLocatingSamples();
}

bool dispatcherIsResetPending()
{
    return g_instance != nullptr && g_instance->isResetPending();
}

VideoEngine* getVideoEngine()
{
    return nullptr;
}

// Adds a folder at the end of the list unless it is empty or already there. One trailing slash is
// removed first, so /a/b/ and /a/b count as the same entry.
void addSearchFolder(std::vector<ustring>& folders, const ustring& folder)
{
    if (folder.empty())
        return;
    ustring copy = folder;
    // The root folder keeps its only separator.
    if (copy.size() > 1 && copy.back() == u'/')
        copy.pop_back();
    for (const ustring& entry : folders) {
        // The comparison is exact, so names that differ only in case are kept as separate folders.
        if (entry == copy)
            return;
    }
    folders.push_back(std::move(copy));
}
