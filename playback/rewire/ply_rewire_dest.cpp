/*
 * Serves a ReWire host as its panel. open connects to the library, maps the shared areas and lays
 * out the bank pointers; each runOnce pass then waits for a block request, checks it, has the
 * owner render and exchanges the transport state. submit fills the bank that is not selected and
 * then selects it. The requestHost methods only set atomics, which syncTransport turns into
 * messages on a later pass. start has an effect only once open has mapped the shared area.
 */
#include "playback/rewire/ply_rewire_dest.h"

#include "dsp/audio_buffer.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/rewire/ply_rewire_panel_library.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/app_error_info.h"
#include "util/log.h"
#include "util/realtime_log.h"
#include "util/util_localization.h"

#include <algorithm>
#include <cstring>

Ply_rewire_dest::Ply_rewire_dest() : Ply_rewire_dest(rewirePanelLibrary()) {}

Ply_rewire_dest::Ply_rewire_dest(Ply_rewire_panel_library& library, bool own_thread)
    : m_library(library), m_own_thread(own_thread)
{}

Ply_rewire_dest::~Ply_rewire_dest()
{
    if (m_thread_open || m_opened)
        close();
}

Ply_control* Ply_rewire_dest::control() const
{
    return m_control != nullptr ? m_control : getDispatcher();
}

// Undoes open in reverse order from whatever point it reached, skipping steps not taken. detail
// goes only to the log, first and second into the error message. The result is always false, so
// that open can return the call itself.
bool Ply_rewire_dest::fail(App_error_info& error, const char16_t* first, const char16_t* second, const ustring& detail)
{
    if (!detail.empty())
        logMessage(kLogErrors, u"ReWire: %s", detail.c_str());
    error.failed = true;
    error.setMessage(translate(first, __FILE__), translate(second, __FILE__));
    m_buffer.reset();
    m_comm.reset();
    m_sync.reset();
    if (m_library.hasConnection())
        m_library.comDisconnect();
    if (m_opened)
        m_library.close();
    m_opened = false;
    return false;
}

bool Ply_rewire_dest::open(Ply_mixer_interface& owner, const Ply_audio_settings& /*settings*/, ustring /*deviceName*/,
                           App_error_info& error)
{
    m_owner = &owner;
    error.title = u"ReWire";
    const std::int32_t opened = m_library.open();
    if (opened != kRewireResultOk && opened != kRewireResultAlreadyOpen) {
        error.failed = true;
        error.setMessage(translate(u"Unable to open ReWire as panel device.", __FILE__), rewireResultName(opened));
        return false;
    }
    // When the library was already open, m_opened stays false, and neither fail nor close closes
    // what this object did not open.
    m_opened = opened == kRewireResultOk;
    const std::int32_t connected = m_library.comConnect(kRewireLinkSignature);
    if (connected != kRewireResultOk) {
        const ustring name = rewireResultName(connected);
        return fail(error, u"Unable to connect to the ReWire communications port.", name.c_str(), ustring());
    }
    const Rewire_link_names& names = m_library.names();
    std::string problem;
    ustring detail;
    m_sync = PanelSync::createOrOpen(names, problem);
    if (!m_sync) {
        utf8ToWide(problem, detail);
        return fail(error, u"Unable to establish a ReWire connection.", u"The request semaphore could not be opened.",
                    detail);
    }
    m_comm = Panel_mapping::openComm(names, problem);
    if (!m_comm) {
        utf8ToWide(problem, detail);
        return fail(error, u"Unable to establish a ReWire connection.",
                    u"Shared memory for communications could not be opened.", detail);
    }
    // Read once from shared memory, which the other side may change, and checked before use: the
    // bank pointers below are computed from it.
    const std::int32_t frames = loadShared(m_comm->comm().bufferFrames);
    if (checkPanelBufferFrames(frames) != Panel_field_error::none) {
        detail = formatWideString(u"block frames %d refused", int(frames));
        return fail(error, u"Unable to establish a ReWire connection.",
                    u"Shared memory for communications could not be opened.", detail);
    }
    m_buffer = Panel_mapping::openBuffer(names, problem);
    if (!m_buffer) {
        utf8ToWide(problem, detail);
        return fail(error, u"Unable to establish a ReWire connection.", u"Shared memory for audio could not be opened.",
                    detail);
    }
    m_block_frames = frames;
    float* samples = m_buffer->samples();
    for (auto& bank : m_banks)
        bank.fill(nullptr);
    for (std::int32_t bank = 0; bank < PanelBuffer::kBanks; ++bank) {
        for (std::int32_t channel = 0; channel < PanelBuffer::kChannels; ++channel)
            m_banks[std::size_t(bank)][std::size_t(channel)] =
                samples + PanelBuffer::channelIndex(bank, channel, frames);
    }
    if (!m_own_thread)
        return true;
    // Started last, when everything runOnce reads is in place; a failure here undoes the whole
    // open.
    if (!App_thread_win::start(u"ReWireDest"))
        return fail(error, u"Unable to establish a ReWire connection.", u"The thread could not start.", errorText());
    m_thread_open = true;
    return true;
}

