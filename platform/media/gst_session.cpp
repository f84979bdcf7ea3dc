// The media session over GStreamer: uridecodebin with branches of ours (not
// playbin, which would choose the sinks and render text tracks itself).
// Bus messages are taken by a sync handler into a queue of the session and
// handed to the listener on the session's event thread.

#include "platform/media/media_session.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

namespace platform::media {

namespace {

// The session counts time in units of 100 ns, GStreamer in nanoseconds: one second is 10,000,000
// units.
constexpr std::int64_t kNanosecondsPerUnit = 100;
constexpr double kMaxRate = 64.0;
// Larger frames are not handed out: a film names its own size.
constexpr int kMaxFrameSide = 16384;
// 67,108,864 pixels, or 256 MiB at four bytes each. A frame of 16384 x 4096 just fits; one of
// 16384 x 16384 passes the side limit but not this one.
constexpr std::int64_t kMaxFramePixels = 64 * 1024 * 1024;

// The first call decides for the whole process: a failure is remembered and not tried again.
bool initialiseGStreamer()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = gst_init_check(nullptr, nullptr, nullptr) != FALSE; });
    return ready;
}

// What the event thread handles: a bus message, or one of ours.
struct QueuedItem {
    // The kind says which fields count: message uses the pointer, opened the status, event the
    // event; check and closed carry nothing.
    enum class Kind : std::uint8_t { message, opened, event, check, closed } kind = Kind::message;
    // A reference that travels with the item, and copying the item does not add one. It is
    // released once, by whoever takes the item out of use.
    GstMessage* message = nullptr;
    SessionEvent event;
    Result status = kOk;
};

// Three kinds of thread meet here: callers give commands, GStreamer's streaming threads add
// streams and frames, and one event thread reports to the listener. A command that changes the
// state records what it expects, calls GStreamer and then arms the expectation; the event thread
// confirms it once the pipeline has reached the expected state. m_operations is taken before
// m_mutex, never the other way round, and m_mutex is not held across listener calls or state
// changes.
class GstSession final : public MediaSession {
public:
    GstSession(SessionListener& listener, const SessionOptions& options);
    ~GstSession() override;

    Result open(const std::string& path) override;
    void cancelOpen() override;
    Result start() override;
    Result startAt(std::int64_t position) override;
    Result pause() override;
    Result stop() override;
    Result close() override;
    bool rateSupported(double rate, bool thinned) const override;
    Result setRate(double rate, bool thinned) override;
    std::uint32_t capabilities() const override;
    std::uint64_t duration() const override;
    std::optional<std::int64_t> clockTime() const override;
    bool hasAudio() const override;
    Result setVolume(float volume) override;
    Result setMute(bool mute) override;
    float volume() const override;
    bool muted() const override;
    int audioChannels() const override;
    Result setChannelVolumes(const float* volumes, int count) override;
    bool hasVideo() const override;
    bool lastFrame(VideoFrame& frame) const override;

private:
    enum class Phase : std::uint8_t { idle, opening, ready, failed, closed };

