#pragma once
// Lists of pitches: their packet codes, the lists that users type into
// dialogs, and whole-list spelling, sorting and transposition. Pure functions
// over the list they are given; any thread.

#include "score/values/score_pitch.h"
#include "text/ustring.h"

#include <cstdint>
#include <span>
#include <vector>

// Archived as its one member, "pitches".
class Score_pitch_list {
public:
    std::vector<Score_pitch> pitches;

    // Each pitch's toString (or pitchClassName), separated by single spaces.
    ustring toString() const;
    ustring namesString() const;
};

std::vector<std::uint16_t> encodePitchList(const std::vector<Score_pitch>& pitches);
// Replaces the pitches with the decoded codes, each decoded from the default pitch.
void decodePitchList(std::vector<Score_pitch>& pitches, std::span<const std::uint16_t> codes);
// True when the list holds a pitch equal in all three fields.
bool containsPitch(const std::vector<Score_pitch>& pitches, const Score_pitch& pitch);

// parsePitchList reads names with octave ("C4 Eb3", "E-2" for E flat 2:
// a "-" before a one-digit octave is a flat), parsePitchLetterList
// letters without ("C#, Eb;g"); the text is trimmed and split at
// blanks, tabs, line ends, commas and semicolons. The list holds every token
// that parsed; the result is false when any token did not (an empty text
// gives an empty list and true).
bool parsePitchList(std::vector<Score_pitch>& pitches, ustring_view text);
bool parsePitchLetterList(std::vector<Score_pitch>& pitches, ustring_view text);

void respellPitchList(std::vector<Score_pitch>& pitches, std::int32_t flats, std::int32_t sharps);
// By spelling (diatone, alteration, quarter tone), not by sounding pitch.
void sortPitchList(std::vector<Score_pitch>& pitches);
// Score_pitch::transposeInterval on every pitch.
void transposePitchList(std::vector<Score_pitch>& pitches, std::int32_t direction, std::int32_t fromTonic,
                        std::int32_t fromMode, std::int32_t toTonic, std::int32_t toMode, std::int8_t octaves);
// The inverse: down for kTransposeUp and up for any other direction, the keys
// exchanged, the octaves unchanged.
void untransposePitchList(std::vector<Score_pitch>& pitches, std::int32_t direction, std::int32_t fromTonic,
                          std::int32_t fromMode, std::int32_t toTonic, std::int32_t toMode, std::int8_t octaves);
