/*
 * Gives names to fixed glyph codes, as compile-time constants without any run-time state. The
 * codes belong to an enumeration shared with the glyph sets, so a value cannot be renumbered here
 * alone. Related names often have neighbouring values, but the order inside a group differs from
 * group to group, so arithmetic on codes holds only within the runs noted below.
 */
#pragma once
// Codes of the "Glyph ID" enumeration that the notation tables hand out. A
// glyph set maps each code to a character of a music font.

#include <cstdint>

// Draws nothing.
inline constexpr std::int32_t kGlyphNone = 1;
// The value was out of range: the glyph set's fallback glyph is drawn.
inline constexpr std::int32_t kGlyphFallback = 2;

// Noteheads.
inline constexpr std::int32_t kGlyphDblWholeNotehead = 23;
inline constexpr std::int32_t kGlyphWholeNotehead = 24;
inline constexpr std::int32_t kGlyphHalfNotehead = 25;
inline constexpr std::int32_t kGlyphQuarterNotehead = 26;
inline constexpr std::int32_t kGlyphXNotehead = 29;
inline constexpr std::int32_t kGlyphCircleXNotehead = 30;
inline constexpr std::int32_t kGlyphTriangleUpNotehead = 31;
inline constexpr std::int32_t kGlyphTriangleDnNotehead = 32;
// The slashed heads follow the plain ones at a distance of 10: 23..26 become 33..36, from double
// whole to quarter.
inline constexpr std::int32_t kGlyphSlashedDblWholeNotehead = 33;
inline constexpr std::int32_t kGlyphSlashedWholeNotehead = 34;
inline constexpr std::int32_t kGlyphSlashedHalfNotehead = 35;
inline constexpr std::int32_t kGlyphSlashedQuarterNotehead = 36;
inline constexpr std::int32_t kGlyphDiamondFilledNotehead = 37;
inline constexpr std::int32_t kGlyphDiamondHollowNotehead = 38;
// The square, hollow triangle and cross heads sit in a block of their own, 237..241, far from the
// other noteheads. A range test on 23..38 misses them.
inline constexpr std::int32_t kGlyphSquareFilledNotehead = 237;
inline constexpr std::int32_t kGlyphSquareHollowNotehead = 238;
inline constexpr std::int32_t kGlyphTriangleUpHollowNotehead = 239;
inline constexpr std::int32_t kGlyphTriangleDnHollowNotehead = 240;
inline constexpr std::int32_t kGlyphCrossNotehead = 241;

// Accidentals.
inline constexpr std::int32_t kGlyphNatural = 48;
inline constexpr std::int32_t kGlyphFlat = 49;
inline constexpr std::int32_t kGlyphSharp = 50;
inline constexpr std::int32_t kGlyphDblFlat = 51;
inline constexpr std::int32_t kGlyphDblSharp = 52;
// Quarter-tone signs come in pairs, up before down, for natural, flat and sharp in turn.
inline constexpr std::int32_t kGlyphNaturalQuarterUp = 53;
inline constexpr std::int32_t kGlyphNaturalQuarterDown = 54;
inline constexpr std::int32_t kGlyphFlatQuarterUp = 55;
inline constexpr std::int32_t kGlyphFlatQuarterDown = 56;
inline constexpr std::int32_t kGlyphSharpQuarterUp = 57;
inline constexpr std::int32_t kGlyphSharpQuarterDown = 58;
// No single offset leads from a plain accidental to its form in parentheses. Natural, flat and
// sharp are 14 apart (48 to 62), the quarter-tone signs 12 (53 to 65) and the double signs 20 (51
// to 71).
inline constexpr std::int32_t kGlyphParenNatural = 62;
inline constexpr std::int32_t kGlyphParenFlat = 63;
inline constexpr std::int32_t kGlyphParenSharp = 64;
inline constexpr std::int32_t kGlyphParenNaturalQuarterUp = 65;
inline constexpr std::int32_t kGlyphParenNaturalQuarterDown = 66;
inline constexpr std::int32_t kGlyphParenFlatQuarterUp = 67;
inline constexpr std::int32_t kGlyphParenFlatQuarterDown = 68;
inline constexpr std::int32_t kGlyphParenSharpQuarterUp = 69;
inline constexpr std::int32_t kGlyphParenSharpQuarterDown = 70;
inline constexpr std::int32_t kGlyphParenDblFlat = 71;
inline constexpr std::int32_t kGlyphParenDblSharp = 72;