    static GstBusSyncReply onBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    static void onPadAdded(GstElement* decoder, GstPad* pad, gpointer self);
    static GstFlowReturn onNewPreroll(GstAppSink* sink, gpointer self);
    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer self);

    void push(QueuedItem item);
    void runEvents();
    void handleMessage(GstMessage* message);
    void reportOpened(Result status);
    void checkExpected();
    void expect(std::uint32_t type, GstState state, bool playAfter);
    void arm();
    void confirmNow(std::uint32_t type);
    void addStream(GstPad* pad);
    void storeSample(GstSample* sample);
    bool seekTo(double rate, std::int64_t position);
    GstState currentState() const;
    void applyVolumes();
    bool isReady() const;

    // Must outlive the session: the event thread calls it until the destructor has joined that
    // thread.
    SessionListener& m_listener;
    const SessionOptions m_options;
    // Null until open() makes it, then kept until the destructor, also after a failed open or a
    // close.
    GstElement* m_pipeline = nullptr;

    // Serialises the operations (and the deferred play of the event thread);
    // never taken on a streaming thread, never held while waiting for one
    // through m_mutex.
    mutable std::mutex m_operations;

    // Guards the fields below; streaming threads take it.
    mutable std::mutex m_mutex;
    // Goes from idle to opening, then to ready or failed; close() can set closed from each of the
    // others. The playing commands work in ready alone.
    Phase m_phase = Phase::idle;
    // Set once the outcome of the open is settled. Later outcomes are dropped, so the listener
    // hears one.
    bool m_open_reported = false;
    // The first known reason for a failing open. It is reported in place of the general kFail, and
    // turns an otherwise finished preroll into a failure.
    Result m_open_failure = kOk;
    int m_stream_count = 0;
    int m_channels = 0;
    // One element per audio branch here and in m_channel_volumes, each with a reference that the
    // destructor releases.
    std::vector<GstElement*> m_master_volumes;
    std::vector<GstElement*> m_channel_volumes;
    bool m_has_video = false;
    // The event type still to be confirmed, 0 for none. There is one slot: a new command replaces
    // an unconfirmed one, whose event is then not sent.
    std::uint32_t m_expected = 0;
    GstState m_expected_state = GST_STATE_VOID_PENDING;
    // Set by startAt() on a paused pipeline: play once the seek has been confirmed.
    bool m_play_after = false;
    // An expectation is looked at only once the command that set it is
    // under way (arm), so that a message of the state before it cannot
    // confirm it.
    bool m_armed = false;
    // May be 0 (a standing picture) or negative (backwards).
    double m_rate = 1.0;
    std::uint32_t m_capabilities = 0;
    std::uint64_t m_duration = 0;
    float m_volume = 1.0f;
    bool m_mute = false;
    float m_channel_gain = 1.0f;
    // The last known state, so that each change is reported once and not each percentage.
    bool m_buffering = false;

    // Apart from m_mutex, so that storing a frame does not wait for the session's other state.
    mutable std::mutex m_frame_mutex;
    GstSample* m_sample = nullptr;

    std::mutex m_queue_mutex;
    std::condition_variable m_queue_ready;
    std::deque<QueuedItem> m_queue;
    bool m_quit = false;
    std::thread m_events;
};

GstSession::GstSession(SessionListener& listener, const SessionOptions& options)
    : m_listener(listener), m_options(options)
{
    // Started in the body, when all members exist, as the thread uses the queue at once.
    m_events = std::thread([this] {
        // Nothing leaves the thread: a failing listener call costs that event.
        for (;;) {
            // The failing item has left the queue already, so the new round goes on with the next
            // one.
            try {
                runEvents();
                return;
            } catch (...) {
            }
        }
    });
}

GstSession::~GstSession()
{
    // First of all, as this stops the streaming threads: afterwards none of them calls into the
    // session while its members go.
    if (m_pipeline)
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
    {
        std::lock_guard<std::mutex> lock(m_queue_mutex);
        // Does not cut the queue short: runEvents returns once it is empty, so the listener may
        // still be called until the join below returns.
        m_quit = true;
    }
    m_queue_ready.notify_all();
    // The session must not be destroyed from onOpened or onEvent: they run on this very thread,
    // which cannot join itself.
    m_events.join();
    for (QueuedItem& item : m_queue)
        if (item.message)
            gst_message_unref(item.message);
    if (m_pipeline) {
        GstBus* bus = gst_element_get_bus(m_pipeline);
        // The handler holds a bare pointer to this session, and the bus may live on if something
        // else refers to it.
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        for (GstElement* element : m_master_volumes)
            gst_object_unref(element);
        for (GstElement* element : m_channel_volumes)
            gst_object_unref(element);
        gst_object_unref(m_pipeline);
    }
    if (m_sample)
        gst_sample_unref(m_sample);
}

// Only begins the open: kOk means that it is under way, and the outcome comes through onOpened.
Result GstSession::open(const std::string& path)
{
    std::lock_guard<std::mutex> operations(m_operations);
    // A session opens one file. After a failure past this point a new session is needed, since the
    // pipeline stays.
    if (m_pipeline)
        return kInvalidRequest;
    const Result check = checkLocalMediaPath(path);
    if (failed(check))
        return check;
    if (!initialiseGStreamer())
        return kFail;
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(path.c_str(), &error);
    if (!uri) {
        g_clear_error(&error);
        return kFileNotFound;
    }
    m_pipeline = gst_pipeline_new(nullptr);
    GstElement* decoder = gst_element_factory_make("uridecodebin", nullptr);
    if (!m_pipeline || !decoder) {
        g_free(uri);
        // Not in a bin yet, so nothing else would release it. A pipeline that was made is left to
        // the destructor.
        if (decoder)
            gst_object_unref(decoder);
        return kFail;
    }
    g_object_set(decoder, "uri", uri, nullptr);
    g_free(uri);
    gst_bin_add(GST_BIN(m_pipeline), decoder);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(&GstSession::onPadAdded), this);
    GstBus* bus = gst_element_get_bus(m_pipeline);
    // The pad signal and this handler are both in place before the state change, or early streams
    // and messages would be missed.
    gst_bus_set_sync_handler(bus, &GstSession::onBusMessage, this, nullptr);
    gst_object_unref(bus);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Must come before the state change: addStream and reportOpened do nothing in another
        // phase.
        m_phase = Phase::opening;
    }
    // The failure is stored and not returned: handleMessage passes it to reportOpened when a
    // message ends the opening.
    if (gst_element_set_state(m_pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open_reported && m_open_failure == kOk)
            m_open_failure = kFail;
    }
    return kOk;
}

