/*
 * Plays the mixer's output through a JACK client while answering in the terms of an ASIO driver.
 * Opening checks the server's rate, ports and period, then activates the client, so process cycles
 * run from then on and start() and stop() merely switch between rendering and silence. In a cycle
 * onProcess() fetches the port buffers and calls the owner's renderNow(), which is expected to
 * come back through submit() on the same thread before the cycle ends. The cycle fields are
 * therefore valid only inside that call. Server notices become driverMessage() selectors, some of
 * which request a device reset.
 */
#include "playback/destination/ply_asio.h"

#include "playback/destination/ply_sample_convert.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/app_thread_win.h"
#include "util/log.h"
#include "util/realtime_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace {

constexpr std::int32_t kSelectorSupported = 1;
constexpr std::int32_t kEngineVersion = 2;
constexpr std::int32_t kResetRequest = 3;
constexpr std::int32_t kBufferSizeChange = 4;
constexpr std::int32_t kResyncRequest = 5;
constexpr std::int32_t kLatenciesChanged = 6;
constexpr std::int32_t kSupportsTimeInfo = 7;
constexpr std::int32_t kSupportsTimeCode = 8;
constexpr std::size_t kReportUnits = 500;
// Every port of the server carries 32-bit floats.
constexpr auto kPortType = static_cast<std::int32_t>(Ply_sample_type::float32LSB);

}  // namespace

// A null jack means the system's own output; a test passes its own.
Ply_asio::Ply_asio(std::unique_ptr<platform::JackOutput> jack)
    : m_driver(jack ? std::move(jack) : platform::makeJackOutput())
{}

// The driver holds a pointer to this object as its handler, so it has to be shut down before the
// members go away.
Ply_asio::~Ply_asio()
{
    close();
}

// The message is cut to fit kReportUnits, and the library's text is appended only if it is neither
// null nor empty. The result is false in every case.
bool Ply_asio::report(const char* libraryText, const char16_t* format, ...)
{
    char16_t message[kReportUnits];
    std::va_list args;
    va_start(args, format);
    vformatWide(message, kReportUnits, kFormatTruncate, format, args);
    va_end(args);
    if (libraryText != nullptr && *libraryText != 0)
        logQuietly(kLogErrors, u"%s (%S)", message, libraryText);
    else
        logQuietly(kLogErrors, u"%s", message);
    return false;
}

bool Ply_asio::open(Ply_mixer_interface& owner, const Ply_audio_settings& settings, ustring deviceName,
                    App_error_info& /*error*/)
{
    // An earlier device is closed first, so opening again is allowed. After success the client is
    // active but silent until start().
    close();
    m_owner = &owner;
    m_settings = settings;
    m_device_name = std::move(deviceName);
    m_sample_rate = settings.sampleRate;
    if (!createDriver()) {
        logMessage(kLogAudioDevice, u"ASIO: device '%s' not could be opened", m_device_name.c_str());
        return false;
    }
    return true;
}

bool Ply_asio::createDriver()
{
    if (!m_driver->open(kClientName, this)) {
        report(m_driver->errorText().c_str(), u"ASIO: could not create a driver instance");
        return false;
    }
    m_driver_open = true;
    const ustring target = m_device_name.empty() ? ustring(u"system") : m_device_name;
    const char16_t* name = target.c_str();
    // Every failure after this point leaves through here. Clearing m_driver_open keeps a later
    // close() from shutting the driver down a second time.
    auto release = [this] {
        m_driver->close();
        m_driver_open = false;
        return false;
    };
    logMessage(kLogAudioDevice, u"ASIO: opening '%s'", name);
    logMessage(kLogAudioDevice, u"ASIO: opening '%s' version %ld", name, m_driver->version());
    const std::uint32_t rate = m_driver->sampleRate();
    // The server's rate is taken as it is, so the settings must match it exactly: 44100 asked of a
    // server at 48000 fails.
    if (static_cast<double>(rate) != m_sample_rate) {
        report(nullptr, u"ASIO: driver '%s' can not run at %g", name, m_sample_rate);
        return release();
    }
    logMessage(kLogAudioDevice, u"ASIO: driver '%s' set to sample rate %g", name, m_sample_rate);

    // The raw device name is passed, empty included; "system" above is used only in messages.
    const std::vector<std::string> ports = m_driver->targetPorts(toUtf8(m_device_name));
    if (ports.size() < 2) {
        report(nullptr, u"ASIO: driver '%s' does not have at least 2 output channels", name);
        return release();
    }
    // m_ports is a fixed array of kMaxOutputs entries, indexed by port in each cycle.
    if (ports.size() > kMaxOutputs) {
        report(nullptr, u"ASIO: driver '%s' has too many output channels (%ld)", name, static_cast<long>(ports.size()));
        return release();
    }
    for (const std::string& port : ports)
        logMessage(kLogAudioDevice, u"ASIO: using '%s' channel '%S' type %ld", name, port.c_str(),
                   static_cast<long>(kPortType));
    m_preferred_frames = m_driver->bufferFrames();
    if (m_preferred_frames == 0) {
        report(nullptr, u"ASIO: driver '%s' has preferred buffer size 0", name);
        return release();
    }
    // The count and the period must be in place before activate(), because onProcess() may run on
    // the server's thread from that moment.
    m_output_count = static_cast<std::uint32_t>(ports.size());
    logMessage(kLogAudioDevice, u"ASIO: using %u frames per buffer", m_preferred_frames);
    if (!m_driver->registerOutputs(m_output_count) || !m_driver->activate()) {
        report(m_driver->errorText().c_str(), u"ASIO: driver '%s' could not create buffers", name);
        return release();
    }
    for (std::uint32_t i = 0; i < m_output_count; ++i) {
        // JACK connects only the ports of an active client, so this follows activation, and a
        // failure has to deactivate before it releases.
        if (!m_driver->connect(i, ports[i])) {
            report(m_driver->errorText().c_str(), u"ASIO: driver '%s' could not return info on channel %ld", name,
                   static_cast<long>(i));
            m_driver->deactivate();
            return release();
        }
    }
    return true;
}

