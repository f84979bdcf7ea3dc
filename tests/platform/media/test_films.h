#pragma once
// Films the media tests make with GStreamer in their own process, and the
// frames of a film as an independent decode sees them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace media_test {

// The thread build leaves out the tests that run GStreamer, with this
// reason: GStreamer, GLib and FFmpeg are built without the sanitizer and
// hand their data between threads through atomics and futexes it cannot see.
#if defined(SCRIVO_TSAN)
inline constexpr bool kThreadBuildSkipsMedia = true;
#else
inline constexpr bool kThreadBuildSkipsMedia = false;
#endif
inline constexpr const char* kThreadBuildSkipReason =
    "GStreamer and FFmpeg are not built with ThreadSanitizer: it cannot see how their threads synchronise";

// Points GStreamer's registry into the build folder, then initialises it.
void prepareGStreamer();

enum class FilmKind {
    audio_video,  // H.264 160 x 120 at 30 frames/s (a moving ball) and AAC, 2 s, in MP4
    audio_only,  // AAC in MP4
    with_text,  // H.264 video and a text track (through subparse), in MP4
};
// False when the film could not be made.
bool makeFilm(const std::filesystem::path& path, FilmKind kind);

// A short film with sound in the container of the extension: mp4, m4v, mov and
// avi (H.264), wmv (WMV 2), mpg and mpeg (MPEG-2 program stream).
bool makeFilmIn(const std::filesystem::path& path);

// 1920 x 1080 at 30 frames/s, H.264 only, of the given length.
bool makeLargeFilm(const std::filesystem::path& path, int frames);

struct DecodedFrame {
    std::int64_t position = 0;  // 100-ns units
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // BGRx
};
std::vector<DecodedFrame> decodeFrames(const std::filesystem::path& path);

// A folder for the films of one test run, under the build folder.
std::filesystem::path filmFolder();

}  // namespace media_test
