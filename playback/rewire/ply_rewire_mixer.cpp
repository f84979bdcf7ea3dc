/*
 * Drives the ReWire devices of other applications as sound sources and feeds their audio into the
 * playback mixer. open must succeed first: it lists and opens the devices and sizes the buffers
 * that all of them share. For a batch, setTransport stores the transport, then driveAll takes the
 * active devices one at a time: it requests the channels their tracks use, runs each track through
 * effects and levels, routes it, and passes the device's play and stop events to the dispatcher.
 * While m_open is false these calls return without touching the library.
 */
#include "playback/rewire/ply_rewire_mixer.h"

#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/plugs/ply_vst_host.h"
#include "score_tools/score_channel.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <strings.h>

namespace {

constexpr double kPulsesPerQuarter = 15360.0;

// Truncated toward zero and held at the 32-bit range: a converted value
// outside it, or NaN, would be undefined.
std::int32_t truncatedField(double value) noexcept
{
    // NaN is the one value that differs from itself; it has to be caught here because both range
    // checks below are false for it.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(value);
}

}  // namespace

Ply_rewire_mixer::Ply_rewire_mixer() : Ply_rewire_mixer(rewireHostLibrary()) {}

Ply_rewire_mixer::Ply_rewire_mixer(Ply_rewire_host_library& library) : m_library(library) {}

bool Ply_rewire_mixer::open(std::int32_t sample_rate, std::int32_t block_frames, ustring& error)
{
    const std::int32_t result = m_library.open(sample_rate, block_frames);
    if (result != kRewireHostOk) {
        if (result == kRewireHostTaken) {
            error = translate(u"Another ReWire Mixer application is already running.", __FILE__);
        } else {
            // The number goes in after translation, so a translated text may place %1% anywhere; a
            // text without it is shown as it is.
            error = translate(u"Unable to open ReWire subsystem (error %1%).", __FILE__);
            const std::size_t at = error.find(u"%1%");
            if (at != ustring::npos)
                error.replace(at, 3, formatWideString(u"%d", int(result)));
        }
        return false;
    }
    // Set before the devices are opened, so close() still releases the library if openDevices
    // fails.
    m_open = true;
    m_block_frames = block_frames;
    return openDevices();
}

bool Ply_rewire_mixer::openDevices()
{
    std::int32_t count = 0;
    if (m_library.deviceCount(count) != kRewireHostOk)
        return false;
    // A negative count gives an empty list. A device that fails below keeps its entry with active
    // false, so list positions match the library's indexes and driveAll passes over it.
    m_devices.assign(std::size_t(std::max(count, 0)), Device());
    m_events_from_devices = kMinEventsFromDevices;
    for (std::int32_t i = 0; i < count; ++i) {
        Device& device = m_devices[std::size_t(i)];
        device.info = Ply_rewire_device_info();
        if (m_library.deviceInfo(i, device.info) != kRewireHostOk)
            continue;
        ustring name;
        utf8ToWide(device.info.name, name);
        const std::int32_t opened = m_library.openDevice(i, device.handle);
        if (opened != kRewireHostOk) {
            logMessage(kLogErrors, u"Unable to open ReWire device '%s', error %d", name.c_str(), int(opened));
            continue;
        }
        // Our own device is opened like the others but never driven, which keeps Scrivo from using
        // itself as a sound source.
        device.active = device.info.name != kOwnDeviceName;
        // One event buffer serves all devices in turn, so it takes the largest need: devices
        // asking for 16 and 100 give 100, and 16 alone gives the minimum of 32.
        m_events_from_devices = std::max(m_events_from_devices, device.info.maxEventsPerBlock);
    }
    // Both event lists must have their final size before allocateBuffers, which stores raw
    // pointers into them.
    m_events_to.assign(std::size_t(kEventsToDevices), Ply_rewire_event());
    m_events_from.assign(std::size_t(m_events_from_devices), Ply_rewire_event());
    m_tracks.reserve(kMaxTracksPerDevice);
    allocateBuffers();
    return true;
}

void Ply_rewire_mixer::allocateBuffers()
{
    const auto frames = std::uint32_t(std::max(m_block_frames, 0));
    allocAudioBuffer(m_device_audio, kRewireHostChannels, frames);
    allocAudioBuffer(m_pan_scratch, 2, frames);
    for (AudioBuffer& buffer : m_work.buffers)
        allocAudioBuffer(buffer, 2, frames);
    // The library writes through these pointers, so they are collected again after each allocation
    // of m_device_audio; the old ones may no longer be valid.
    m_channel_pointers.assign(kRewireHostChannels, nullptr);
    for (std::uint32_t c = 0; c < kRewireHostChannels; ++c)
        m_channel_pointers[c] = m_device_audio.channel(c);
    m_in.channels = m_channel_pointers.data();
    m_in.events = m_events_to.data();
    m_in.eventCapacity = kEventsToDevices;
    m_out.events = m_events_from.data();
    m_out.eventCapacity = m_events_from_devices;
}