void GstSession::cancelOpen()
{
    std::lock_guard<std::mutex> operations(m_operations);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_phase != Phase::opening || m_open_reported)
            return;
        // Settled under the lock before the pipeline goes down, so that a preroll finishing right
        // now can no longer report success. The lock is released first, because the change to NULL
        // waits for streaming threads, and addStream may be waiting for m_mutex.
        m_open_reported = true;
        m_phase = Phase::failed;
    }
    if (m_pipeline)
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
    QueuedItem item;
    item.kind = QueuedItem::Kind::opened;
    // runEvents hands kAborted to the listener directly; reportOpened would drop it, as the open
    // already counts as reported.
    item.status = kAborted;
    push(item);
}

bool GstSession::isReady() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_phase == Phase::ready;
}

// Where the pipeline is heading, without waiting. During a change from PAUSED to PLAYING this
// gives PLAYING, so a second start() is confirmed at once.
GstState GstSession::currentState() const
{
    GstState state = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(m_pipeline, &state, &pending, 0);
    return pending == GST_STATE_VOID_PENDING ? state : pending;
}

// Called before the GStreamer call of a command. Type 0 withdraws the expectation, which the
// commands do when that call fails: kFail is then the whole answer and no event follows.
void GstSession::expect(std::uint32_t type, GstState state, bool playAfter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_expected = type;
    m_expected_state = state;
    m_play_after = playAfter;
    m_armed = false;
}

// Last step of a command that set an expectation. Messages handled between expect() and this point
// are ignored by checkExpected; the check queued here makes up for them.
void GstSession::arm()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = true;
    }
    // The command may have completed already: look once more.
    QueuedItem item;
    item.kind = QueuedItem::Kind::check;
    push(item);
}

// For a command that finds its state reached already. The event still goes through the queue, so
// the listener is not called from within the command.
void GstSession::confirmNow(std::uint32_t type)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_expected = 0;
        // A pause() right after startAt() gets here and so cancels the play that was to follow.
        m_play_after = false;
    }
    QueuedItem item;
    item.kind = QueuedItem::Kind::event;
    item.event.type = type;
    push(item);
}

bool GstSession::seekTo(double rate, std::int64_t position)
{
    // A position before the start counts as 0. 25,000,000 units become 2,500,000,000 ns, or 2.5 s.
    const gint64 at = std::max<std::int64_t>(position, 0) * kNanosecondsPerUnit;
    // FLUSH drops what is queued, so the seek takes effect at once; ACCURATE goes to the exact
    // position and not to a nearby key frame.
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    // Backwards, GStreamer plays a segment from its stop to its start, so the position is the stop
    // and 0 the start.
    if (rate < 0)
        return gst_element_seek(m_pipeline, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, 0, GST_SEEK_TYPE_SET, at);
    // A standing picture is a paused pipeline at rate 1.
    const double gstRate = rate == 0 ? 1.0 : rate;
    return gst_element_seek(m_pipeline, gstRate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, at, GST_SEEK_TYPE_NONE,
                            GST_CLOCK_TIME_NONE);
}

Result GstSession::start()
{
    std::lock_guard<std::mutex> operations(m_operations);
    if (!isReady())
        return kInvalidRequest;
    double rate;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied in a scope of its own: the calls below lock m_mutex again, and it is not
        // recursive.
        rate = m_rate;
    }
    // At rate 0 the picture stands, so the start is confirmed although the pipeline stays paused.
    if (rate == 0 || currentState() == GST_STATE_PLAYING) {
        confirmNow(event::kStarted);
        return kOk;
    }
    expect(event::kStarted, GST_STATE_PLAYING, false);
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        expect(0, GST_STATE_VOID_PENDING, false);
        return kFail;
    }
    arm();
    return kOk;
}

