#pragma once
// The sound library made from a General MIDI SoundFont: per program and
// velocity layer a sample-set folder (".pset" and WAV samples), the standard
// kit as one set per component, the metronome's clicks, one rules file with
// each instrument's envelopes, and the catalogue's pack files over them.

#include "tools/make-sounds/sf_font.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr const char* kRulesFileName = "General MIDI.prules";
inline constexpr const char* kKitFolderName = "Standard Kit";
inline constexpr const char* kMetronomeSetName = "Clicks";

struct Sound_library_report {
    std::size_t m_programs = 0;
    std::size_t m_sets = 0;
    std::size_t m_samples = 0;
    std::uint64_t m_bytes = 0;
    std::vector<std::string> m_warnings;
};

// Writes the library into two new folders (created; they must not exist).
// False with error set at the first fault; the folders may then hold part
// of the library and are the caller's to remove.
bool writeSoundLibrary(const Sf_font& font, const std::filesystem::path& sounds, const std::filesystem::path& metronome,
                       Sound_library_report& report, std::string& error);

// Reads the font file and replaces the two library folders with what it
// holds: the new library is written beside them and swapped in at the end,
// so a font that cannot be read or converted leaves the old library whole.
bool convertSoundFontFile(const std::filesystem::path& font, const std::filesystem::path& sounds,
                          const std::filesystem::path& metronome, Sound_library_report& report, std::string& error);