bool Ply_rewire_mixer::isCloseOK(ustring& problem)
{
    if (!m_open)
        return true;
    bool ok = false;
    bool all = m_library.isCloseOK(ok) == kRewireHostOk && ok;
    // One refusal, from the library or a device, makes the whole answer no.
    for (const Device& device : m_devices) {
        bool device_ok = false;
        if (m_library.isCloseDeviceOK(device.handle, device_ok) != kRewireHostOk || !device_ok)
            all = false;
    }
    if (!all)
        problem = translate(u"ReWire cannot be closed, try closing other ReWire applications.", __FILE__);
    return all;
}

bool Ply_rewire_mixer::close()
{
    if (!m_open)
        return true;
    // Cleared first, so a second close returns true without calling the library again.
    m_open = false;
    for (const Device& device : m_devices)
        m_library.closeDevice(device.handle);
    return m_library.close() == kRewireHostOk;
}

bool Ply_rewire_mixer::setAudioInfo(std::int32_t sample_rate, std::int32_t block_frames)
{
    if (!m_open)
        return true;
    // If the library refuses the new format, the old block size and buffers stay in use. A closed
    // mixer stores nothing, since open brings its own values.
    if (m_library.setAudioInfo(sample_rate, block_frames) != kRewireHostOk)
        return false;
    m_block_frames = block_frames;
    allocateBuffers();
    return true;
}

void Ply_rewire_mixer::setTransport(bool playing, double whole_note_seconds, double position) noexcept
{
    if (!m_open)
        return;
    m_whole_note_seconds = whole_note_seconds;
    m_position = position;
    // The change is remembered until a drive while playing uses it up; repeating the same state
    // does not clear it.
    if (playing != m_playing)
        m_changed = true;
    m_playing = playing;
}

std::int32_t Ply_rewire_mixer::tempoValue() const noexcept
{
    // Written as a negation so that NaN also gives 0, as zero and negative lengths do. With 2.0
    // seconds per whole note the result is 4 / 2 * 60 * 1000 = 120000, or 120 beats per minute.
    if (!(m_whole_note_seconds > 0.0))
        return 0;
    return truncatedField(4.0 / m_whole_note_seconds * 60.0 * 1000.0);
}

std::int32_t Ply_rewire_mixer::positionValue() const noexcept
{
    // m_position counts whole notes: 1.5 is 6 quarters, or 92160 pulses. Positions past about
    // 34952 whole notes stay at the 32-bit maximum.
    return truncatedField(m_position * 4.0 * kPulsesPerQuarter);
}

void Ply_rewire_mixer::idle(double seconds_rendered) noexcept
{
    if (!m_open)
        return;
    // The first call always goes through; later ones wait until 0.1 seconds of audio have been
    // rendered since the last.
    if (m_idled && seconds_rendered - m_last_idle < kIdleSeconds)
        return;
    m_library.idle();
    m_idled = true;
    m_last_idle = seconds_rendered;
}

void Ply_rewire_mixer::driveAll(Ply_mixer_interface& mixer, Ply_vst_host* vst_host, std::int32_t row,
                                std::uint32_t frames) noexcept
{
    if (!m_open)
        return;
    // Buffers are not enlarged on this thread, so a longer request is cut to what was allocated.
    frames = std::min(frames, m_device_audio.capacity());
    for (Device& device : m_devices) {
        if (device.active)
            driveDevice(device, mixer, vst_host, row, frames);
    }
}