Result GstSession::startAt(std::int64_t position)
{
    std::lock_guard<std::mutex> operations(m_operations);
    if (!isReady())
        return kInvalidRequest;
    double rate;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        rate = m_rate;
    }
    const bool playing = currentState() == GST_STATE_PLAYING;
    // From a standing picture the seek prerolls first; the pipeline plays
    // once the start was confirmed and nothing paused it meanwhile, so the
    // frame at the position is the one a pause right after it shows.
    if (playing)
        expect(event::kStarted, GST_STATE_PLAYING, false);
    else
        expect(event::kStarted, GST_STATE_PAUSED, rate != 0);
    // From a pause at rate 1, startAt(50,000,000) seeks to 5 s and expects PAUSED. Once the frame
    // there has prerolled, checkExpected sends kStarted and then sets the pipeline playing.
    if (!seekTo(rate, position)) {
        expect(0, GST_STATE_VOID_PENDING, false);
        return kFail;
    }
    arm();
    return kOk;
}

Result GstSession::pause()
{
    std::lock_guard<std::mutex> operations(m_operations);
    if (!isReady())
        return kInvalidRequest;
    // True as well while a change to PAUSED is still under way, as currentState looks at the
    // target.
    if (currentState() != GST_STATE_PLAYING) {
        confirmNow(event::kPaused);
        return kOk;
    }
    expect(event::kPaused, GST_STATE_PAUSED, false);
    if (gst_element_set_state(m_pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        expect(0, GST_STATE_VOID_PENDING, false);
        return kFail;
    }
    arm();
    return kOk;
}

// A pause followed by a seek to the beginning. The expectation is armed after both, so the PAUSED
// reached before the seek does not confirm the stop.
Result GstSession::stop()
{
    std::lock_guard<std::mutex> operations(m_operations);
    if (!isReady())
        return kInvalidRequest;
    expect(event::kStopped, GST_STATE_PAUSED, false);
    if (gst_element_set_state(m_pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        expect(0, GST_STATE_VOID_PENDING, false);
        return kFail;
    }
    double rate;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        rate = m_rate;
    }
    // At a negative rate the segment would run from 0 to 0 and be empty, so the seek goes
    // forwards. m_rate keeps its value for the next startAt().
    if (!seekTo(rate < 0 ? 1.0 : rate, 0)) {
        expect(0, GST_STATE_VOID_PENDING, false);
        return kFail;
    }
    arm();
    return kOk;
}

// Allowed in each phase but closed, also before an open. The phase changes before the pipeline
// stops, so messages of the shutdown are no longer reported.
Result GstSession::close()
{
    std::lock_guard<std::mutex> operations(m_operations);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_phase == Phase::closed)
            return kInvalidRequest;
        m_phase = Phase::closed;
        m_expected = 0;
        m_play_after = false;
    }
    if (m_pipeline)
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
    QueuedItem item;
    // Queued behind what is there already. runEvents skips those items, except an aborted open,
    // and ends after reporting the close.
    item.kind = QueuedItem::Kind::closed;
    push(item);
    return kOk;
}

bool GstSession::rateSupported(double rate, bool thinned) const
{
    (void)thinned;
    // Limits included: 64 and 0 pass, while 64.5, infinity and NaN do not.
    if (!std::isfinite(rate) || std::fabs(rate) > kMaxRate)
        return false;
    // The capabilities are 0 until the open has succeeded, so a negative rate is refused before
    // that.
    if (rate < 0)
        return (capabilities() & capability::kRateReverse) != 0;
    return true;
}

Result GstSession::setRate(double rate, bool thinned)
{
    if (!rateSupported(rate, thinned))
        return kUnsupportedRate;
    std::lock_guard<std::mutex> operations(m_operations);
    if (!isReady())
        return kInvalidRequest;
    const bool playing = currentState() == GST_STATE_PLAYING;
    // Read before the change, so that the seek below continues from the same place. Without a
    // position the rate is just stored, and the next seek uses it.
    const std::optional<std::int64_t> at = clockTime();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rate = rate;
        // Otherwise a startAt() still waiting for its confirmation would set the standing picture
        // playing.
        if (rate == 0)
            m_play_after = false;
    }
    // Leaving rate 0 again does not resume playing: the branch below seeks but leaves the pipeline
    // paused until a start.
    if (rate == 0) {
        // GStreamer has no rate 0: a pause, and a seek to where it stands
        // so that the picture is the frame of the position.
        if (playing) {
            gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
            if (at)
                seekTo(0, *at);
        }
    } else if (at && !seekTo(rate, *at)) {
        return kFail;
    }
    // Sent without an expectation: the event does not wait for the seek to finish.
    QueuedItem item;
    item.kind = QueuedItem::Kind::event;
    item.event.type = event::kRateChanged;
    item.event.value = rate;
    push(item);
    return kOk;
}

std::uint32_t GstSession::capabilities() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_capabilities;
}

std::uint64_t GstSession::duration() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_duration;
}

