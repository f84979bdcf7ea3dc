// make-sounds FONT SOUNDS METRONOME [LICENCE]: converts a General MIDI
// SoundFont into the sound library folders, unless the stamp in SOUNDS says
// they were made from this font by this version of the converter.
#include "tools/make-sounds/sound_library.h"

#include "platform/crash_log.h"
#include "text/text_convert.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Raised whenever the converter's output changes, so the library is rebuilt.
constexpr int kConverterVersion = 7;
constexpr const char* kStampFileName = ".make-sounds-stamp";
constexpr const char* kLicenceFileName = "LICENCE-FluidR3_GM.txt";

// Input size, FNV-1a checksum and converter version, as one line.
bool stampOf(const fs::path& font, std::string& out)
{
    std::ifstream in(font, std::ios::binary);
    if (!in)
        return false;
    std::uint64_t hash = 1469598103934665603ull;
    std::uint64_t size = 0;
    std::vector<char> block(1 << 20);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i)
            hash = (hash ^ static_cast<unsigned char>(block[static_cast<std::size_t>(i)])) * 1099511628211ull;
        size += static_cast<std::uint64_t>(in.gcount());
    }
    char text[96];
    std::snprintf(text, sizeof(text), "size %llu checksum %016llx converter %d\n",
                  static_cast<unsigned long long>(size), static_cast<unsigned long long>(hash), kConverterVersion);
    out = text;
    return true;
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s FONT.sf2 SOUNDS_FOLDER METRONOME_FOLDER [LICENCE_FILE]\n", argv[0]);
        return 2;
    }
    const fs::path font = argv[1];
    const fs::path sounds = argv[2];
    const fs::path metronome = argv[3];
    // Two builds (the normal and the sanitizer build) share the library: the
    // second waits for the first and then finds the stamp current.
    std::error_code ec;
    fs::create_directories(sounds.parent_path(), ec);
    const fs::path lockPath = sounds.parent_path() / ".make-sounds.lock";
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        std::fprintf(stderr, "make-sounds: cannot lock %s\n", lockPath.c_str());
        return 1;
    }
    std::string stamp;
    if (!stampOf(font, stamp)) {
        std::fprintf(stderr, "make-sounds: cannot read %s\n", font.c_str());
        return 1;
    }
    if (readText(sounds / kStampFileName) == stamp && fs::is_directory(metronome))
        return 0;
    const auto started = std::chrono::steady_clock::now();
    Sound_library_report report;
    std::string error;
    if (!convertSoundFontFile(font, sounds, metronome, report, error)) {
        std::fprintf(stderr, "make-sounds: %s; the library was left as it was\n", error.c_str());
        // The catalogue reports the sets it refused through the log.
        for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
            std::fprintf(stderr, "%s\n", wideToUtf8Portable(entry.text).c_str());
        return 1;
    }
    for (const std::string& warning : report.m_warnings)
        std::fprintf(stderr, "make-sounds: warning: %s\n", warning.c_str());
    if (argc == 5)
        fs::copy_file(argv[4], sounds / kLicenceFileName, fs::copy_options::overwrite_existing, ec);
    if (ec)
        std::fprintf(stderr, "make-sounds: warning: cannot copy the licence: %s\n", ec.message().c_str());
    std::ofstream(sounds / kStampFileName, std::ios::binary) << stamp;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("make-sounds: %zu programs, %zu sets, %zu samples, %.1f MB of sample data in %.1f s\n",
                report.m_programs, report.m_sets, report.m_samples, static_cast<double>(report.m_bytes) / 1e6, seconds);
    return 0;
}
