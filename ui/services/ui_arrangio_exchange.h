#pragma once
// The names of the files the workstation link hands over: the dated folder
// and main file the workstation asks for, the audio file of each track, and
// numbered names where two targets would share a file.

#include "playback/dispatcher/ply_render_item.h"
#include "text/ustring.h"

#include <cstdint>
#include <ctime>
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