std::optional<std::int64_t> GstSession::clockTime() const
{
    if (!isReady())
        return std::nullopt;
    gint64 at = 0;
    // Empty also when the pipeline cannot tell its position, so callers must not take ready for
    // known.
    if (!gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &at) || at < 0)
        return std::nullopt;
    return at / kNanosecondsPerUnit;
}

bool GstSession::hasAudio() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_master_volumes.empty();
}

// The caller holds m_mutex. addStream calls this too, so values set before a branch exists reach
// it later. The two volume elements follow each other and multiply: 0.5 and 0.5 give 0.25. Mute is
// separate from the volume, which therefore survives it.
void GstSession::applyVolumes()
{
    for (GstElement* element : m_master_volumes)
        g_object_set(element, "volume", static_cast<gdouble>(m_volume), "mute", m_mute ? TRUE : FALSE, nullptr);
    for (GstElement* element : m_channel_volumes)
        g_object_set(element, "volume", static_cast<gdouble>(m_channel_gain), nullptr);
}

Result GstSession::setVolume(float volume)
{
    if (!std::isfinite(volume) || volume < 0)
        return code(0x80070057);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The volume element takes values up to 10: 12 is stored as 10, and volume() then returns 10.
    m_volume = std::min(volume, 10.0f);
    applyVolumes();
    return kOk;
}

Result GstSession::setMute(bool mute)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mute = mute;
    applyVolumes();
    return kOk;
}

float GstSession::volume() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_volume;
}

bool GstSession::muted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mute;
}

int GstSession::audioChannels() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_channels;
}

Result GstSession::setChannelVolumes(const float* volumes, int count)
{
    if (!volumes || count <= 0)
        return code(0x80070057);
    // The branch has one gain for all its channels: the loudest asked for.
    float gain = 0;
    for (int k = 0; k < count; ++k) {
        // One bad entry refuses the whole call before anything is stored. For {0.25, 0.75} the
        // gain is 0.75 on both channels.
        if (!std::isfinite(volumes[k]) || volumes[k] < 0)
            return code(0x80070057);
        gain = std::max(gain, volumes[k]);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_channel_gain = std::min(gain, 10.0f);
    applyVolumes();
    return kOk;
}

bool GstSession::hasVideo() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_has_video;
}

bool GstSession::lastFrame(VideoFrame& frame) const
{
    GstSample* sample = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_frame_mutex);
        if (!m_sample)
            return false;
        // With a reference of its own the copy below runs without the lock, while storeSample may
        // already put a newer frame in place.
        sample = gst_sample_ref(m_sample);
    }
    bool copied = false;
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstCaps* caps = gst_sample_get_caps(sample);
    GstMapInfo map;
    // addStream's caps filter asks for BGRx, four bytes per pixel, which the row size below relies
    // on.
    if (buffer && caps && gst_video_info_from_caps(&info, caps) &&
        GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_FORMAT_BGRx && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const int width = GST_VIDEO_INFO_WIDTH(&info);
        const int height = GST_VIDEO_INFO_HEIGHT(&info);
        const std::size_t stride = static_cast<std::size_t>(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0));
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        const std::size_t offset = GST_VIDEO_INFO_PLANE_OFFSET(&info, 0);
        // The last row needs its pixels but not its padding. For 100 x 50 with a stride of 416 and
        // offset 0, the buffer must hold 416 * 49 + 400 = 20,784 bytes.
        if (width > 0 && height > 0 && width <= kMaxFrameSide && height <= kMaxFrameSide &&
            static_cast<std::int64_t>(width) * height <= kMaxFramePixels && stride >= row &&
            offset + stride * static_cast<std::size_t>(height - 1) + row <= map.size) {
            frame.width = width;
            frame.height = height;
            // At least 1 each, so a caller can divide by either.
            frame.aspect_numerator = std::max(GST_VIDEO_INFO_PAR_N(&info), 1);
            frame.aspect_denominator = std::max(GST_VIDEO_INFO_PAR_D(&info), 1);
            const GstClockTime pts = GST_BUFFER_PTS(buffer);
            frame.position = GST_CLOCK_TIME_IS_VALID(pts) ? static_cast<std::int64_t>(pts) / kNanosecondsPerUnit : 0;
            try {
                // A false return can leave frame partly filled: its size and position are set
                // before this may fail.
                frame.pixels.resize(static_cast<std::size_t>(width) * height);
            } catch (const std::bad_alloc&) {
                gst_buffer_unmap(buffer, &map);
                gst_sample_unref(sample);
                return false;
            }
            // Row by row, because the source rows lie stride bytes apart while those in frame
            // follow each other without padding.
            for (int y = 0; y < height; ++y)
                std::memcpy(frame.pixels.data() + static_cast<std::size_t>(y) * width,
                            map.data + offset + stride * static_cast<std::size_t>(y), row);
            copied = true;
        }
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return copied;
}

