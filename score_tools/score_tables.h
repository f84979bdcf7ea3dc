#pragma once
// The notation tables: pure look-ups from notation values (enumeration codes
// read from packets, counts, durations) to glyph ids (score_glyph_ids.h),
// staff positions, stacking levels, small layout numbers and the short texts
// that the score shows or that files and lists use. Objects, connectors and
// the layout ask these functions rather than hard-coding glyphs or orders.
// No state; none fails or throws; any thread.
//
// Enumeration arguments are the int32 codes of the schema enumeration named
// in each comment; code 1 of each is its None value. Out-of-range input gives
// the fallback that the comment names.

#include "score/values/score_dur.h"
#include "text/ustring.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// ---- staff positions: diatonic steps from the middle line of a five-line
// staff, positive upwards (one staff space is two steps)

// "Clef type": the line the clef glyph sits on; 0 for unknown codes.
std::int32_t clefStaffPosition(std::int32_t clefType);
// "Clef type": where middle C lies under the clef; 0 for unknown codes.
std::int32_t clefMiddleCPosition(std::int32_t clefType);

// ---- glyphs

// The "Timesig 0".."Timesig 9" glyphs of a number's decimal digits, most
// significant first, without leading zeros (0 gives one "Timesig 0").
std::vector<std::int32_t> timesigDigitGlyphs(std::uint32_t number);
// alteration -2..2; quarter -1 (a quarter tone down), 0 or +1 (up), any
// other value counts as 0. An alteration outside -2..2 gives Fallback, also
// parenthesised.
std::int32_t accidentalGlyph(std::int32_t alteration, std::int32_t quarter, bool parenthesised = false);
// Spelled note index 1..21: the accidental of a chord-symbol root, None for
// naturals and for indexes outside 1..21.
std::int32_t chordAccidentalGlyph(std::int32_t noteIndex);
// Spelled note index 1..21: the accidental of a note name inside a text
// (staff titles, instrument changes); None for naturals.
std::int32_t textSymbolAccidentalGlyph(std::int32_t noteIndex);
// alteration -2..2 drawn as text (harp pedal diagrams); Fallback otherwise.
std::int32_t textAccidentalGlyph(std::int32_t alteration);

// "Articulation": None for code 1, Fallback outside 1..14.
std::int32_t articulationGlyph(std::int32_t articulation, bool above);
// "Articulation" -> "Articulation place".
std::int32_t defaultArticulationPlace(std::int32_t articulation);
// Height of an articulation glyph in staff positions: 3 or 2.
std::int32_t articulationGlyphHeight(std::int32_t glyph);

// Digit 0..9; Fallback otherwise.
std::int32_t timeSigDigitGlyph(std::int32_t digit);
// Appends the digit glyphs of n, without clearing glyphs: no leading zeros,
// inner zeros kept, a thousands part of 10 or more as one Fallback glyph.
// The time signature calls this one.
void numberDigitGlyphs(std::uint32_t n, std::vector<std::int32_t>& glyphs);
// The same; the multi-measure rest calls this one.
void digitGlyphs(std::uint32_t n, std::vector<std::int32_t>& glyphs);

// "Dynamic" 2 (PPPPP) .. 13 (FFFFF); Fallback otherwise.
std::int32_t dynamicGlyph(std::int32_t dynamic);
// shape: a notehead shape 0..5 (noteheadShapeName); plainGlyph: the glyph
// the note would have without a shape; None for shape 0 and unknown shapes.
std::int32_t noteheadGlyph(std::int32_t shape, std::int32_t plainGlyph, bool stemUp);
// "Octave type"; None for 1 and unknown codes.
std::int32_t octaveGlyph(std::int32_t octaveType);
// "Jazz bend type"; None for 1 and unknown codes.
std::int32_t jazzBendGlyph(std::int32_t bendType);
// Rip and scoop are drawn before the note.
bool isJazzBendBeforeNote(std::int32_t bendType);
// Replaces glyphs with the flags to stack for count flags; empty below 1.
void flagGlyphs(std::int32_t count, bool stemUp, std::vector<std::int32_t>& glyphs);

// ---- stacking levels and layout numbers