// Flags, stacked from the notehead end.
inline constexpr std::int32_t kGlyphFlagSingleUp = 73;
// Each downward flag is the upward one plus 1.
inline constexpr std::int32_t kGlyphFlagSingleDown = 74;
inline constexpr std::int32_t kGlyphFlagDoubleUp = 75;
inline constexpr std::int32_t kGlyphFlagDoubleDown = 76;
inline constexpr std::int32_t kGlyphFlagAnotherUp = 77;
inline constexpr std::int32_t kGlyphFlagAnotherDown = 78;

// "Timesig 0" .. "Timesig 9" are consecutive.
inline constexpr std::int32_t kGlyphTimesig0 = 81;
// Inclusive end of the run. Digit d is kGlyphTimesig0 + d, so 7 is 81 + 7 = 88.
inline constexpr std::int32_t kGlyphTimesig9 = 90;

// "Dynamic ppppp" .. "Dynamic fffff" are consecutive.
inline constexpr std::int32_t kGlyphDynamicPPPPP = 93;
// Inclusive as well: 104 - 93 + 1 = 12 codes.
inline constexpr std::int32_t kGlyphDynamicFFFFF = 104;

// Articulations: above and below alternate, above first.
inline constexpr std::int32_t kGlyphDashAbove = 115;
// The form below is the form above plus 1, here and in the three pairs that follow.
inline constexpr std::int32_t kGlyphDashBelow = 116;
inline constexpr std::int32_t kGlyphAccentAbove = 123;
inline constexpr std::int32_t kGlyphAccentBelow = 124;
inline constexpr std::int32_t kGlyphAccent2Above = 131;
inline constexpr std::int32_t kGlyphAccent2Below = 132;
inline constexpr std::int32_t kGlyphSoftStartAbove = 139;
inline constexpr std::int32_t kGlyphSoftStartBelow = 140;

// Octave lines.
inline constexpr std::int32_t kGlyphOctave8va = 154;
inline constexpr std::int32_t kGlyphOctave8vb = 155;
inline constexpr std::int32_t kGlyphOctave15ma = 156;
inline constexpr std::int32_t kGlyphOctave15mb = 157;

// Jazz bends.
inline constexpr std::int32_t kGlyphDoit = 185;
inline constexpr std::int32_t kGlyphShortFall = 186;
inline constexpr std::int32_t kGlyphLongFall = 187;
inline constexpr std::int32_t kGlyphRip = 188;
inline constexpr std::int32_t kGlyphShake = 189;
inline constexpr std::int32_t kGlyphScoop = 190;

// Accidentals set inside chord symbols and texts.
inline constexpr std::int32_t kGlyphChordsymFlat = 191;
inline constexpr std::int32_t kGlyphTextsymFlat = 192;
// Code 193 lies between the flat and sharp pairs, so each sharp is its flat plus 3, not plus 2.
inline constexpr std::int32_t kGlyphChordsymSharp = 194;
inline constexpr std::int32_t kGlyphTextsymSharp = 195;
// This run has the order flat, double flat, natural, sharp, double sharp, which differs from
// 48..52, so the two cannot be mapped by an offset.
inline constexpr std::int32_t kGlyphTextaccidFlat = 208;
inline constexpr std::int32_t kGlyphTextaccidDblFlat = 209;
inline constexpr std::int32_t kGlyphTextaccidNatural = 210;
inline constexpr std::int32_t kGlyphTextaccidSharp = 211;
inline constexpr std::int32_t kGlyphTextaccidDblSharp = 212;