void GstSession::onPadAdded(GstElement* decoder, GstPad* pad, gpointer self)
{
    (void)decoder;
    static_cast<GstSession*>(self)->addStream(pad);
}

// Runs on a streaming thread, once per pad that the decoder offers. It asks the listener what to
// do with the stream, builds the matching branch and links it. Failures go to the event thread as
// an opened item.
void GstSession::addStream(GstPad* pad)
{
    StreamOffer offer;
    // A pad that has not settled its format has no current caps; what it could deliver is asked
    // instead.
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    if (caps && gst_caps_get_size(caps) > 0) {
        const GstStructure* structure = gst_caps_get_structure(caps, 0);
        const char* name = gst_structure_get_name(structure);
        offer.caps = name ? name : "";
        // rfind from position 0 tests for the prefix. Other kinds of stream are offered with the
        // default kind.
        if (offer.caps.rfind("audio/", 0) == 0) {
            offer.kind = StreamKind::audio;
            gst_structure_get_int(structure, "channels", &offer.channels);
        } else if (offer.caps.rfind("video/", 0) == 0) {
            offer.kind = StreamKind::video;
        }
    }
    if (caps)
        gst_caps_unref(caps);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A pad that comes after a cancel, a close or a reported failure is left alone.
        if (m_phase != Phase::opening || m_open_reported)
            return;
        offer.index = m_stream_count++;
    }
    // Called without m_mutex, so the listener can ask the session for its state, which takes that
    // lock.
    const Branch branch = m_listener.onStream(*this, offer);
    std::string description;
    if (branch == Branch::audio && offer.kind == StreamKind::audio)
        description =
            "audioconvert ! audioresample ! volume name=master ! volume name=channels ! " + m_options.audio_sink;
    else if (branch == Branch::video && offer.kind == StreamKind::video)
        description = "videoconvert ! video/x-raw,format=BGRx ! appsink name=frames";
    // Also the case when the chosen branch does not fit the kind of stream, such as a video branch
    // for audio.
    if (description.empty()) {
        // Left unlinked the stream would never preroll; the open fails.
        QueuedItem item;
        item.kind = QueuedItem::Kind::opened;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_open_failure == kOk)
                m_open_failure = kInvalidMediaType;
            item.status = m_open_failure;
        }
        push(item);
        return;
    }
    GError* error = nullptr;
    // TRUE gives the bin outer pads for its unlinked ends; that is where the "sink" pad linked
    // below comes from.
    GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
    if (!bin) {
        g_clear_error(&error);
        QueuedItem item;
        item.kind = QueuedItem::Kind::opened;
        item.status = kFail;
        push(item);
        return;
    }
    if (branch == Branch::audio) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The names are those in the description above and must change together with it.
        m_master_volumes.push_back(gst_bin_get_by_name(GST_BIN(bin), "master"));
        m_channel_volumes.push_back(gst_bin_get_by_name(GST_BIN(bin), "channels"));
        // The largest count over all audio streams, and at least 1: streams with 2 and 6 channels
        // give 6.
        m_channels = std::max({m_channels, offer.channels, 1});
        applyVolumes();
    } else {
        GstElement* sink = gst_bin_get_by_name(GST_BIN(bin), "frames");
        // Frames arrive when they are due by the clock. One is kept and an older one dropped, so a
        // slow reader does not hold up the pipeline.
        g_object_set(sink, "sync", TRUE, "max-buffers", 1u, "drop", TRUE, nullptr);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_preroll = &GstSession::onNewPreroll;
        callbacks.new_sample = &GstSession::onNewSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_has_video = true;
    }
    gst_bin_add(GST_BIN(m_pipeline), bin);
    // New elements start in NULL. Without this the branch would not follow the pipeline to PAUSED,
    // and the preroll would not finish.
    gst_element_sync_state_with_parent(bin);
    GstPad* sinkPad = gst_element_get_static_pad(bin, "sink");
    if (gst_pad_link(pad, sinkPad) != GST_PAD_LINK_OK) {
        QueuedItem item;
        item.kind = QueuedItem::Kind::opened;
        item.status = kInvalidMediaType;
        push(item);
    }
    gst_object_unref(sinkPad);
}

