#pragma once
// The names of the files the workstation link hands over: the dated folder
// and main file the workstation asks for, the audio file of each track, and
// numbered names where two targets would share a file.

#include "playback/dispatcher/ply_render_item.h"
#include "text/ustring.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

struct Exchange_date {
    std::int32_t year = 1900;
    std::int32_t month = 1;
    std::int32_t day = 1;
};

// The local calendar date of a moment; the link passes the clock's now.
Exchange_date localDate(std::time_t moment);

// "2026-12-14 Song", UTF-8.
std::string datedFolderName(const Exchange_date& date, ustring_view baseName);
// The dated folder, "/", the base name and the send kind's extension:
// ".tapelog" for audio (1), ".scrivex" for MIDI and score (2, 3), none else.
std::string exchangeFileName(const Exchange_date& date, ustring_view baseName, std::int32_t sendKind);

// A track's audio file: its name for the track references that carry one
// (100, 200-232, 300-428), else its abbreviation; one trailing "." dropped,
// then the extension.
ustring trackAudioFileName(ustring_view trackName, ustring_view trackAbbreviation, std::int32_t trackReference,
                           ustring_view extension);

// Targets sharing a path become "stem (1).ext", "stem (2).ext", ... in
// their order; a path that occurs once is kept.
void numberDuplicateNames(std::vector<Ply_render_item>& targets);

// What the bounces need of an instrument of the send.
struct Exchange_instrument {
    ustring trackName;
    ustring trackAbbreviation;
    std::int32_t trackReference = 0;
    std::int32_t playbackLink = 0;
};

// The playback links of plug-in instruments, whose states go along as banks.
inline constexpr std::int32_t kFirstPluginLink = 5;
inline constexpr std::int32_t kLastPluginLink = 14;

// An audio send: one file per instrument in the media folder (numbered where
// names meet), the same targets relative to the main file ("Media/..."), and
// the asset names with "/".
struct Exchange_audio_plan {
    std::vector<Ply_render_item> targets;
    std::vector<Ply_render_item> relativeTargets;
    std::vector<std::string> assets;
};
Exchange_audio_plan planAudioBounce(const std::vector<Exchange_instrument>& instruments,
                                    const std::filesystem::path& mediaFolder, ustring_view extension);

// A MIDI or score send: the main file (master reference 100) and one bank
// per plug-in instrument ("<reference>.fxb" in the presets folder), listed as
// "./Presets/<reference>.fxb".
struct Exchange_notes_plan {
    Ply_render_item main;
    std::vector<Ply_render_item> presets;
    std::vector<std::string> assets;
};
Exchange_notes_plan planNotesBounce(const std::vector<Exchange_instrument>& instruments,
                                    const std::filesystem::path& exchangeFolder,
                                    const std::filesystem::path& presetsFolder, ustring_view baseName);