void Ply_rewire_mixer::driveDevice(Device& device, Ply_mixer_interface& mixer, Ply_vst_host* vst_host, std::int32_t row,
                                   std::uint32_t frames) noexcept
{
    m_in.position = positionValue();
    m_in.frames = std::int32_t(frames);
    if (!m_playing) {
        m_in.playState = 0;
    } else {
        m_in.playState = m_changed ? 2 : 1;
        m_changed = false;
    }
    m_in.tempo = tempoValue();
    m_in.signatureBeats = 4;
    m_in.signatureUnit = 4;
    // No events are sent to the devices.
    m_in.eventCount = 0;
    m_in.requested.fill(0);

    mixer.findReWireChannels(device.info.name, m_tracks);
    if (m_tracks.size() > kMaxTracksPerDevice)
        m_tracks.resize(kMaxTracksPerDevice);
    // Tracks that share an input set the same bit, and each copies the audio afterwards. Input 37
    // is bit 5 of word 1; inputs from 256 up are ignored here and come out silent below.
    for (const Score_channel* track : m_tracks) {
        setRewireChannelBit(m_in.requested, track->sourceInput(0));
        if (track->isStereoSource())
            setRewireChannelBit(m_in.requested, track->sourceInput(1));
    }
    m_out.eventCount = 0;
    m_out.delivered.fill(0);
    // After a failed drive nothing is routed for this device and its events are not read.
    if (m_library.driveAudio(device.handle, m_in, m_out) != kRewireHostOk)
        return;

    AudioBuffer& input = m_work.buffers[0];
    for (const Score_channel* track : m_tracks) {
        const std::uint32_t first = track->sourceInput(0);
        // An input the device did not deliver must be cleared, because the work buffer still holds
        // the previous track and m_device_audio may hold an older block.
        if (rewireChannelBit(m_out.delivered, first))
            input.copyChannelFrom(m_device_audio, first, 0, frames);
        else
            input.clearChannel(0, frames);
        if (track->isStereoSource()) {
            const std::uint32_t second = track->sourceInput(1);
            if (rewireChannelBit(m_out.delivered, second))
                input.copyChannelFrom(m_device_audio, second, 1, frames);
            else
                input.clearChannel(1, frames);
        } else {
            // A mono source is put on both sides, since effects and routing work on a stereo pair.
            input.copyChannel(0, 1, frames);
        }
        std::uint32_t index = 0;
        if (vst_host != nullptr)
            index = vst_host->processTrackEffects(row, std::int32_t(track->m_track_ref), m_work, frames);
        // The effects report which buffer of the chain holds their result; an index outside the
        // chain falls back to the input buffer, which is also the result when there is no effect
        // host.
        AudioBuffer& result = m_work.buffers[index < kBufferChainLength ? index : 0];
        if (!track->hasNeutralLevels() && !mixer.trackLevelsBypassed())
            result.mixPannedInto(track->m_track_gain, track->m_track_panL, track->m_track_panR, m_pan_scratch, frames);
        mixer.route(result, *track, frames);
    }
    handleEvents();
}

void Ply_rewire_mixer::handleEvents() noexcept
{
    // The count comes back from the device, so it is held to the buffer's size: 40 reported events
    // with room for 32 are read as 32.
    const std::int32_t count = std::clamp(m_out.eventCount, 0, m_out.eventCapacity);
    Ply_control* dispatcher = getDispatcher();
    if (dispatcher == nullptr)
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        switch (m_events_from[std::size_t(i)].type) {
        case kRewireEventPlay:
            // A play event starts a score load only when nothing plays and no control is pending;
            // otherwise the dispatcher gets a trigger instead.
            if (!dispatcher->isPlaying() && !dispatcher->isControlPending()) {
                dispatcher->scoreLoadRequested();
                signalRefreshEvent();
            } else {
                dispatcher->trigger(4, 0.0f, 0.0f);
            }
            break;
        case kRewireEventStop:
            dispatcher->jump(1);
            break;
        default:
            break;
        }
    }
}

void Ply_rewire_mixer::listReWireChannels(std::vector<Score_channel>& channels)
{
    channels.clear();
    std::int32_t count = 0;
    // The library is asked directly rather than m_devices, so the list does not depend on open; a
    // failed count gives an empty list.
    if (m_library.deviceCount(count) != kRewireHostOk)
        count = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        Ply_rewire_device_info info;
        if (m_library.deviceInfo(i, info) != kRewireHostOk || strcasecmp(info.name.c_str(), kOwnDeviceName) == 0)
            continue;
        ustring wide;
        utf8ToWide(info.name, wide);
        // Inputs are taken in pairs and an odd last one becomes mono: 5 channels give (0,1), (2,3)
        // and (4).
        for (std::int32_t j = 0; j < info.channelCount; j += 2) {
            Score_channel channel;
            channel.m_track_name.assign(wide.begin(), wide.end());
            channel.m_channel_source = kChannelSourceRewire;
            channel.m_source_device = info.name;
            channel.m_source_inputs = {std::uint32_t(j)};
            if (j + 1 < info.channelCount)
                channel.m_source_inputs.push_back(std::uint32_t(j + 1));
            channels.push_back(std::move(channel));
        }
    }
}