void Ply_rewire_dest::close()
{
    // Comes before the thread's stop: a pass may be blocked waiting for a request, and this
    // releases it so that the thread can end.
    stop();
    if (m_thread_open)
        App_thread_win::stop();
    m_thread_open = false;
    if (m_library.hasConnection())
        m_library.comDisconnect();
    if (m_opened)
        m_library.close();
    m_opened = false;
}

const float* Ply_rewire_dest::bufferStart() const
{
    return m_buffer ? m_buffer->samples() : nullptr;
}

int Ply_rewire_dest::outputChannels() const
{
    if (!m_comm)
        return 0;
    return std::clamp(loadShared(m_comm->comm().channelCount), 0, kMaxChannels);
}

void Ply_rewire_dest::start()
{
    if (m_comm)
        storeShared<std::uint8_t>(m_comm->comm().panelRunning, 1);
}

void Ply_rewire_dest::stop()
{
    // Cleared before the release below: the pass it wakes in runOnce reads the flag again and must
    // find 0, or it would go on to another block.
    if (m_comm)
        storeShared<std::uint8_t>(m_comm->comm().panelRunning, 0);
    if (m_sync) {
        m_sync->drain();
        m_sync->release();
    }
}

void Ply_rewire_dest::requestHostStart(double wholeNotes)
{
    // The position goes before the flag: the release store and the acquiring exchange in
    // syncTransport make it visible together with the request.
    m_request_position.store(wholeNotes, std::memory_order_relaxed);
    m_request_start.store(true, std::memory_order_release);
}

void Ply_rewire_dest::requestHostStop()
{
    m_request_stop.store(true, std::memory_order_release);
}

void Ply_rewire_dest::requestHostReposition(double wholeNotes)
{
    // Shares its position with requestHostStart, so the later call's value counts. syncTransport
    // takes this request only while the dispatcher is not playing, and start and stop only while
    // it is; until then the flag stays set.
    m_request_position.store(wholeNotes, std::memory_order_relaxed);
    m_request_reposition.store(true, std::memory_order_release);
}

void Ply_rewire_dest::submit(const AudioBuffer& buffer, int frames)
{
    if (!m_comm || frames < 0)
        return;
    PanelCommArea& comm = m_comm->comm();
    // Picks the bank that is not selected: a selector of 0 gives bank 1, any other value bank 0.
    const std::int32_t bank = loadShared(comm.currentBank) != 0 ? 0 : 1;
    // Limited to the block size the bank pointers were laid out for: 600 frames with blocks of 512
    // copy 512. The cast relies on the negative test above.
    const std::uint32_t count = std::uint32_t(std::min(frames, m_block_frames));
    const std::int32_t channels = std::clamp(loadShared(comm.channelCount), 0, kMaxChannels);
    for (std::int32_t c = 0; c < channels; ++c) {
        float* to = m_banks[std::size_t(bank)][std::size_t(c)];
        // A channel the buffer lacks, or a buffer too short for the block, gives zeros, so that no
        // earlier block's samples are left in the bank.
        if (buffer.hasChannel(std::uint32_t(c)) && buffer.capacity() >= count)
            std::memcpy(to, buffer.channel(std::uint32_t(c)), count * sizeof(float));
        else
            std::memset(to, 0, count * sizeof(float));
    }
    // The frame count before the selector: the device reads the selector first.
    if (bank == 0)
        storeShared(comm.bankFrames0, std::int32_t(count));
    else
        storeShared(comm.bankFrames1, std::int32_t(count));
    storeShared(comm.currentBank, bank);
}

bool Ply_rewire_dest::onThreadStart()
{
    raiseToZuvAudio();
    return true;
}

void Ply_rewire_dest::readPipes()
{
    std::size_t size = 0;
    while (m_library.comRead(kRewirePipeToDevice, m_pipe1.data(), m_pipe1.size(), size) == kRewireResultOk) {
    }
    while (m_library.comRead(kRewirePipeToPanel, m_pipe0.data(), m_pipe0.size(), size) == kRewireResultOk) {
        switch (panelActionOf(m_pipe0.data(), size)) {
        case Rewire_panel_action::quit:
            postCloseToWindows();
            break;
        case Rewire_panel_action::audioReset:
            requestDeviceReset(1);
            break;
        case Rewire_panel_action::ignore:
            break;
        }
    }
}

