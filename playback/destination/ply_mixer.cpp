/*
 * Feeds audio blocks to a destination and keeps the state the mix reads. A block is mixed either
 * on the mixer's own thread, which destinationReady wakes, or on the caller's thread through
 * renderNow. Track settings are never edited in place: an update copies the published set, changes
 * the copy and publishes it whole, while transport, fade and idle state pass through atomics.
 * Meter readings sit in a bounded table behind a spin lock, filled ahead of a publish. Render taps
 * are looked up by track ref between openRenderTaps and the close or drop that empties them.
 */
#include "playback/destination/ply_mixer.h"

#include "platform/threads.h"
#include "playback/destination/ply_destination.h"
#include "playback/destination/ply_render_base.h"
#include "playback/dispatcher/ply_link.h"
#include "playback/plugs/ply_vst_host.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kMixerIdleMs = 100000;
constexpr int kDrainAttempts = 5;
constexpr std::int32_t kInputChannelsWithoutDestination = 2;
constexpr float kFullFadeDb = 100.0f;
constexpr float kDropFadeDb = 40.0f;

// Gives m_tracks a set with a master from construction on, so an update has something to copy and
// a reader something to read before the first setTracks.
std::unique_ptr<Ply_mixer_tracks> defaultTracks()
{
    auto tracks = std::make_unique<Ply_mixer_tracks>();
    tracks->master.m_track_ref = kMasterTrackRef;
    tracks->master.resetLevels();
    return tracks;
}

}  // namespace

Ply_mixer_host::~Ply_mixer_host() = default;

// ---------------------------------------------------------------- spin lock

void Ply_spin_lock::lock() noexcept
{
    while (!tryLock())
        platform::yieldThread();
}

bool Ply_spin_lock::tryLock() noexcept
{
    std::int32_t expected = 0;
    return m_state.compare_exchange_strong(expected, 1, std::memory_order_acquire);
}

// The release store pairs with the acquire in tryLock, so the next holder sees everything written
// under the lock.
void Ply_spin_lock::unlock() noexcept
{
    m_state.store(0, std::memory_order_release);
}

// ---------------------------------------------------------------- tracks