// The base stacking level of an object or connector kind 0..48; 100 for any
// other kind. An object adds an offset of its own to it.
std::uint32_t defaultObjectLevel(std::int32_t kind);
// Levels lined up in the lyric band: 7150..7199 and 7240.
bool isLyricBandLevel(std::uint32_t level);
// fraction: a duration in whole notes. 0 for a zero duration; else the
// table entry of its note value (0 whole or longer .. 5 shorter than a
// sixteenth), 3 when the table is too short.
float durationSpacing(float fraction, std::span<const float> table);
// interval: staff positions between the beam's end notes (either sign);
// span: the rounded horizontal distance class of the end notes. The rise,
// in staff positions, of the end on the higher note's side.
std::int32_t beamRise(std::int32_t interval, std::int32_t span);
// Flags or beams 0..5 of a duration, by its divisor once the tuplet factor
// is gone; augmentation dots are not recognised, so callers strip them.
std::int32_t flagCountForDuration(Score_dur duration);

// ---- name tables

// "Dynamic" 2..13 -> "ppppp" .. "fffff"; "?" otherwise. Not translated.
ustring dynamicText(std::int32_t dynamic);
std::string dynamicTextNarrow(std::int32_t dynamic);
// The "Dynamic" code of a whole, case-sensitive dynamicText; 1 (None) otherwise.
std::int32_t dynamicFromText(ustring_view text);
// Note-head symbol of a whole, case-sensitive name: "x" 1, "triangle" 2,
// "slashed" 3, "circle x" 4, "diamond" 5; 0 (invalid) otherwise.
std::int32_t noteSymbolFromText(ustring_view text);
// "Sounding octave" (only its low byte counts) and "Sounding direction"
// (2 up, 3 down): "8va" .. "29vb", translated; empty otherwise.
ustring octaveMarkText(std::int32_t octaves, std::int32_t direction);
// Greedy Roman numeral; empty for 0 and below.
ustring romanNumeral(std::int32_t n);

// Notehead shapes.
inline constexpr std::uint8_t kNoteheadShapeNone = 0;
inline constexpr std::uint8_t kNoteheadShapeX = 1;
inline constexpr std::uint8_t kNoteheadShapeTriangle = 2;
inline constexpr std::uint8_t kNoteheadShapeSlashed = 3;
inline constexpr std::uint8_t kNoteheadShapeCircleX = 4;
inline constexpr std::uint8_t kNoteheadShapeDiamond = 5;
inline constexpr std::uint8_t kNoteheadShapeSquare = 6;
inline constexpr std::uint8_t kNoteheadShapeTriangleDown = 7;
inline constexpr std::uint8_t kNoteheadShapeCross = 8;
// No head is drawn; the stem, flags and dots stay.
inline constexpr std::uint8_t kNoteheadShapeHidden = 9;
// Added to a shape: the open head of that shape whatever the note's value.
inline constexpr std::uint8_t kNoteheadOpen = 0x80;

// Whole, case-sensitive names "x" .. "diamond"; 0 for any other text.
std::uint8_t noteheadShapeFromName(ustring_view name);
// "none" .. "diamond"; "?" for other values.
std::string noteheadShapeName(std::int32_t shape);
// Label of a chord-diagram string: -3 empty, -2 "T", -1 "X", 0 "O", 1..4 the
// digit, "?" otherwise.
ustring fingeringText(std::int32_t fingering);
// "Gliss type": "gliss.", "port." or empty. Not translated.
ustring glissandoText(std::int32_t glissType);

// "Guitar technique" rows: the mark text ("?" without a row), its "Style ID"
// (27 Guitar techniques without a row) and the level offset added to the
// base of object kind 30 (0 without a row).
ustring techniqueText(std::int32_t technique);
std::int32_t techniqueStyleId(std::int32_t technique);
std::int32_t techniqueLevelOffset(std::int32_t technique);

// "Glyphset ID" -> the package file name; false, fileName untouched, for
// codes without one.
bool glyphsetFileName(std::int32_t glyphset, ustring& fileName);

// "UI command": the translated name of a live-performance command; empty
// for an interface command that is not one.
ustring performanceCommandName(std::int32_t command);

// ---- tuplets and bends

// The "normal" count of a tuplet of actual notes: the largest count below
// actual whose ratio is a usual one, else one above, else a count from half
// of actual (0 for 0 and 1).
std::uint32_t tupletNormalCount(std::uint32_t actual);
// Appends the segments of a bend kind (as chosen on the palette) lasting
// duration to the lists of a "Bend" packet: "Bend release segments" kinds,
// "Bend quarter tones list" targets and "Bend wtimes" end times. Kinds 1, 2
// and unknown kinds append nothing.
void makeBendShape(std::int32_t kind, double duration, std::vector<std::uint8_t>& segmentKinds,
                   std::vector<std::int8_t>& targets, std::vector<double>& endTimes);