GstFlowReturn GstSession::onNewPreroll(GstAppSink* sink, gpointer self)
{
    // In a paused pipeline the frame comes as a preroll, not as a sample. This is how the picture
    // changes after an open or a seek without playing.
    static_cast<GstSession*>(self)->storeSample(gst_app_sink_pull_preroll(sink));
    return GST_FLOW_OK;
}

GstFlowReturn GstSession::onNewSample(GstAppSink* sink, gpointer self)
{
    static_cast<GstSession*>(self)->storeSample(gst_app_sink_pull_sample(sink));
    return GST_FLOW_OK;
}

// Takes over the caller's reference. A pull without a frame, as at the end of the stream, gives
// null and keeps the last picture.
void GstSession::storeSample(GstSample* sample)
{
    if (!sample)
        return;
    {
        std::lock_guard<std::mutex> lock(m_frame_mutex);
        if (m_sample)
            gst_sample_unref(m_sample);
        m_sample = sample;
    }
    // On the streaming thread, after the lock is released, so that the listener may call
    // lastFrame() from here.
    m_listener.onFrame(*this);
}

// Runs on whichever thread posts the message, so it queues and nothing more. DROP keeps the
// message out of the bus's own queue, which this class does not read.
GstBusSyncReply GstSession::onBusMessage(GstBus* bus, GstMessage* message, gpointer self)
{
    (void)bus;
    QueuedItem item;
    item.message = gst_message_ref(message);
    static_cast<GstSession*>(self)->push(item);
    return GST_BUS_DROP;
}

void GstSession::push(QueuedItem item)
{
    {
        std::lock_guard<std::mutex> lock(m_queue_mutex);
        // After the end no one would take the item, so its message is released here.
        if (m_quit) {
            if (item.message)
                gst_message_unref(item.message);
            return;
        }
        m_queue.push_back(item);
        // Under the lock: the destructor takes it before the condition goes.
        m_queue_ready.notify_one();
    }
}

// Handles the items one by one in their order. Each is handled without m_queue_mutex, so a
// listener can give commands that queue more.
void GstSession::runEvents()
{
    for (;;) {
        QueuedItem item;
        {
            std::unique_lock<std::mutex> lock(m_queue_mutex);
            m_queue_ready.wait(lock, [this] { return m_quit || !m_queue.empty(); });
            // Reached with an empty queue only after m_quit; items left at that time are still
            // handled first.
            if (m_queue.empty())
                return;
            item = m_queue.front();
            m_queue.pop_front();
        }
        // Releases the message also when the listener throws. For a null pointer the deleter is
        // not called.
        const std::unique_ptr<GstMessage, void (*)(GstMessage*)> held(
            item.message, [](GstMessage* message) { gst_message_unref(message); });
        bool closed = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Read anew for each item, so a close() also silences what was queued before it.
            closed = m_phase == Phase::closed;
        }
        switch (item.kind) {
        case QueuedItem::Kind::message:
            if (!closed)
                handleMessage(item.message);
            break;
        case QueuedItem::Kind::opened:
            // Passed on even after a close, so that whoever cancelled the open gets the answer.
            if (item.status == kAborted)
                m_listener.onOpened(*this, kAborted);
            else if (!closed)
                reportOpened(item.status);
            break;
        case QueuedItem::Kind::event:
            if (!closed)
                m_listener.onEvent(*this, item.event);
            break;
        case QueuedItem::Kind::check:
            if (!closed)
                checkExpected();
            break;
        case QueuedItem::Kind::closed: {
            SessionEvent event;
            event.type = event::kClosed;
            m_listener.onEvent(*this, event);
            // Nothing is reported after the close.
            std::lock_guard<std::mutex> lock(m_queue_mutex);
            // Later pushes are dropped from here on, and the destructor finds a thread that has
            // ended or is about to.
            m_quit = true;
            for (QueuedItem& left : m_queue)
                if (left.message)
                    gst_message_unref(left.message);
            m_queue.clear();
            return;
        }
        }
    }
}