std::int32_t Ply_mixer_tracks::stripOf(std::uint32_t track_ref) const noexcept
{
    // Zero marks a free entry in strip_refs, so without this test a ref of 0 would match the first
    // unused strip.
    if (track_ref == 0)
        return -1;
    for (std::size_t i = 0; i < strip_refs.size(); ++i) {
        if (strip_refs[i] == static_cast<std::int32_t>(track_ref))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// The two tests are independent, so one soloed channel can add to either count, to both or to
// neither. anySoloActive reads these totals, so they must be recounted whenever channels change.
void Ply_mixer_tracks::countSolos()
{
    external_solos = 0;
    bus_solos = 0;
    for (const Score_channel& channel : channels) {
        if (!channel.m_track_solo)
            continue;
        external_solos += channel.hasExternalSource() ? 1 : 0;
        bus_solos += channel.isBus() ? 1 : 0;
    }
}

// The copy has to be made under the lock, or two overlapping updates would start from the same set
// and the later publish would lose the earlier change. Members initialise in declaration order,
// whatever this list says, so m_lock must stay declared ahead of m_next.
Ply_mixer::Tracks_update::Tracks_update(Ply_mixer& mixer)
    : m_mixer(mixer), m_lock(mixer.m_tracks_lock), m_next(std::make_unique<Ply_mixer_tracks>(*mixer.m_tracks.peek()))
{}

// Strips are dealt out in list order, skipping the master. For a master followed by refs 7 and 9,
// channel_strips becomes -1, 0, 1 and strip_refs starts 7, 9. Channels beyond kMixerStrips stay in
// the list with strip -1.
void Ply_mixer::Tracks_update::setTracks(const std::vector<Score_channel>& channels)
{
    Ply_mixer_tracks& next = *m_next;
    // Done before the loop so that a list without a master leaves reset levels and not those of
    // the previous list.
    next.master.resetLevels();
    next.strip_refs.fill(0);
    next.channel_strips.assign(channels.size(), -1);
    std::size_t strip = 0;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const Score_channel& channel = channels[i];
        if (channel.isMaster()) {
            next.master = channel;
            continue;
        }
        if (strip < kMixerStrips) {
            next.strip_refs[strip] = static_cast<std::int32_t>(channel.m_track_ref);
            next.channel_strips[i] = static_cast<std::int32_t>(strip);
            ++strip;
        }
    }
    next.channels = channels;
    next.countSolos();
    // The bound comes from the destination present at this moment, or is 2 when there is none.
    // setDestination does not redo this step for channels already stored.
    const auto bound = static_cast<std::uint32_t>(m_mixer.inputChannelCount());
    for (Score_channel& channel : next.channels)
        channel.dropSourceInputsFrom(bound);
}

// Changes settings only: the strip assignment and the channel list keep their shape. A ref that
// matches neither the master nor a channel changes nothing, and the commit then publishes an equal
// set.
void Ply_mixer::Tracks_update::updateChannel(const Score_track& track)
{
    Ply_mixer_tracks& next = *m_next;
    const auto bound = static_cast<std::uint32_t>(m_mixer.inputChannelCount());
    if (next.master.m_track_ref == track.m_track_ref) {
        next.master.copyMixSettings(track);
        next.master.dropSourceInputsFrom(bound);
    }
    for (Score_channel& channel : next.channels) {
        if (channel.m_track_ref == track.m_track_ref) {
            channel.copyMixSettings(track);
            channel.dropSourceInputsFrom(bound);
        }
    }
    next.countSolos();
}

void Ply_mixer::Tracks_update::commit()
{
    if (!m_next)
        return;
    // Meters come first, so that a track has its reading, while the table has room, before the set
    // that names it can be seen by a renderer.
    m_mixer.prepareMeters(*m_next);
    m_mixer.m_tracks.publish(std::move(m_next));
    m_lock.unlock();
}

void Ply_mixer::setTracks(const std::vector<Score_channel>& channels)
{
    Tracks_update update(*this);
    update.setTracks(channels);
    update.commit();
}

void Ply_mixer::updateChannel(const Score_track& track)
{
    Tracks_update update(*this);
    update.updateChannel(track);
    update.commit();
}

// Collects the refs of the master, the channels and the instruments of the active row. The vector
// grows before the meter lock is taken, so no allocation happens while others spin on it.
void Ply_mixer::prepareMeters(const Ply_mixer_tracks& tracks)
{
    // Readings made now, not at first metering, so that routing never grows
    // the table.
    std::vector<std::int32_t> refs{static_cast<std::int32_t>(kMasterTrackRef)};
    for (const Score_channel& channel : tracks.channels)
        refs.push_back(static_cast<std::int32_t>(channel.m_track_ref));
    const std::int32_t row = m_host != nullptr ? m_host->activeRow() : 0;
    for (const auto& slot : m_links) {
        const Ply_link* link = slot.load(std::memory_order_acquire);
        // Links fill the slots from the front and are cleared all together, so the first null ends
        // the list.
        if (link == nullptr)
            break;
        link->forEachChannel(static_cast<std::uint32_t>(row), [&refs](const Score_instrument& instrument) {
            refs.push_back(static_cast<std::int32_t>(instrument.m_track_ref));
        });
    }
    m_meter_lock.lock();
    for (std::int32_t ref : refs) {
        if (MeterReading* reading = findOrAddReading(ref))
            reading->track_ref = ref;
    }
    m_meter_lock.unlock();
}

// ---------------------------------------------------------------- life

Ply_mixer::Ply_mixer(Ply_mixer_host* host)
    : m_host(host), m_vst_host(getVstHost()), m_strips(kMixerStrips), m_tracks(defaultTracks()),
      m_render_factory(createRenderer)
{}

Ply_mixer::~Ply_mixer()
{
    releaseDestination();
}

bool Ply_mixer::onThreadStart()
{
    {
        Tracks_update update(*this);
        update.setTracks({});
        update.commit();
    }
    m_ready_count.store(0);
    return true;
}

bool Ply_mixer::run()
{
    return runIntervalLoop();
}

void Ply_mixer::cleanup()
{
    clearLinks();
    releaseDestination();
}

std::uint32_t Ply_mixer::runOnce()
{
    return kMixerIdleMs;
}

void Ply_mixer::onWake()
{
    // The exchange clears the request, so the priority is raised once for each allocateBatches,
    // and on the thread that runs the mix.
    if (m_raise_priority.exchange(false))
        raiseToZuvAudio();
    mixBlock(m_batch_frames);
    m_rewire.idle(m_seconds_rendered);
}

// ---------------------------------------------------------------- drivers

std::int32_t Ply_mixer::destinationReady()
{
    if (m_host != nullptr)
        m_host->setAudioClock(platform::millisecondClock());
    std::int32_t expected = 0;
    if (!m_ready_count.compare_exchange_strong(expected, 1))
        return expected;
    wake();
    return 0;
}

// Mixes before returning, on the calling thread. It adds to the count without testing it, unlike
// destinationReady.
std::int32_t Ply_mixer::renderNow(std::uint32_t frames)
{
    if (m_host != nullptr)
        m_host->setAudioClock(platform::millisecondClock());
    m_ready_count.fetch_add(1);
    mixBlock(frames);
    return 0;
}

void Ply_mixer::resetReadyCount()
{
    m_ready_count.store(0);
}

// ---------------------------------------------------------------- configuration

void Ply_mixer::applySettings(const PlaybackSettings& settings)
{
    m_settings = settings;
    if (m_settings.meters == 0) {
        m_master_meter = false;
        m_track_meter = false;
    }
}

// The mixer keeps the bare pointer and never deletes it, so the link must outlive its slot.
// Finding the free slot and filling it are separate steps, so calls must not overlap. With all
// slots taken the link is not added.
void Ply_mixer::addLink(Ply_link* link)
{
    for (auto& slot : m_links) {
        if (slot.load(std::memory_order_relaxed) == nullptr) {
            slot.store(link, std::memory_order_release);
            return;
        }
    }
}

void Ply_mixer::clearLinks()
{
    for (auto& slot : m_links)
        slot.store(nullptr, std::memory_order_release);
}

void Ply_mixer::setDestination(std::unique_ptr<Ply_destination> destination)
{
    m_destination = std::move(destination);
}

void Ply_mixer::releaseDestination()
{
    if (!m_destination)
        return;
    // Closed before the pointer goes: its thread may be rendering through
    // the mixer, which reads the pointer.
    m_destination->close();
    m_destination.reset();
}

std::uint32_t Ply_mixer::requestBufferSize(std::uint32_t /*frames*/)
{
    // The destination decides its block; it takes no request here.
    if (!m_destination)
        return 0;
    // A negative block size is clamped before the cast; -1 would otherwise turn into 4294967295.
    return static_cast<std::uint32_t>(std::max(0, m_destination->blockFrames()));
}

void Ply_mixer::startDestination()
{
    if (m_destination)
        m_destination->start();
}

void Ply_mixer::showDestinationPanel()
{
    if (m_destination)
        m_destination->showControlPanel();
}

// Stops the destination first, so that it asks for no more while the pending block is waited for.
// Each wait lasts about one block: 1024 frames at 48000 give 21 ms. After kDrainAttempts waits it
// returns even if the count is not zero.
void Ply_mixer::drain()
{
    if (m_destination)
        m_destination->stop();
    const float rate = effectiveRate();
    const auto batch_ms = rate > 0.0f ? static_cast<std::uint32_t>(m_batch_frames * 1000.0 / rate) : 0u;
    for (int i = 0; i < kDrainAttempts && m_ready_count.load() != 0; ++i) {
        logMessage(1, u"Draining");
        platform::sleepMilliseconds(batch_ms);
    }
}

// The rate and the destination's block size must be settled before this call, as the buffers and
// the ReWire set-up are both sized from them. Mixing buffers are stereo; only the device output
// takes the caller's channel count. The result is that of the ReWire set-up.
bool Ply_mixer::allocateBatches(std::uint32_t output_channels, std::uint32_t frames)
{
    m_batch_frames = frames;
    allocAudioBuffer(m_scratch, 2, frames);
    allocAudioBuffer(m_route_buffer, 2, frames);
    for (AudioBuffer& buffer : m_master_chain.buffers)
        allocAudioBuffer(buffer, 2, frames);
    allocAudioBuffer(m_master_output, 2, frames);
    for (BufferChain& strip : m_strips) {
        for (AudioBuffer& buffer : strip.buffers)
            allocAudioBuffer(buffer, 2, frames);
    }
    allocAudioBuffer(m_device_output, output_channels, frames);
    const bool prepared = m_rewire.setAudioInfo(static_cast<std::int32_t>(effectiveRate()), std::int32_t(frames));
    m_raise_priority.store(true);
    return prepared;
}

void Ply_mixer::setTransport(bool playing, double whole_note_seconds, double position, double elapsed)
{
    // Compared with the old state before that is overwritten, so the frame count restarts only
    // when playing flips, not on each position update.
    if (playing != m_playing.load(std::memory_order_relaxed))
        m_frames_since_change.store(0, std::memory_order_relaxed);
    m_playing.store(playing, std::memory_order_relaxed);
    m_whole_note_seconds.store(whole_note_seconds, std::memory_order_relaxed);
    m_position.store(position, std::memory_order_relaxed);
    m_elapsed.store(elapsed, std::memory_order_relaxed);
    m_position_limit.store(position + kTransportLookAhead, std::memory_order_relaxed);
    m_elapsed_limit.store(elapsed + kTransportLookAhead, std::memory_order_relaxed);
    if (playing)
        wakeOutput();
}

void Ply_mixer::wakeOutput() noexcept
{
    // Set before the resume, so that outputIdle already answers false when the destination starts
    // again.
    m_output_woken.store(true);
    if (m_destination)
        m_destination->resume();
}

// Idle needs all of these at once: no pending wake, no playing, no open ReWire host, no running
// fade, and at least kOutputRestSeconds of silent frames. With no known rate the silence cannot be
// measured, so the output never counts as idle.
bool Ply_mixer::outputIdle() const noexcept
{
    if (m_output_woken.load() || m_playing.load(std::memory_order_relaxed) ||
        m_rewire_host_open.load(std::memory_order_relaxed) || fadeState() != kFadeSteady)
        return false;
    const float rate = effectiveRate();
    return rate > 0.0f && double(m_silent_frames.load(std::memory_order_relaxed)) >= rate * kOutputRestSeconds;
}

bool Ply_mixer::anySoloActive() const
{
    Published<Ply_mixer_tracks>::Reader tracks(m_tracks);
    return m_instrument_solos.load(std::memory_order_relaxed) != 0 || tracks->external_solos != 0 ||
           tracks->bus_solos != 0;
}

std::int32_t Ply_mixer::inputChannelCount() const
{
    return m_destination ? m_destination->maxChannels() : kInputChannelsWithoutDestination;
}

// A rate of 0 in m_sample_rate means none is set, and the settings' rate is used.
float Ply_mixer::effectiveRate() const
{
    return m_sample_rate != 0.0f ? m_sample_rate : m_settings.sampleRate;
}

// Turns a length in seconds into a level step per batch. At 48000 with 480 frames, 0.5 seconds is
// 50 batches, so the step is 2 dB, or 0.8 dB for a drop-in, which covers 40 dB instead of 100.
void Ply_mixer::startFade(std::int32_t state, float seconds)
{
    const double full = state == kFadeDropIn ? kDropFadeDb : kFullFadeDb;
    const float rate = effectiveRate();
    const double batches = m_batch_frames != 0 ? double(rate) / m_batch_frames * seconds : 0.0;
    // A fade of no length (no rate, no batch, no seconds) is taken in one batch.
    const double step = batches > 0.0 ? full / batches : full;
    m_fade_step.store(step, std::memory_order_relaxed);
    m_fade_state.store(state, std::memory_order_relaxed);
    wakeOutput();
}

bool Ply_mixer::isFading() const
{
    // A steady state with a level other than 0 still counts, as when a finished fade has left the
    // level down.
    return fadeState() != kFadeSteady || fadeLevel() != 0.0f;
}

void Ply_mixer::requestTempo(double value)
{
    if (m_destination)
        m_destination->requestHostStart(value);
}

void Ply_mixer::requestStop()
{
    if (m_destination)
        m_destination->requestHostStop();
}

void Ply_mixer::requestPosition(double value, const ustring& /*text*/, std::int32_t /*number*/)
{
    if (m_destination)
        m_destination->requestHostReposition(value);
}

bool Ply_mixer::openReWireHost(ustring& error, std::uint32_t block_size)
{
    const bool opened = m_rewire.open(static_cast<std::int32_t>(effectiveRate()), std::int32_t(block_size), error);
    // Taken from isOpen and not from the result, so that outputIdle follows the host's real state
    // even when opening or closing fails.
    m_rewire_host_open.store(m_rewire.isOpen(), std::memory_order_relaxed);
    if (opened)
        wakeOutput();
    return opened;
}

bool Ply_mixer::closeReWireHost()
{
    const bool closed = m_rewire.close();
    m_rewire_host_open.store(m_rewire.isOpen(), std::memory_order_relaxed);
    return closed;
}

// ---------------------------------------------------------------- meters

MeterReading* Ply_mixer::findOrAddReading(std::int32_t track_ref) noexcept
{
    for (std::size_t i = 0; i < m_meter_count; ++i) {
        if (m_meters[i].track_ref == track_ref)
            return &m_meters[i];
    }
    if (m_meter_count == m_meters.size())
        return nullptr;
    MeterReading& reading = m_meters[m_meter_count++];
    reading = MeterReading{};
    reading.track_ref = track_ref;
    return &reading;
}

// Never waits: if the lock is held it returns false with readings empty, and the caller can ask
// again later. Space is reserved before the lock, so filling the list allocates nothing while it
// is held.
bool Ply_mixer::getMeters(std::vector<MeterReading>& readings)
{
    readings.clear();
    if (!m_track_meter)
        return false;
    readings.reserve(kMixerMeters);
    if (!m_meter_lock.tryLock())
        return false;
    for (std::size_t i = 0; i < m_meter_count; ++i) {
        if (m_meters[i].track_ref != 0)
            readings.push_back(m_meters[i]);
    }
    m_meter_lock.unlock();
    return true;
}

void Ply_mixer::resetClip(std::int32_t track_ref)
{
    m_meter_lock.lock();
    if (MeterReading* reading = findOrAddReading(track_ref)) {
        reading->clip_left = false;
        reading->clip_right = false;
    }
    m_meter_lock.unlock();
}

// The empty locked section is the point: it returns only after whoever held the meter lock has let
// go.
void Ply_mixer::syncMeters()
{
    m_meter_lock.lock();
    m_meter_lock.unlock();
}

// ---------------------------------------------------------------- taps

bool Ply_mixer::openRenderTaps(int format, const std::vector<Ply_render_tap>& taps, std::vector<ustring>& errors)
{
    m_taps.clear();
    m_tap_frames = 0;
    m_taps_open = true;
    for (const Ply_render_tap& tap : taps) {
        std::shared_ptr<Ply_render_base> writer = m_render_factory(format);
        if (!writer)
            return false;
        ustring error;
        if (!writer->open(tap.path, format, effectiveRate(), error)) {
            errors.push_back(error);
            continue;
        }
        // Keeps one writer per track ref: a later tap for the same ref replaces the earlier one.
        auto same = std::find_if(m_taps.begin(), m_taps.end(),
                                 [&tap](const auto& entry) { return entry.first == tap.track_ref; });
        if (same != m_taps.end())
            same->second = std::move(writer);
        else
            m_taps.emplace_back(tap.track_ref, std::move(writer));
    }
    return true;
}

// Goes on after a failed close, so each writer gets its close and each failure its own error.
bool Ply_mixer::closeRenderTaps(std::vector<ustring>& errors)
{
    bool finished = true;
    for (auto& [ref, writer] : m_taps) {
        ustring error;
        if (!writer->close(error)) {
            errors.push_back(std::move(error));
            finished = false;
        }
    }
    m_taps.clear();
    m_taps_open = false;
    return finished;
}

// Lets the writers go without calling close on them, so no error is reported.
void Ply_mixer::dropRenderTaps()
{
    m_taps.clear();
    m_taps_open = false;
}

// The list keeps its share in the writer, and the bare pointer must not be used after the taps are
// closed, dropped or opened anew.
Ply_render_base* Ply_mixer::findTap(std::uint32_t track_ref) const noexcept
{
    if (!m_taps_open)
        return nullptr;
    for (const auto& [ref, writer] : m_taps) {
        if (ref == track_ref)
            return writer.get();
    }
    return nullptr;
}
