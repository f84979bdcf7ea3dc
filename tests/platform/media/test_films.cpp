/*
 * Makes short test films by running GStreamer launch descriptions to their end, and decodes a film
 * back into raw frames. The makers put text fragments together and hand the result to one runner,
 * which turns the pipeline's outcome into a bool. Films and frames both go through
 * prepareGStreamer() first, so a caller needs no set-up of its own. Decoding runs its own pipeline
 * and pulls samples from an appsink until none come.
 */
#include "tests/platform/media/test_films.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace media_test {

namespace {

// Blocks until the pipeline reports its end or an error. After 120 s without either, the message
// is null and the run counts as failed.
bool runToEnd(const std::string& description)
{
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (!pipeline) {
        g_clear_error(&error);
        return false;
    }
    // gst_parse_launch can return a pipeline and set an error as well; the error is freed and the
    // pipeline still runs.
    if (error)
        g_clear_error(&error);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 120 * GST_SECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    // An element must be back in the NULL state before its last reference goes. This also makes
    // filesink close the film.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

std::string quoted(const std::filesystem::path& path)
{
    return "\"" + path.string() + "\"";
}

// 60 frames at 30 frames/s make 2 s, with a key frame at least every 15 frames. The text ends in a
// link, so an element must follow.
const char* kVideo = "videotestsrc num-buffers=60 pattern=ball ! video/x-raw,width=160,height=120,framerate=30/1 ! "
                     "x264enc threads=1 key-int-max=15 bframes=0 ! ";
// 86 buffers of 1024 samples are 88064 samples, at 44100 Hz just under the 2 s of the video.
const char* kAudio = "audiotestsrc num-buffers=86 samplesperbuffer=1024 ! audio/x-raw,rate=44100,channels=2 ! "
                     "audioconvert ! avenc_aac ! ";

}  // namespace

void prepareGStreamer()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ::setenv("GST_REGISTRY", SCRIVO_GST_REGISTRY, 1);
    // gst_init reads the registry variable, so it has to be set before this call.
    gst_init(nullptr, nullptr);
}

std::filesystem::path filmFolder()
{
    // The process id keeps test programs running side by side out of each other's films. Repeated
    // calls in one process give the same folder.
    std::filesystem::path folder = std::filesystem::path(SCRIVO_FILM_FOLDER) / ("run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

bool makeFilm(const std::filesystem::path& path, FilmKind kind)
{
    prepareGStreamer();
    // The muxer is named so that a later branch can end in "mux." and feed its stream into the
    // same file.
    const std::string sink = "mp4mux name=mux ! filesink location=" + quoted(path);
    switch (kind) {
    case FilmKind::audio_video:
        return runToEnd(std::string(kVideo) + sink + " " + kAudio + "mux.");
    case FilmKind::audio_only:
        return runToEnd(std::string(kAudio) + sink);
    case FilmKind::with_text: {
        // The subtitles lie beside the film, "a.mp4" giving "a.mp4.srt", and stay there. Their two
        // cues cover the 2 s of video.
        const std::filesystem::path text = path.string() + ".srt";
        FILE* file = std::fopen(text.c_str(), "w");
        if (!file)
            return false;
        std::fputs("1\n00:00:00,000 --> 00:00:01,000\nOne\n\n2\n00:00:01,000 --> 00:00:02,000\nTwo\n\n", file);
        std::fclose(file);
        return runToEnd(std::string(kVideo) + sink + " filesrc location=" + quoted(text) + " ! subparse ! mux.");
    }
    }
    return false;
}

bool makeFilmIn(const std::filesystem::path& path)
{
    prepareGStreamer();
    // The comparison is exact and includes the dot: ".MP4" matches no branch and returns false.
    const std::string extension = path.extension().string();
    const std::string file = " ! filesink location=" + quoted(path) + " ";
    const std::string audio = "audiotestsrc num-buffers=43 samplesperbuffer=1024 ! "
                              "audio/x-raw,rate=48000,channels=2 ! audioconvert ! ";
    if (extension == ".mp4" || extension == ".m4v")
        return runToEnd(std::string(kVideo) + "mp4mux name=mux" + file + kAudio + "mux.");
    if (extension == ".mov")
        return runToEnd(std::string(kVideo) + "qtmux name=mux" + file + kAudio + "mux.");
    if (extension == ".avi")
        return runToEnd(std::string(kVideo) + "avimux name=mux" + file + audio + "avenc_mp2 ! mux.");
    // 30 frames at 25 frames/s make 1.2 s; the 43 audio buffers last about 0.92 s.
    const std::string small = "videotestsrc num-buffers=30 pattern=ball ! "
                              "video/x-raw,width=176,height=144,framerate=25/1 ! videoconvert ! ";
    if (extension == ".wmv")
        return runToEnd(small + "avenc_wmv2 ! asfmux name=mux" + file + audio + "avenc_wmav2 ! mux.");
    if (extension == ".mpg" || extension == ".mpeg")
        return runToEnd(small + "mpeg2enc ! mpegvideoparse ! mpegpsmux name=mux" + file + audio +
                        "avenc_mp2 ! mpegaudioparse ! mux.");
    return false;
}

bool makeLargeFilm(const std::filesystem::path& path, int frames)
{
    prepareGStreamer();
    return runToEnd("videotestsrc num-buffers=" + std::to_string(frames) +
                    " pattern=ball ! video/x-raw,width=1920,height=1080,framerate=30/1 ! "
                    "x264enc speed-preset=ultrafast ! mp4mux ! filesink location=" +
                    quoted(path));
}

// A pipeline that cannot be built gives an empty list, and a decode that stops early gives the
// frames up to there.
std::vector<DecodedFrame> decodeFrames(const std::filesystem::path& path)
{
    prepareGStreamer();
    std::vector<DecodedFrame> frames;
    GError* error = nullptr;
    const std::string description =
        "filesrc location=" + quoted(path) +
        " ! decodebin ! videoconvert ! video/x-raw,format=BGRx ! appsink name=out sync=false";
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (!pipeline) {
        g_clear_error(&error);
        return frames;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // A null sample means the end of the stream, or 30 s without a frame.
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 30 * GST_SECOND)) {
        GstVideoInfo info;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
            gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            DecodedFrame frame;
            frame.width = GST_VIDEO_INFO_WIDTH(&info);
            frame.height = GST_VIDEO_INFO_HEIGHT(&info);
            // Nanoseconds to 100-ns units: 33333333 becomes 333333.
            frame.position = static_cast<std::int64_t>(GST_BUFFER_PTS(buffer)) / 100;
            frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
            const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
            // Copied row by row, since the stride may exceed width * 4 while the pixels of a
            // DecodedFrame are packed.
            for (int y = 0; y < frame.height; ++y)
                std::memcpy(frame.pixels.data() + static_cast<std::size_t>(y) * frame.width, map.data + y * stride,
                            static_cast<std::size_t>(frame.width) * 4);
            gst_buffer_unmap(buffer, &map);
            frames.push_back(std::move(frame));
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return frames;
}

}  // namespace media_test