// May be reached several times for one open: from a finished preroll, an error or a refused
// stream. The first call settles the phase and the later ones return.
void GstSession::reportOpened(Result status)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_open_reported || m_phase != Phase::opening)
            return;
        m_open_reported = true;
        if (failed(status)) {
            m_phase = Phase::failed;
        } else {
            m_phase = Phase::ready;
            gint64 length = 0;
            // An unknown length leaves the duration at 0. 12,000,000,000 ns become 120,000,000
            // units.
            if (gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &length) && length > 0)
                m_duration = static_cast<std::uint64_t>(length / kNanosecondsPerUnit);
            gboolean seekable = FALSE;
            GstQuery* query = gst_query_new_seeking(GST_FORMAT_TIME);
            if (gst_element_query(m_pipeline, query))
                gst_query_parse_seeking(query, nullptr, &seekable, nullptr, nullptr);
            gst_query_unref(query);
            m_capabilities =
                capability::kStart | capability::kPause | capability::kRateForward | capability::kNoNetwork;
            // Playing backwards needs a seek with a negative rate, so it depends on the same
            // answer. A query that nothing answers counts as not seekable.
            if (seekable)
                m_capabilities |= capability::kSeek | capability::kRateReverse;
        }
    }
    // After the lock is released and with the phase set, so the listener can call start() from
    // here. The topology event follows onOpened and comes for a success alone.
    m_listener.onOpened(*this, status);
    if (succeeded(status)) {
        SessionEvent ready;
        ready.type = event::kTopologyStatus;
        ready.value = kTopologyReady;
        m_listener.onEvent(*this, ready);
    }
}

void GstSession::handleMessage(GstMessage* message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        Phase phase;
        Result failure;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            phase = m_phase;
            // A stored reason tells more than the error itself, for instance that a stream was
            // refused.
            failure = m_open_failure != kOk ? m_open_failure : kFail;
        }
        if (phase == Phase::opening) {
            reportOpened(failure);
        } else if (phase == Phase::ready) {
            SessionEvent error;
            error.type = event::kError;
            error.status = kFail;
            m_listener.onEvent(*this, error);
        }
        break;
    }
    // Reported without changing the phase: the session stays ready for another startAt().
    case GST_MESSAGE_EOS: {
        SessionEvent ended;
        ended.type = event::kEnded;
        if (isReady())
            m_listener.onEvent(*this, ended);
        break;
    }
    case GST_MESSAGE_ASYNC_DONE: {
        Phase phase;
        Result failure;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            phase = m_phase;
            failure = m_open_failure;
        }
        // While opening, this means that all branches have prerolled, and the open succeeds unless
        // a failure was stored. Later it marks the end of a seek or a pause.
        if (phase == Phase::opening)
            reportOpened(failure);
        else
            checkExpected();
        break;
    }
    case GST_MESSAGE_STATE_CHANGED:
        // Each element in the pipeline posts these messages; those of the pipeline itself tell
        // that the whole has changed.
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(m_pipeline))
            checkExpected();
        break;
    case GST_MESSAGE_BUFFERING: {
        gint percent = 100;
        gst_message_parse_buffering(message, &percent);
        bool report = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const bool buffering = percent < 100;
            // 40, 70 and 100 percent in a row give one started and one stopped event. Before ready
            // the state is noted but not reported.
            report = m_phase == Phase::ready && buffering != m_buffering;
            m_buffering = buffering;
        }
        if (report) {
            SessionEvent buffering;
            buffering.type = percent < 100 ? event::kBufferingStarted : event::kBufferingStopped;
            m_listener.onEvent(*this, buffering);
        }
        break;
    }
    default:
        break;
    }
}

// Runs on the event thread after messages that may complete a command and after arm(). It sends
// the expected event when the pipeline stands in the target state, then starts a deferred play.
void GstSession::checkExpected()
{
    std::uint32_t type = 0;
    GstState target;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_expected == 0 || !m_armed || m_phase != Phase::ready)
            return;
        type = m_expected;
        target = m_expected_state;
    }
    GstState state = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    // Timeout 0 looks without waiting. A change still under way does not return SUCCESS, so a
    // later message has to bring the confirmation.
    if (gst_element_get_state(m_pipeline, &state, &pending, 0) != GST_STATE_CHANGE_SUCCESS || state != target)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The lock was released for the state query, so a command on another thread may have
        // replaced the expectation; its own check follows.
        if (m_expected != type)
            return;
        m_expected = 0;
    }
    SessionEvent confirmed;
    confirmed.type = type;
    m_listener.onEvent(*this, confirmed);
    // Taken after the listener call and not around it: the listener may give a command, which
    // locks m_operations itself.
    std::lock_guard<std::mutex> operations(m_operations);
    bool play = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Read again after the event, so a pause(), stop() or rate 0 given in between keeps the
        // pipeline from playing.
        play = m_play_after && m_phase == Phase::ready;
        m_play_after = false;
    }
    if (play)
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
}

}  // namespace

// The event thread runs from here on, but nothing is loaded before open(). The options are copied;
// the listener is kept by reference.
std::unique_ptr<MediaSession> createMediaSession(SessionListener& listener, const SessionOptions& options)
{
    return std::make_unique<GstSession>(listener, options);
}

}  // namespace platform::media
