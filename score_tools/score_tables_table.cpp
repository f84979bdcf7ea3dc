// Transcribed once; from now on ordinary source, corrected by hand.
// The rows behind the notation tables, the name tables, the interval helper
// and the bend shapes.
// The rows keep their hand-made layout.
// clang-format off

#include "score_tools/score_glyph_ids.h"
#include "score_tools/score_tables_data.h"

// 1 Treble, 2 Treble 8va, 3 Treble 8vb, 4 Treble 15ma, 5 Soprano, 6 Alto,
// 7 Tenor, 8 Bass, 9 Bass 8vb, 10 Percussion, 11 Block, 12 Tab.
extern const Score_clef_row kClefRows[kClefRowCount] = {
    {-2, -6}, {-2, -13}, {-2, 1}, {-2, -20}, {-2, -2}, {0, 0},
    {2, 2},   {2, 6},    {2, 13}, {0, -6},   {0, -6},  {0, 0},
};

extern const std::int32_t kAccidentalGlyphs[5][3] = {
    // quarter -1, 0, +1
    {kGlyphDblFlat, kGlyphDblFlat, kGlyphDblFlat},                           // -2
    {kGlyphFlatQuarterDown, kGlyphFlat, kGlyphFlatQuarterUp},                // -1
    {kGlyphNaturalQuarterDown, kGlyphNatural, kGlyphNaturalQuarterUp},       // 0
    {kGlyphSharpQuarterDown, kGlyphSharp, kGlyphSharpQuarterUp},             // +1
    {kGlyphDblSharp, kGlyphDblSharp, kGlyphDblSharp},                        // +2
};

extern const Score_glyph_pair kParenAccidentals[kParenAccidentalCount] = {
    {kGlyphNatural, kGlyphParenNatural},
    {kGlyphFlat, kGlyphParenFlat},
    {kGlyphSharp, kGlyphParenSharp},
    {kGlyphDblFlat, kGlyphParenDblFlat},
    {kGlyphDblSharp, kGlyphParenDblSharp},
    {kGlyphNaturalQuarterUp, kGlyphParenNaturalQuarterUp},
    {kGlyphNaturalQuarterDown, kGlyphParenNaturalQuarterDown},
    {kGlyphFlatQuarterUp, kGlyphParenFlatQuarterUp},
    {kGlyphFlatQuarterDown, kGlyphParenFlatQuarterDown},
    {kGlyphSharpQuarterUp, kGlyphParenSharpQuarterUp},
    {kGlyphSharpQuarterDown, kGlyphParenSharpQuarterDown},
};

// Kind 47 (the basic cursor) has no value of its own: it takes the default.
extern const std::uint32_t kObjectLevels[kObjectKindCount] = {
    9000,  // 0 rehearsal mark
    8500,  // 1 flow
    8220,  // 2
    8210,  // 3
    8200,  // 4
    8130,  // 5 tempo
    8120,  // 6 tempo change
    8110,  // 7 tempo dub
    8010,  // 8 chord symbol
    8000,  // 9 guitar tuning
    7800,  // 10 measure number
    7500,  // 11 ending
    7199,  // 12
    7150,  // 13 lyric, melisma
    7120,  // 14 use rules, user technique
    7110,  // 15
    7100,  // 16 instrument
    7030,  // 17 text
    7020,  // 18 swing
    8600,  // 19 hit point
    7000,  // 20 audio file
    6600,  // 21 phrase
    6500,  // 22 harp tuning
    6400,  // 23
    6350,  // 24 cresc./dim. line
    6300,  // 25 dynamic
    6300,  // 26 hairpin
    5999,  // 27
    5000,  // 28 expression, level offset 20 or more
    4999,  // 29
    4000,  // 30 guitar technique
    3200,  // 31 pause
    3150,  // 32 timecode
    3100,  // 33 trill
    3000,  // 34
    2600,  // 35 octave line
    2500,  // 36 slur
    2460,  // 37 guitar tie technique
    2440,  // 38 jazz bend, slide
    2450,  // 39 bend
    2430,  // 40 glissando
    2400,  // 41 tuplet
    2300,  // 42
    1999,  // 43
    1500,  // 44 expression, level offset below 20
    1000,  // 45
    1000,  // 46 tie
    100,   // 47 basic cursor
    99,    // 48
};

// 27 is "Guitar techniques".
extern const Score_technique_row kTechniqueRows[] = {
    {2, 1, u"P.M.", 27},      // Palm mute
    {3, 1, u"let ring", 27},  // Let ring
    {4, 1, u"slap", 27},      // Slap
    {5, 1, u"rake", 27},      // Rake
    {6, 1, u"?", 27},         // User defined
    {1, 0, nullptr, 0},
};

extern const char* const kDynamicTexts[kDynamicTextCount] = {
    "ppppp", "pppp", "ppp", "pp", "p", "mp", "mf", "f", "ff", "fff", "ffff", "fffff",
};

