#pragma once
// An audio output stream on the system's PCM devices, seen as a ring of
// frames that plays round and round once started: the play cursor walks the
// ring, what has not been written plays as silence, and the owner writes at
// ring positions of its choice ahead of the play cursor. Owners that only
// append use queuedFrames and append. Positions and counts are frames; the
// ring has the size the owner asked for, whatever the device's own buffer.
//
// The ALSA back-end and the fake share this interface; the fake lets tests
// move the play cursor and refuse rates, formats and writes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Sample formats, little-endian; int24 is packed in 3 bytes.
enum class PcmFormat : std::uint8_t { int16, int24, int32, float32, float64 };

std::size_t pcmFormatBytes(PcmFormat format);
const char* pcmFormatName(PcmFormat format);

struct PcmRequest {
    // The PCM's name ("default", "null", "hw:0,0", ...).
    std::string name = "default";
    std::uint32_t rate = 44100;
    std::uint32_t channels = 2;
    // Formats the owner can write, the preferred first.
    std::vector<PcmFormat> formats{PcmFormat::int32};
    // Frames of one write, and of the ring.
    std::uint32_t periodFrames = 512;
    std::uint32_t ringFrames = 44032;
    // No conversion of rate, channels or format, and only a hardware device.
    bool exclusive = false;
};

struct PcmConfig {
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    PcmFormat format = PcmFormat::int32;
    std::uint32_t periodFrames = 0;
    // The ring as asked for; the device's own buffer, which bounds what may
    // be queued.
    std::uint32_t ringFrames = 0;
    std::uint32_t bufferFrames = 0;
};

// How a call failed.
// lost: the device was suspended (recover brings it back); rate: the rate
// was refused.
enum class PcmFailure : std::uint8_t { none, lost, rate, other };

class PcmOutput {
public:
    virtual ~PcmOutput() = default;
    PcmOutput(const PcmOutput&) = delete;
    PcmOutput& operator=(const PcmOutput&) = delete;

    // Owner thread. Exactly the requested rate or a failure: there is no
    // second attempt with other settings. The channel count is the nearest
    // the device takes (shared mode) or exactly the request (exclusive).
    // After a rate failure granted.rate is the device's nearest rate (0 when
    // it gives none).
    virtual bool open(const PcmRequest& request, PcmConfig& granted) = 0;
    virtual void close() = 0;
    // Any one thread at a time. start plays from the current write cursor
    // onwards; stop halts and forgets what was queued.
    virtual bool start() = 0;
    virtual bool stop() = 0;
    virtual bool isRunning() = 0;
    // Device thread. Both in 0 .. ringFrames - 1. Writing is safe from the
    // write cursor on.
    virtual bool cursors(std::uint32_t& play, std::uint32_t& write) = 0;
    // Device thread: frames written and not yet played (0 after an under-run).
    virtual bool queuedFrames(std::uint32_t& frames) = 0;
    // Device thread. Writes interleaved frames at a ring position (the ring
    // wraps inside the call), or after what is queued. Never allocates.
    virtual bool write(std::uint32_t position, const void* frames, std::uint32_t count) = 0;
    virtual bool append(const void* frames, std::uint32_t count) = 0;
    // Device thread: waits until a period can be written or timeoutMs
    // passed; false on a device error.
    virtual bool waitWritable(int timeoutMs) = 0;
    // Device thread, after a lost failure: makes the device usable again.
    virtual bool recover() = 0;

    // The library's text for the last failure (static storage: real-time
    // threads may keep the pointer), and its kind.
    const char* errorText() const { return m_error_text; }
    PcmFailure failure() const { return m_failure; }

protected:
    PcmOutput() = default;
    bool fail(PcmFailure kind, const char* text)
    {
        m_failure = kind;
        m_error_text = text;
        return false;
    }
    bool succeed()
    {
        m_failure = PcmFailure::none;
        m_error_text = "Success";
        return true;
    }

private:
    const char* m_error_text = "Success";
    PcmFailure m_failure = PcmFailure::none;
};

// A PCM of the system's sound library.
std::unique_ptr<PcmOutput> makeAlsaPcm();
// The playback PCMs the library knows (its hints), in its order; false with
// the library's text in error when it cannot list them.
bool listAlsaPcms(std::vector<std::string>& names, std::string& error);

}  // namespace platform
