// Reading the font file and swapping the new library in.
#include "tools/make-sounds/sound_library.h"

#include "platform/known_folders.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Returns false with error set on failure. The size is checked before the buffer is allocated, so
// an oversized file costs no memory.
bool readFile(const fs::path& path, std::vector<std::uint8_t>& out, std::string& error)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path.string() + ": " + ec.message();
        return false;
    }
    if (size > kMaxSoundFontBytes) {
        error = path.string() + " is larger than the " + std::to_string(kMaxSoundFontBytes >> 20) + " MB limit";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A file that shrinks after the size query delivers fewer bytes than asked for, which is a
    // failure rather than a tail of zeros.
    if (!in || static_cast<std::uintmax_t>(in.gcount()) != size) {
        error = "cannot read " + path.string() + " in full";
        return false;
    }
    return true;
}

fs::path besides(const fs::path& folder, const char* suffix)
{
    // The result is a sibling, "lib/sounds" giving "lib/sounds.new", so the renames in swapIn stay
    // within one parent folder.
    return folder.parent_path() / (folder.filename().string() + suffix);
}

// Moves each new folder into place; the old ones are removed only once
// both new ones stand, and put back when a move fails.
bool swapIn(const std::vector<std::pair<fs::path, fs::path>>& moves, std::string& error)
{
    std::error_code ec;
    std::vector<std::pair<fs::path, fs::path>> done;
    for (const auto& [fresh, target] : moves) {
        const fs::path old = besides(target, ".old");
        fs::remove_all(old, ec);
        if (fs::exists(target))
            fs::rename(target, old, ec);
        if (!ec)
            fs::rename(fresh, target, ec);
        if (ec) {
            error = "cannot move " + fresh.string() + " to " + target.string() + ": " + ec.message();
            std::error_code ignored;
            // Here the old folder was set aside but the new one did not arrive.
            if (fs::exists(old) && !fs::exists(target))
                fs::rename(old, target, ignored);
            for (const auto& [restoredFresh, restored] : done) {
                // The new folder must give up the target name before the old one can take it back.
                // Errors are ignored so that the remaining pairs are still tried.
                fs::rename(restored, restoredFresh, ignored);
                fs::rename(besides(restored, ".old"), restored, ignored);
            }
            return false;
        }
        done.emplace_back(fresh, target);
    }
    for (const auto& [fresh, target] : moves)
        fs::remove_all(besides(target, ".old"), ec);
    return true;
}

}  // namespace

bool convertSoundFontFile(const fs::path& fontPath, const fs::path& sounds, const fs::path& metronome,
                          Sound_library_report& report, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    if (!readFile(fontPath, bytes, error))
        return false;
    Sf_font font;
    std::string readError;
    if (!readSoundFont(bytes, font, readError)) {
        error = fontPath.string() + ": " + readError;
        return false;
    }
    report.m_warnings = font.m_warnings;
    // The file's buffer is released before the library is written, so font must not refer to it
    // from here on.
    bytes.clear();
    bytes.shrink_to_fit();
    const fs::path newSounds = besides(sounds, ".new");
    const fs::path newMetronome = besides(metronome, ".new");
    std::error_code ec;
    // What an interrupted run left must go first: writeSoundLibrary fails when its folders already
    // exist.
    fs::remove_all(newSounds, ec);
    fs::remove_all(newMetronome, ec);
    // The swap runs only after the whole library was written and checked, so until then a failure
    // leaves the installed folders untouched.
    if (!writeSoundLibrary(font, newSounds, newMetronome, report, error) ||
        !swapIn({{newSounds, sounds}, {newMetronome, metronome}}, error)) {
        fs::remove_all(newSounds, ec);
        fs::remove_all(newMetronome, ec);
        return false;
    }
    // The per-user definition cache describes the old library.
    const fs::path userData = platform::userDataFolder();
    // An empty path would turn the cache names into files of the current directory. A cache that
    // is missing or cannot be removed does not fail the conversion.
    if (!userData.empty()) {
        fs::remove(userData / "SamplerDef64.cache", ec);
        fs::remove(userData / "SamplerDef32.cache", ec);
    }
    return true;
}