extern const Score_roman_row kRomanRows[kRomanRowCount] = {
    {1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"}, {90, u"XC"}, {50, u"L"},
    {40, u"XL"},  {10, u"X"},   {9, u"IX"},  {5, u"V"},    {4, u"IV"},  {1, u"I"},
};

extern const Score_command_name_row kPerformanceCommandNames[] = {
    {169, u"Stop"},                 // Stop play or record
    {171, u"Return"},               // Return playback
    {172, u"Rewind"},               // Rewind playback
    {174, u"Vamp"},                 // Vamp playback
    {176, u"Next"},                 // Trigger next
    {177, u"Cruise"},               // Trigger cruise
    {178, u"Resume"},               // Trigger resume
    {179, u"Vamp"},                 // Trigger vamp
    {180, u"Jump back"},            // Trigger jump back
    {181, u"Jump out"},             // Trigger jump out
    {182, u"Fade out"},             // Fade out slow
    {183, u"Fade out fast"},        // Fade out fast
    {184, u"Fade in"},              // Fade in
    {185, u"Cut off notes"},        // Cut off notes
    {186, u"Sudden vamp 1"},
    {187, u"Sudden vamp 2"},
    {188, u"Sudden vamp 3"},
    {189, u"Sudden vamp 4"},
    {194, u"Sudden vamp off"},
    {198, u"Jump stop"},
    {199, u"Jump beginning"},
    {200, u"Jump return"},
    {201, u"Jump piece back"},
    {202, u"Jump piece next"},
    {203, u"Jump rehearsal back"},
    {204, u"Jump rehearsal next"},
    {206, u"Jump measure back"},
    {207, u"Jump measure next"},
    {208, u"Jump trigger back"},
    {209, u"Jump trigger next"},
    {210, u"Take next repeat"},
    {0, nullptr},
};

// Qualities: 0 unspecified, 1 perfect, 2 major, 3 minor, 4 augmented,
// 5 diminished. Notes: 2 C, 3 C sharp, 4 D flat, 5 D ... The first match wins.
extern const Score_interval_row kIntervalRows[] = {
    {4, 1, 2, 3},
    {5, 2, 3, 4},
    {2, 2, 2, 5},
    {3, 2, 2, 4},
    {4, 2, 2, 6},
    {2, 3, 2, 8},
    {3, 3, 2, 7},
    {5, 3, 3, 7},
    {1, 4, 2, 11},
    {2, 4, 2, 11},
    {3, 4, 2, 11},
    {4, 4, 2, 12},
    {5, 4, 3, 11},
    {1, 5, 2, 14},
    {2, 5, 2, 14},
    {3, 5, 2, 14},
    {4, 5, 2, 15},
    {5, 5, 3, 14},
    {2, 6, 2, 17},
    {3, 6, 2, 16},
    {4, 6, 2, 18},
    {2, 7, 2, 20},
    {3, 7, 2, 19},
    {5, 7, 3, 19},
    {2, 8, 2, 2},
    {3, 8, 2, 2},
    {1, 8, 2, 2},
    {5, 8, 3, 2},
    {0, 2, 2, 5},
    {0, 3, 2, 8},
    {0, 4, 2, 11},
    {0, 5, 2, 14},
    {0, 6, 2, 17},
    {0, 7, 2, 20},
    {0, 8, 2, 2},
    {6, 0, 0, 0},
};

// 2/3, 3/2, 4/3, 5/4, 3/2, 7/4, 4/3, 9/8, 5/4, 11/6, 2, 13/12.
extern const Score_ratio_row kTupletRatios[kTupletRatioCount] = {
    {2, 3}, {3, 2}, {4, 3}, {5, 4},  {3, 2}, {7, 4},
    {4, 3}, {9, 8}, {5, 4}, {11, 6}, {2, 1}, {13, 12},
};

namespace {
// The bend shapes' factors are single precision.
constexpr double kBendEarly = static_cast<double>(0.3f);
constexpr double kBendHold = static_cast<double>(0.6f);
constexpr double kBendLate = static_cast<double>(0.7f);
}  // namespace

// Segment kinds and targets (quarter tones) are those of "Bend" packets.
extern const Score_bend_row kBendRows[] = {
    {0, 1, {{0, 4, kBendHold}, {}}},
    {3, 1, {{0, 4, 0.0}, {}}},
    {4, 2, {{0, 4, kBendEarly}, {1, 0, kBendLate}}},
    {5, 2, {{0, 4, 0.0}, {1, 0, kBendLate}}},
    {6, 1, {{3, 0, 1.0}, {}}},
    {7, 1, {{4, 0, 1.0}, {}}},
    {8, 1, {{5, 2, 1.0}, {}}},
    {9, 1, {{5, -2, 1.0}, {}}},
    {10, 2, {{5, 2, 0.5}, {5, 0, 1.0}}},
    {11, 2, {{5, -2, 0.5}, {5, 0, 1.0}}},
    {12, 1, {{6, 0, 1.0}, {}}},
    {-1, 0, {{}, {}}},
};
