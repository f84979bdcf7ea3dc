#pragma once
// Playing one media file: a session opens a local file, builds a branch per
// stream that its listener accepts (audio to the sound output, video to a
// frame store), prerolls it and then starts, pauses, stops, seeks and
// changes the rate. Results and event numbers are those the player above
// reports (32-bit result codes, negative on failure).
//
// Threads: the operations may be called from any thread, one at a time.
// The listener hears from two threads of the session's own: onStream on a
// streaming thread while the file opens, everything else on the session's
// event thread, one call at a time and never under a lock of the session.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::media {

using Result = std::int32_t;

constexpr Result code(std::uint32_t value)
{
    return static_cast<Result>(value);
}
inline constexpr Result kOk = 0;
inline constexpr Result kFail = code(0x80004005);
inline constexpr Result kAborted = code(0x80004004);
inline constexpr Result kFileNotFound = code(0x80070002);
inline constexpr Result kAccessDenied = code(0x80070005);
inline constexpr Result kUnsupportedScheme = code(0xC00D36C3);
inline constexpr Result kInvalidMediaType = code(0xC00D36B4);
inline constexpr Result kInvalidRequest = code(0xC00D36B2);
inline constexpr Result kUnsupportedRate = code(0xC00D3E91);

inline bool succeeded(Result result)
{
    return result >= 0;
}
inline bool failed(Result result)
{
    return result < 0;
}

// Event types of the session, as the player numbers them.
namespace event {
inline constexpr std::uint32_t kError = 1;
inline constexpr std::uint32_t kStarted = 103;
inline constexpr std::uint32_t kPaused = 104;
inline constexpr std::uint32_t kStopped = 105;
inline constexpr std::uint32_t kClosed = 106;
inline constexpr std::uint32_t kEnded = 107;
inline constexpr std::uint32_t kRateChanged = 108;
inline constexpr std::uint32_t kCapabilitiesChanged = 110;
inline constexpr std::uint32_t kTopologyStatus = 111;
inline constexpr std::uint32_t kBufferingStarted = 122;
inline constexpr std::uint32_t kBufferingStopped = 123;
}  // namespace event

// The topology status of a kTopologyStatus event that means ready.
inline constexpr std::uint32_t kTopologyReady = 100;

// Capability bits.
namespace capability {
inline constexpr std::uint32_t kStart = 0x1;
inline constexpr std::uint32_t kSeek = 0x2;
inline constexpr std::uint32_t kPause = 0x4;
inline constexpr std::uint32_t kRateForward = 0x10;
inline constexpr std::uint32_t kRateReverse = 0x20;
inline constexpr std::uint32_t kNoNetwork = 0x40;
}  // namespace capability

struct SessionEvent {
    std::uint32_t type = 0;
    Result status = kOk;
    // kRateChanged: the rate; kCapabilitiesChanged: the bits; kTopologyStatus: the status.
    double value = 0;
};

enum class StreamKind : std::uint8_t { audio, video, other };
enum class Branch : std::uint8_t { none, audio, video };

struct StreamOffer {
    int index = 0;
    StreamKind kind = StreamKind::other;
    std::string caps;  // the stream's media type, for diagnostics
    int channels = 0;  // audio
};

// The last video frame: BGRx words (cairo's RGB24, the x byte undefined),
// rows top-down without padding, and the pixel aspect ratio.
struct VideoFrame {
    int width = 0;
    int height = 0;
    int aspect_numerator = 1;
    int aspect_denominator = 1;
    std::int64_t position = 0;  // 100-ns units
    std::vector<std::uint32_t> pixels;
};

class MediaSession;

class SessionListener {
public:
    virtual ~SessionListener() = default;
    // Streaming thread, while the file opens: the branch for a stream, or
    // none, which fails the open with kInvalidMediaType. Must not wait for
    // anything that an operation of the session may hold.
    virtual Branch onStream(MediaSession& session, const StreamOffer& offer) = 0;
    // The open ended: kOk when every stream has its branch and the first
    // frame is ready (a kTopologyStatus event follows), kAborted when it was
    // cancelled, another failure otherwise. Called once per open.
    virtual void onOpened(MediaSession& session, Result status) = 0;
    virtual void onEvent(MediaSession& session, const SessionEvent& event) = 0;
    // Streaming thread: a new video frame is stored.
    virtual void onFrame(MediaSession& session) { (void)session; }
};

class MediaSession {
public:
    virtual ~MediaSession() = default;

    // Starts opening a local file (checkLocalMediaPath); kOk when the open
    // began, the open's outcome reaching onOpened later.
    virtual Result open(const std::string& path) = 0;
    // Ends an open still under way: onOpened then hears kAborted.
    virtual void cancelOpen() = 0;

    // Transport; each confirmed by its event (kStarted, kPaused, kStopped).
    // start plays from the current position, startAt from a position in
    // 100-ns units; stop pauses at the start of the media.
    virtual Result start() = 0;
    virtual Result startAt(std::int64_t position) = 0;
    virtual Result pause() = 0;
    virtual Result stop() = 0;
    // Ends playback; kClosed follows.
    virtual Result close() = 0;

    // Rate 0 is a standing picture that seeks show (a scrub).
    virtual bool rateSupported(double rate, bool thinned) const = 0;
    virtual Result setRate(double rate, bool thinned) = 0;
    virtual std::uint32_t capabilities() const = 0;
    // 100-ns units; 0 when not known.
    virtual std::uint64_t duration() const = 0;
    // The presentation clock's time in 100-ns units, when there is one.
    virtual std::optional<std::int64_t> clockTime() const = 0;

    // Audio: the master volume and mute, and a gain per channel.
    virtual bool hasAudio() const = 0;
    virtual Result setVolume(float volume) = 0;
    virtual Result setMute(bool mute) = 0;
    virtual float volume() const = 0;
    virtual bool muted() const = 0;
    virtual int audioChannels() const = 0;
    virtual Result setChannelVolumes(const float* volumes, int count) = 0;

    // Video: the last frame, false when there is none yet.
    virtual bool hasVideo() const = 0;
    virtual bool lastFrame(VideoFrame& frame) const = 0;
};

struct SessionOptions {
    // The element that plays the audio; tests take a clocked fakesink.
    std::string audio_sink = "alsasink device=default";
};

// A session over GStreamer; the listener outlives it.
std::unique_ptr<MediaSession> createMediaSession(SessionListener& listener, const SessionOptions& options = {});

// kOk for a path naming a local regular file: no URI scheme, no "//" host,
// not a FIFO, socket or device. Symbolic links are followed.
Result checkLocalMediaPath(const std::string& path);

}  // namespace platform::media