// Returns the pause before the next pass: kIdlePassMs while there is nothing to serve, 0 where the
// wait for a request sets the pace.
std::uint32_t Ply_rewire_dest::runOnce()
{
    if (m_owner == nullptr || !m_comm || !m_sync)
        return kIdlePassMs;
    if (!m_library.hasConnection() || m_library.comCheckConnection() != kRewireConnected) {
        m_owner->resetReadyCount();
        return kIdlePassMs;
    }
    // Read ahead of the panelRunning test, so that quit and audio reset also get through while the
    // panel is stopped.
    readPipes();
    PanelCommArea& comm = m_comm->comm();
    if (loadShared(comm.panelRunning) == 0) {
        m_owner->resetReadyCount();
        return kIdlePassMs;
    }
    m_sync->wait();
    // stop() may have cleared the flag during the wait; the wake-up is then no block request.
    if (loadShared(comm.panelRunning) == 0)
        return 0;
    // Copied once, so that the values checked are the ones used even if the shared ones change
    // meanwhile.
    const std::int32_t frames = loadShared(comm.framesToRender);
    const std::int32_t channels = loadShared(comm.channelCount);
    const Panel_field_error check =
        checkPanelBlock(frames, channels, m_block_frames, std::int32_t(m_owner->batchFrames()));
    if (check != Panel_field_error::none) {
        // Logged once per run of refused blocks.
        if (m_refused_blocks.fetch_add(1, std::memory_order_relaxed) == 0)
            postRealtimeLog(kLogErrors, u"ReWire: block refused (%d): frames %d, channels %d", std::uint32_t(check),
                            std::uint32_t(frames), std::uint32_t(channels));
        return 0;
    }
    // Ends the run of refusals: five refused blocks in a row log one line, and a refusal after a
    // good block logs again.
    m_refused_blocks.store(0, std::memory_order_relaxed);
    m_owner->renderNow(std::uint32_t(frames));
    syncTransport();
    return 0;
}

void Ply_rewire_dest::sendMessage(std::uint8_t type) noexcept
{
    m_library.comSend(kRewirePipeToDevice, &type, 1);
}

void Ply_rewire_dest::syncTransport() noexcept
{
    PanelCommArea& comm = m_comm->comm();
    const std::int32_t pulses = std::max(loadShared(comm.songPosition), 0);
    double position = double(pulses) / double(kRewirePulsesPerWholeNote);
    // Counts thousandths of a quarter note a minute: 120000 is 120 quarters or 30 whole notes a
    // minute, 0.5 a second, so a whole note lasts 2 seconds.
    const std::int32_t tempo = loadShared(comm.tempo);
    // A tempo of 0 (or below) has no duration: the last usable one stays.
    if (tempo > 0)
        m_host_whole_note_seconds = 1.0 / (double(tempo) / 1000.0 * 0.25 / 60.0);
    const double whole_note_seconds = m_host_whole_note_seconds;
    const std::int32_t mode = loadShared(comm.playMode);
    const bool host_playing = mode == 1 || mode == 2;

    Ply_control* dispatcher = control();
    if (dispatcher == nullptr)
        return;
    if (dispatcher->isPlaying()) {
        // Start is looked at before stop and a pass takes only one of them: with both set, the
        // stop waits for a later pass that still finds the dispatcher playing.
        if (m_request_start.exchange(false, std::memory_order_acq_rel)) {
            const double requested = m_request_position.load(std::memory_order_relaxed);
            storeShared(comm.requestedPosition, requested);
            sendMessage(kRewireMessageRepositionAndPlay);
            position = requested;
        } else if (m_request_stop.exchange(false, std::memory_order_acq_rel)) {
            sendMessage(kRewireMessageStop);
        }
        // The first playing pass after an adopted start. A host position less than kAdoptWindow
        // away on either side is replaced by the exact one the score load was given; a larger
        // distance keeps the host's.
        if (m_adopted) {
            if (position - m_adopted_position < kAdoptWindow && m_adopted_position - position < kAdoptWindow)
                position = m_adopted_position;
            m_adopted = false;
        }
    } else {
        // The host has started while the dispatcher stands still: the position is kept for the
        // first playing pass and the score load is requested there. The pending test keeps a new
        // request from being made while a control is still under way.
        if (!dispatcher->isControlPending() && loadShared(comm.playModeChanged) != 0 && host_playing) {
            m_adopted_position = position;
            m_adopted = true;
            dispatcher->scoreLoadRequestedAt(whole_note_seconds, position);
            signalRefreshEvent();
        }
        if (m_request_reposition.exchange(false, std::memory_order_acq_rel)) {
            const double requested = m_request_position.load(std::memory_order_relaxed);
            storeShared(comm.requestedPosition, requested);
            sendMessage(kRewireMessageReposition);
            position = requested;
        }
    }
    // Runs on each pass that has a dispatcher; after a start or reposition request the position is
    // the one asked for, not the one the host last reported.
    dispatcher->controlUpdate(host_playing, whole_note_seconds, position);
}