void Ply_asio::close()
{
    // Rendering is switched off first, so cycles that still run before deactivation completes play
    // silence.
    m_started.store(false);
    if (m_driver_open) {
        logMessage(kLogAudioDevice, u"ASIO: closing '%s'", m_device_name.c_str());
        // Returns once no process cycle runs.
        m_driver->deactivate();
        m_driver->close();
    }
    m_driver_open = false;
}

void Ply_asio::start()
{
    // Without an open driver this stays false, so a start after a failed open has no effect.
    m_started.store(m_driver_open);
}

void Ply_asio::stop()
{
    m_started.store(false);
}

void Ply_asio::submit(const AudioBuffer& buffer, int frames)
{
    // A negative frame count becomes 0, and the batch never exceeds the cycle or the buffer. With
    // 256 frames asked, a cycle of 256 and a capacity of 128, n is 128 and the loop below silences
    // the other 128. A mono buffer on two ports leaves the second one wholly silent.
    const std::uint32_t n =
        std::min({static_cast<std::uint32_t>(std::max(frames, 0)), m_cycle_frames, buffer.capacity()});
    const std::uint32_t channels = std::min(m_output_count, buffer.channelCount());
    for (std::uint32_t c = 0; c < channels; ++c) {
        if (m_ports[c] != nullptr)
            convertSamples(kPortType, buffer.channel(c), n, m_ports[c], sizeof(float));
    }
    // Ports the batch does not reach, and the end of a short batch, play
    // silence rather than what the server left there.
    for (std::uint32_t c = 0; c < m_output_count; ++c) {
        if (m_ports[c] == nullptr)
            continue;
        const std::uint32_t from = c < channels ? n : 0;
        if (from < m_cycle_frames)
            std::memset(m_ports[c] + from, 0, (m_cycle_frames - from) * sizeof(float));
    }
    // Tells onProcess() that the ports are filled; otherwise it would overwrite them with silence.
    m_submitted = true;
}

void Ply_asio::onThreadInit() noexcept
{
    App_thread_win::raiseToZuvAudio();
}

void Ply_asio::onProcess(std::uint32_t frames) noexcept
{
    m_cycle_frames = frames;
    // JACK may hand out different buffers each cycle, so the pointers are fetched anew and not
    // kept.
    for (std::uint32_t c = 0; c < m_output_count; ++c)
        m_ports[c] = m_driver->outputBuffer(c, frames);
    m_submitted = false;
    // A cycle of another length than the agreed period is not rendered; it plays silence until the
    // device has been reopened.
    if (m_started.load(std::memory_order_acquire) && frames == m_preferred_frames && m_owner != nullptr)
        m_owner->renderNow(frames);
    if (!m_submitted) {
        for (std::uint32_t c = 0; c < m_output_count; ++c) {
            if (m_ports[c] != nullptr)
                std::memset(m_ports[c], 0, frames * sizeof(float));
        }
    }
}

void Ply_asio::onBufferSize(std::uint32_t frames) noexcept
{
    // Activation tells the period in force; only a new one matters.
    if (frames != m_preferred_frames)
        driverMessage(kBufferSizeChange, static_cast<std::int32_t>(frames));
}

void Ply_asio::onSampleRate(std::uint32_t rate) noexcept
{
    if (static_cast<double>(rate) != m_sample_rate)
        driverMessage(kResetRequest, static_cast<std::int32_t>(rate));
}

void Ply_asio::onShutdown() noexcept
{
    // Stops rendering at once; the reset request then carries 0, as there is no new rate to
    // report.
    m_started.store(false);
    driverMessage(kResetRequest, 0);
}

// Can run on the server's threads, so it logs through the realtime log. For kSelectorSupported the
// value is itself a selector: (1, 3) answers 1 because resets are handled, while (1, 5) answers 0,
// in line with the 0 that a resync request gets.
std::int32_t Ply_asio::driverMessage(std::int32_t selector, std::int32_t value) noexcept
{
    postRealtimeLog(kLogAudioDevice, u"ASIO: selector %d, value %d", static_cast<std::uint32_t>(selector),
                    static_cast<std::uint32_t>(value));
    switch (selector) {
    case kSelectorSupported:
        return value == kEngineVersion || value == kResetRequest || value == kBufferSizeChange ||
                       value == kSupportsTimeInfo || value == kSupportsTimeCode
                   ? 1
                   : 0;
    case kEngineVersion:
        return 2;
    case kResetRequest:
        postRealtimeLog(kLogAudioDevice, u"ASIO: selector kAsioResetRequest");
        requestDeviceReset(value);
        return 1;
    case kBufferSizeChange:
        postRealtimeLog(kLogAudioDevice, u"ASIO: selector kAsioBufferSizeChange");
        requestDeviceReset(value);
        return 1;
    case kResyncRequest:
        postRealtimeLog(kLogAudioDevice, u"ASIO: selector kAsioResyncRequest");
        return 0;
    case kLatenciesChanged:
        return 1;
    case kSupportsTimeInfo:
        return 1;
    case kSupportsTimeCode:
        return 1;
    default:
        return 0;
    }
}
