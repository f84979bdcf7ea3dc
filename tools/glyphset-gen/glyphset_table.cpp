// The glyph ids of the "Glyph ID" enumeration mapped to SMuFL glyphs. Ids
// whose symbol has no SMuFL glyph use a text font. Transcribed once; corrected
// by hand.
// The rows keep their hand-made layout.
// clang-format off

#include "tools/glyphset-gen/glyphset_table.h"

namespace {

// Text rows are measured with the face the system matches to these names while the generator runs,
// so their extents depend on the installed fonts. When no face is found the extents are zero.
constexpr char16_t kSans[] = u"Liberation Sans";
constexpr char16_t kSerif[] = u"Liberation Serif";
// A factor on the music font's size: 20 becomes 15. The small set multiplies its own 0.65 on top,
// which gives 9.75.
constexpr float kCueClef = 0.75f;
// Accidentals set beside letters of a text, and the chord-symbol glyphs
// (drawn taller by the font): about the height of a capital of the chord and
// expression styles.
constexpr float kBesideText = 0.55f;
// Size 20 times 0.4 gives 8 in the full set.
constexpr float kChordSymbol = 0.4f;
// In staff spaces of the staff, not of the scaled glyph: glyphPacket multiplies it by 5 alone, so
// the gap is 1 unit in the full and the small set alike.
constexpr float kAfterChordLetter = 0.2f;
// An accidental before a notehead stands this many spaces clear of it: the
// chord draws the accidental's "X to right" left of the head's edge.
constexpr float kBeforeHead = 0.2f;
// Spaces between a time signature's fractions and the plus that joins them.
constexpr float kBetweenFractions = 0.3f;

// Makes a row drawn with the music font. The list must not be empty, because an empty one is how
// glyphPacket and buildSet recognise a text row. Several glyphs are set side by side by their
// advance widths and share one scale and one offset. Each name must exist in the metadata and its
// box must match the font's outline at the code point, or the whole build stops with an error.
Glyph_source music(std::int32_t id, std::vector<Smufl_glyph> glyphs, float scale = 1.0f) {
    Glyph_source source;
    source.glyph_id = id;
    source.glyphs = std::move(glyphs);
    source.scale = scale;
    return source;
}

// Takes the row by value and returns it, so the helpers can wrap music() inside a table line. The
// gap becomes the glyph's x offset, which moves the drawing and its extents to the right together.
Glyph_source afterLetter(Glyph_source source) {
    source.x_gap = kAfterChordLetter;
    return source;
}

// The padding enters only the "X to right" value; the drawing and the right extent stay as they
// are. Unlike x_gap it follows the row's scale: 0.2 spaces are 1 unit in the full set and 0.65 in
// the small one.
Glyph_source beforeHead(Glyph_source source) {
    source.x_padding = kBeforeHead;
    return source;
}

// Fermatas and dynamics centre on the head of the note they are tucked to.
Glyph_source overHead(Glyph_source source) {
    // Changes "X to tucked" from the right edge to the box's centre less that of a black notehead.
    // With a glyph reaching from 0 to 2.4 spaces and a head centre of 0.59, the value is 1.2 -
    // 0.59 = 0.61 spaces, or 3.05 units.
    source.centred_tuck = true;
    return source;
}

// Makes a row drawn with a text font by leaving the glyph list empty. The size is written as
// given, with no scale applied, and buildSet skips such rows for the small set. Neither the
// metadata nor the music font is consulted, so nothing verifies the characters.
Glyph_source text(std::int32_t id, const char16_t* characters, const char16_t* family, float size) {
    Glyph_source source;
    source.glyph_id = id;
    source.text = characters;
    source.family = family;
    source.text_size = size;
    return source;
}

// Name and code point must belong together: the name finds the box and advance in the metadata,
// the code point finds the outline in the font. The code point must also fit one UTF-16 unit,
// since glyphPacket cuts it to 16 bits.
const Smufl_glyph kParenLeft{"accidentalParensLeft", 0xE26A};
const Smufl_glyph kParenRight{"accidentalParensRight", 0xE26B};
const Smufl_glyph kNatural{"accidentalNatural", 0xE261};
const Smufl_glyph kFlat{"accidentalFlat", 0xE260};
const Smufl_glyph kSharp{"accidentalSharp", 0xE262};
const Smufl_glyph kDoubleFlat{"accidentalDoubleFlat", 0xE264};
const Smufl_glyph kDoubleSharp{"accidentalDoubleSharp", 0xE263};
// The SMuFL names of the arrow forms tell the pitch as well as the picture: a flat with an up
// arrow is a quarter tone flat, one with a down arrow three quarter tones flat.
const Smufl_glyph kNaturalUp{"accidentalQuarterToneSharpNaturalArrowUp", 0xE272};
const Smufl_glyph kNaturalDown{"accidentalQuarterToneFlatNaturalArrowDown", 0xE273};
const Smufl_glyph kFlatUp{"accidentalQuarterToneFlatArrowUp", 0xE270};
const Smufl_glyph kFlatDown{"accidentalThreeQuarterTonesFlatArrowDown", 0xE271};
const Smufl_glyph kSharpUp{"accidentalThreeQuarterTonesSharpArrowUp", 0xE274};
const Smufl_glyph kSharpDown{"accidentalQuarterToneSharpArrowDown", 0xE275};
// The trill and the dynamic letters below are shared by rows that join several glyphs into one
// symbol.
const Smufl_glyph kTrill{"ornamentTrill", 0xE566};
const Smufl_glyph kDynP{"dynamicPiano", 0xE520};
const Smufl_glyph kDynS{"dynamicSforzando", 0xE524};
const Smufl_glyph kDynZ{"dynamicZ", 0xE525};
const Smufl_glyph kDynFF{"dynamicFF", 0xE52F};

// Builds the rows in the order in which buildSet writes their packets. A packet carries the row's
// id, not its position, so a row can move but its id must stay. Lines using s.back() adjust the
// row pushed just before them and have to move with it.
std::vector<Glyph_source> buildSources() {
    std::vector<Glyph_source> s;
    s.push_back(text(1, u"", kSans, 10));  // None: draws nothing
    // Clefs, then the smaller clefs of clef changes.
    s.push_back(music(3, {{"gClef", 0xE050}}));
    s.push_back(music(4, {{"gClef8va", 0xE053}}));
    s.push_back(music(5, {{"gClef8vb", 0xE052}}));
    s.push_back(music(6, {{"gClef15ma", 0xE054}}));
    s.push_back(music(7, {{"cClef", 0xE05C}}));
    s.push_back(music(8, {{"fClef", 0xE062}}));
    s.push_back(music(9, {{"fClef8vb", 0xE064}}));
    s.push_back(music(10, {{"unpitchedPercussionClef1", 0xE069}}));
    s.push_back(music(11, {{"semipitchedPercussionClef1", 0xE06B}}));
    s.push_back(music(12, {{"6stringTabClef", 0xE06D}}));
    // Ids 13 to 22 repeat the ten clefs 3 to 12 in the same order, so a clef's smaller form is its
    // id plus 10.
    s.push_back(music(13, {{"gClef", 0xE050}}, kCueClef));
    s.push_back(music(14, {{"gClef8va", 0xE053}}, kCueClef));
    s.push_back(music(15, {{"gClef8vb", 0xE052}}, kCueClef));
    s.push_back(music(16, {{"gClef15ma", 0xE054}}, kCueClef));
    s.push_back(music(17, {{"cClef", 0xE05C}}, kCueClef));
    s.push_back(music(18, {{"fClef", 0xE062}}, kCueClef));
    s.push_back(music(19, {{"fClef8vb", 0xE064}}, kCueClef));
    s.push_back(music(20, {{"unpitchedPercussionClef1", 0xE069}}, kCueClef));
    s.push_back(music(21, {{"semipitchedPercussionClef1", 0xE06B}}, kCueClef));
    s.push_back(music(22, {{"6stringTabClef", 0xE06D}}, kCueClef));
    // Noteheads.
    s.push_back(music(23, {{"noteheadDoubleWhole", 0xE0A0}}));
    s.push_back(music(24, {{"noteheadWhole", 0xE0A2}}));
    s.push_back(music(25, {{"noteheadHalf", 0xE0A3}}));
    // The stem height of a head comes from the metadata's stemUpSE anchor, and is 0 for a glyph
    // without one. The centre used by the overHead rows is looked up under this glyph's name, not
    // through this row, so changing the row would not move it.
    s.push_back(music(26, {{"noteheadBlack", 0xE0A4}}));
    s.push_back(music(27, {{"noteheadWholeFilled", 0xE0FA}}));
    s.push_back(music(28, {{"noteheadHalfFilled", 0xE0FB}}));
    s.push_back(music(29, {{"noteheadXBlack", 0xE0A9}}));
    s.push_back(music(30, {{"noteheadCircleX", 0xE0B3}}));
    s.push_back(music(31, {{"noteheadTriangleUpBlack", 0xE0BE}}));
    s.push_back(music(32, {{"noteheadTriangleDownBlack", 0xE0C7}}));
    // Heads struck through; the rhythm slashes are glyphs 179 to 181.
    s.push_back(music(33, {{"noteheadSlashedDoubleWhole1", 0xE0D5}}));
    s.push_back(music(34, {{"noteheadSlashedWhole1", 0xE0D3}}));
    s.push_back(music(35, {{"noteheadSlashedHalf1", 0xE0D1}}));
    s.push_back(music(36, {{"noteheadSlashedBlack1", 0xE0CF}}));
    // The wide diamonds: the narrow ones, a square on its corner one space
    // across, hold half the ink of a plain head and read as smaller notes.
    s.push_back(music(37, {{"noteheadDiamondBlackWide", 0xE0DC}}));
    s.push_back(music(38, {{"noteheadDiamondWhiteWide", 0xE0DE}}));
    // Rests.
    s.push_back(music(39, {{"restDoubleWhole", 0xE4E2}}));
    // The whole rest hangs from the line one space above its origin, so that
    // at the middle line's degree it hangs from the fourth line.
    s.push_back(music(40, {{"restWhole", 0xE4E3}}));
    // One space is 5 units in the full set and 3.25 in the small one. The offset also enters the
    // above and below extents, so the stated box matches the raised drawing.
    s.back().y_offset = 1.0f;
    s.push_back(music(41, {{"restHalf", 0xE4E4}}));
    s.push_back(music(42, {{"restQuarter", 0xE4E5}}));
    s.push_back(music(43, {{"rest8th", 0xE4E6}}));
    s.push_back(music(44, {{"rest16th", 0xE4E7}}));
    s.push_back(music(45, {{"rest32nd", 0xE4E8}}));
    s.push_back(music(46, {{"rest64th", 0xE4E9}}));
    s.push_back(music(47, {{"rest128th", 0xE4EA}}));
    // Accidentals, key-signature accidentals, parenthesised accidentals.
    s.push_back(beforeHead(music(48, {kNatural})));
    s.push_back(beforeHead(music(49, {kFlat})));
    s.push_back(beforeHead(music(50, {kSharp})));
    s.push_back(beforeHead(music(51, {kDoubleFlat})));
    s.push_back(beforeHead(music(52, {kDoubleSharp})));
    s.push_back(beforeHead(music(53, {kNaturalUp})));
    s.push_back(beforeHead(music(54, {kNaturalDown})));
    s.push_back(beforeHead(music(55, {kFlatUp})));
    s.push_back(beforeHead(music(56, {kFlatDown})));
    s.push_back(beforeHead(music(57, {kSharpUp})));
    s.push_back(beforeHead(music(58, {kSharpDown})));
    // Without beforeHead, "X to right" is the glyph's plain right edge: the key-signature forms
    // have no clearance for a notehead built in.
    s.push_back(music(59, {kNatural}));
    s.push_back(music(60, {kFlat}));
    s.push_back(music(61, {kSharp}));
    // The three glyphs form one symbol whose extents span both parentheses, so the clearance is
    // measured from the closing one.
    s.push_back(beforeHead(music(62, {kParenLeft, kNatural, kParenRight})));
    s.push_back(beforeHead(music(63, {kParenLeft, kFlat, kParenRight})));
    s.push_back(beforeHead(music(64, {kParenLeft, kSharp, kParenRight})));
    s.push_back(beforeHead(music(65, {kParenLeft, kNaturalUp, kParenRight})));
    s.push_back(beforeHead(music(66, {kParenLeft, kNaturalDown, kParenRight})));
    s.push_back(beforeHead(music(67, {kParenLeft, kFlatUp, kParenRight})));
    s.push_back(beforeHead(music(68, {kParenLeft, kFlatDown, kParenRight})));
    s.push_back(beforeHead(music(69, {kParenLeft, kSharpUp, kParenRight})));
    s.push_back(beforeHead(music(70, {kParenLeft, kSharpDown, kParenRight})));
    // The double accidentals come last here but before the arrow forms above, so no fixed step
    // leads from a plain id to its parenthesised one: 48 goes with 62, 53 with 65 and 51 with 71.
    s.push_back(beforeHead(music(71, {kParenLeft, kDoubleFlat, kParenRight})));
    s.push_back(beforeHead(music(72, {kParenLeft, kDoubleSharp, kParenRight})));
    // Flags: single, double, and the further flags stacked on a double.
    s.push_back(music(73, {{"flag8thUp", 0xE240}}));
    s.push_back(music(74, {{"flag8thDown", 0xE241}}));
    s.push_back(music(75, {{"flag16thUp", 0xE242}}));
    s.push_back(music(76, {{"flag16thDown", 0xE243}}));
    // These pieces are for flags beyond the second; the step between them is the flag extension
    // that controlPacket writes.
    s.push_back(music(77, {{"flagInternalUp", 0xE250}}));
    s.push_back(music(78, {{"flagInternalDown", 0xE251}}));
    // Time signatures.
    s.push_back(music(79, {{"timeSigCommon", 0xE08A}}));
    s.push_back(music(80, {{"timeSigCutCommon", 0xE08B}}));
    // A row holds the name as a bare pointer, so the names are literals that last as long as the
    // program. A name put together inside the loop would be gone by the time the row is read.
    static const char* const kDigits[] = {"timeSig0", "timeSig1", "timeSig2", "timeSig3", "timeSig4",
                                          "timeSig5", "timeSig6", "timeSig7", "timeSig8", "timeSig9"};
    // Relies on the digits having consecutive ids and code points: d = 7 gives id 88, timeSig7 and
    // E087h.
    for (int d = 0; d < 10; ++d) {
        s.push_back(music(81 + d, {{kDigits[d], char32_t(0xE080 + d)}}));
        // A digit reaching one space above and below its origin gets extents of two spaces above
        // and none below.
        s.back().y_offset = 1.0f;
    }
    // The plus between the counts of an additive meter stands in their row.
    s.push_back(music(91, {{"timeSigPlus", 0xE08C}}));
    // Must equal the digits' offset, or the plus would leave their row.
    s.back().y_offset = 1.0f;
    // The plus between separate fractions: the counts' size, centred on the
    // middle line, with room on both sides.
    s.push_back(music(92, {{"timeSigPlus", 0xE08C}}));
    // x_gap shifts the plus to the right, while x_after only widens its right extent. Neither
    // follows the glyph's scale: each is 0.3 times 5, or 1.5 units, in both sets.
    s.back().x_gap = kBetweenFractions;
    s.back().x_after = kBetweenFractions;
    // Dynamics ppppp .. fffff, then the accented ones.
    s.push_back(overHead(music(93, {{"dynamicPPPPP", 0xE528}})));
    s.push_back(overHead(music(94, {{"dynamicPPPP", 0xE529}})));
    s.push_back(overHead(music(95, {{"dynamicPPP", 0xE52A}})));
    s.push_back(overHead(music(96, {{"dynamicPP", 0xE52B}})));
    s.push_back(overHead(music(97, {kDynP})));
    s.push_back(overHead(music(98, {{"dynamicMP", 0xE52C}})));
    s.push_back(overHead(music(99, {{"dynamicMF", 0xE52D}})));
    s.push_back(overHead(music(100, {{"dynamicForte", 0xE522}})));
    s.push_back(overHead(music(101, {kDynFF})));
    s.push_back(overHead(music(102, {{"dynamicFFF", 0xE530}})));
    s.push_back(overHead(music(103, {{"dynamicFFFF", 0xE531}})));
    s.push_back(overHead(music(104, {{"dynamicFFFFF", 0xE532}})));
    // From here to id 114 the rows are not centred: their "X to tucked" stays at the right edge of
    // the symbol.
    s.push_back(music(105, {{"dynamicFortePiano", 0xE534}}));
    // The second letter starts at the advance width of the first, and the extents cover the pair.
    s.push_back(music(106, {kDynFF, kDynP}));
    s.push_back(music(107, {{"dynamicForzando", 0xE535}}));
    s.push_back(music(108, {kDynFF, kDynZ}));
    s.push_back(music(109, {{"dynamicSforzando1", 0xE536}}));
    // Joined from single letters like 106 and 108; each part is checked against the font on its
    // own.
    s.push_back(music(110, {kDynS, kDynFF}));
    s.push_back(music(111, {{"dynamicSforzato", 0xE539}}));
    s.push_back(music(112, {{"dynamicSforzatoFF", 0xE53B}}));
    s.push_back(music(113, {{"dynamicSforzandoPiano", 0xE537}}));
    s.push_back(music(114, {kDynS, kDynFF, kDynP}));
    // Articulations, above then below.
    s.push_back(music(115, {{"articTenutoAbove", 0xE4A4}}));
    s.push_back(music(116, {{"articTenutoBelow", 0xE4A5}}));
    s.push_back(music(117, {{"articStaccatoAbove", 0xE4A2}}));
    s.push_back(music(118, {{"articStaccatoBelow", 0xE4A3}}));
    s.push_back(music(119, {{"articStaccatissimoAbove", 0xE4A8}}));
    s.push_back(music(120, {{"articStaccatissimoBelow", 0xE4A9}}));
    s.push_back(music(121, {{"articTenutoStaccatoAbove", 0xE4B2}}));
    s.push_back(music(122, {{"articTenutoStaccatoBelow", 0xE4B3}}));
    s.push_back(music(123, {{"articAccentAbove", 0xE4A0}}));
    s.push_back(music(124, {{"articAccentBelow", 0xE4A1}}));
    s.push_back(music(125, {{"articTenutoAccentAbove", 0xE4B4}}));
    s.push_back(music(126, {{"articTenutoAccentBelow", 0xE4B5}}));
    s.push_back(music(127, {{"articAccentStaccatoAbove", 0xE4B0}}));
    s.push_back(music(128, {{"articAccentStaccatoBelow", 0xE4B1}}));
    s.push_back(music(129, {{"articAccentStaccatoAbove", 0xE4B0}}));  // no staccatissimo-accent glyph
    // The form below takes the same substitute, so 129 and 130 look exactly like 127 and 128.
    s.push_back(music(130, {{"articAccentStaccatoBelow", 0xE4B1}}));
    s.push_back(music(131, {{"articMarcatoAbove", 0xE4AC}}));
    s.push_back(music(132, {{"articMarcatoBelow", 0xE4AD}}));
    s.push_back(music(133, {{"articMarcatoTenutoAbove", 0xE4BC}}));
    s.push_back(music(134, {{"articMarcatoTenutoBelow", 0xE4BD}}));
    s.push_back(music(135, {{"articMarcatoStaccatoAbove", 0xE4AE}}));
    s.push_back(music(136, {{"articMarcatoStaccatoBelow", 0xE4AF}}));
    s.push_back(music(137, {{"articMarcatoStaccatoAbove", 0xE4AE}}));  // no staccatissimo-marcato glyph
    // Likewise 137 and 138 repeat the glyphs of 135 and 136.
    s.push_back(music(138, {{"articMarcatoStaccatoBelow", 0xE4AF}}));
    s.push_back(music(139, {{"articSoftAccentAbove", 0xED40}}));
    s.push_back(music(140, {{"articSoftAccentBelow", 0xED41}}));
    // Bowings, pedals, techniques.
    s.push_back(music(141, {{"stringsDownBow", 0xE610}}));
    s.push_back(music(142, {{"stringsUpBow", 0xE612}}));
    s.push_back(music(143, {{"keyboardPedalPed", 0xE650}}));
    s.push_back(music(144, {{"keyboardPedalUp", 0xE655}}));
    s.push_back(music(145, {{"stringsHarmonic", 0xE614}}));
    s.push_back(music(146, {{"brassMuteHalfClosed", 0xE5E6}}));
    s.push_back(music(147, {{"brassMuteClosed", 0xE5E5}}));
    s.push_back(music(148, {{"pluckedSnapPizzicatoAbove", 0xE631}}));
    s.push_back(overHead(music(149, {{"fermataAbove", 0xE4C0}})));
    s.push_back(overHead(music(150, {{"fermataBelow", 0xE4C1}})));
    s.push_back(music(151, {{"caesura", 0xE4D1}}));
    // The same glyph as id 115, under an id of its own among the techniques.
    s.push_back(music(152, {{"articTenutoAbove", 0xE4A4}}));
    s.push_back(music(153, {{"breathMarkComma", 0xE4CE}}));
    // Octave lines, repeats and navigation.
    s.push_back(music(154, {{"ottavaAlta", 0xE511}}));
    s.push_back(music(155, {{"ottavaBassaVb", 0xE51C}}));
    s.push_back(music(156, {{"quindicesimaAlta", 0xE515}}));
    s.push_back(music(157, {{"quindicesimaBassaMb", 0xE51D}}));
    s.push_back(music(158, {{"segno", 0xE047}}));
    s.push_back(music(159, {{"coda", 0xE048}}));
    s.push_back(music(160, {kTrill}));
    // A row has one scale and one y offset, so the accidental stands beside the trill sign at full
    // size and on the same baseline.
    s.push_back(music(161, {kTrill, kSharp}));
    s.push_back(music(162, {kTrill, kNatural}));
    s.push_back(music(163, {kTrill, kFlat}));
    s.push_back(music(164, {{"repeat1Bar", 0xE500}}));
    s.push_back(music(165, {{"repeat2Bars", 0xE501}}));
    s.push_back(music(166, {{"systemDivider", 0xE007}}));
    // Left and right are separate ids here, unlike the parenthesised accidentals 62 to 72, so each
    // side has its own extents and can be placed independently.
    s.push_back(music(167, {{"noteheadParenthesisLeft", 0xE0F5}}));
    s.push_back(music(168, {{"noteheadParenthesisRight", 0xE0F6}}));
    // Ornaments.
    s.push_back(music(169, {{"ornamentShortTrill", 0xE56C}}));
    s.push_back(music(170, {{"ornamentMordent", 0xE56D}}));
    s.push_back(music(171, {{"ornamentTremblement", 0xE56E}}));
    s.push_back(music(172, {{"ornamentPrecompTrillWithMordent", 0xE5BD}}));
    // Repeats the glyph of id 160 for the ornament ids; a change to one leaves the other as it is.
    s.push_back(music(173, {{"ornamentTrill", 0xE566}}));
    s.push_back(music(174, {{"ornamentPrecompMordentUpperPrefix", 0xE5C6}}));
    s.push_back(music(175, {{"ornamentPrecompSlideTrillDAnglebert", 0xE5B5}}));
    s.push_back(music(176, {{"ornamentPrecompInvertedMordentUpperPrefix", 0xE5C7}}));
    s.push_back(music(177, {{"ornamentPrecompSlideTrillBach", 0xE5B8}}));
    s.push_back(music(178, {{"ornamentTurn", 0xE567}}));
    // Rhythm slashes, arpeggios (horizontal wiggles that the chord draws turned upright), jazz bends.
    s.push_back(music(179, {{"noteheadSlashWhiteWhole", 0xE102}}));
    s.push_back(music(180, {{"noteheadSlashWhiteHalf", 0xE103}}));
    s.push_back(music(181, {{"noteheadSlashHorizontalEnds", 0xE101}}));
    s.push_back(music(182, {{"wiggleArpeggiatoUp", 0xEAA9}}));
    s.push_back(music(183, {{"wiggleArpeggiatoUpArrow", 0xEAAD}}));
    s.push_back(music(184, {{"wiggleArpeggiatoDownArrow", 0xEAAE}}));
    s.push_back(music(185, {{"brassDoitMedium", 0xE5D5}}));
    s.push_back(music(186, {{"brassFallLipShort", 0xE5D7}}));
    s.push_back(music(187, {{"brassFallLipLong", 0xE5D9}}));
    s.push_back(music(188, {{"brassLiftMedium", 0xE5D2}}));
    s.push_back(music(189, {{"guitarShake", 0xE832}}));
    s.push_back(music(190, {{"brassScoop", 0xE5D0}}));
    // Accidentals and qualities inside chord symbols and texts.
    s.push_back(afterLetter(music(191, {{"csymAccidentalFlat", 0xED60}}, kChordSymbol)));
    // The forms for running text use the ordinary accidental at size 11 with no gap, those for
    // chord symbols the font's own chord glyph at size 8 with the gap after the letter.
    s.push_back(music(192, {kFlat}, kBesideText));
    s.push_back(afterLetter(music(193, {{"csymAccidentalNatural", 0xED61}}, kChordSymbol)));
    s.push_back(afterLetter(music(194, {{"csymAccidentalSharp", 0xED62}}, kChordSymbol)));
    s.push_back(music(195, {kSharp}, kBesideText));
    // The chord qualities share the accidentals' scale but take no added gap, so they start at
    // their own left edge.
    s.push_back(music(196, {{"csymMajorSeventh", 0xE873}}, kChordSymbol));
    s.push_back(music(197, {{"csymMinor", 0xE874}}, kChordSymbol));
    s.push_back(music(198, {{"csymDiminished", 0xE870}}, kChordSymbol));
    s.push_back(music(199, {{"csymHalfDiminished", 0xE871}}, kChordSymbol));
    // Guitar string numbers 0 .. 7.
    static const char* const kStrings[] = {"guitarString0", "guitarString1", "guitarString2", "guitarString3",
                                           "guitarString4", "guitarString5", "guitarString6", "guitarString7"};
    // Needs consecutive code points as the time-signature digits do: n = 7 gives id 207 and E83Ah.
    for (int n = 0; n < 8; ++n) s.push_back(music(200 + n, {{kStrings[n], char32_t(0xE833 + n)}}));
    // Accidentals drawn as text (harp pedal diagrams).
    s.push_back(music(208, {kFlat}, kBesideText));
    // These are music rows all the same: checked against the font, and repeated in the small set
    // at 0.55 times 0.65 of full size.
    s.push_back(music(209, {kDoubleFlat}, kBesideText));
    s.push_back(music(210, {kNatural}, kBesideText));
    s.push_back(music(211, {kSharp}, kBesideText));
    s.push_back(music(212, {kDoubleSharp}, kBesideText));
    // Guitar techniques: strums as glyphs, the others as the letters players read.
    s.push_back(music(213, {{"guitarStrumUp", 0xE846}}));
    s.push_back(music(214, {{"guitarStrumDown", 0xE847}}));
    // Text rows are written to the full set only, so the small set has no packet for ids 215 to
    // 221.
    s.push_back(text(215, u"full", kSans, 8));
    // The escape is the single character for one half.
    s.push_back(text(216, u"\u00bd", kSans, 8));
    s.push_back(text(217, u"E", kSans, 8));
    s.push_back(text(218, u"H", kSans, 8));
    s.push_back(text(219, u"P", kSans, 8));
    s.push_back(text(220, u"T", kSans, 8));
    s.push_back(text(221, u"gliss.", kSerif, 8));
    // Grace notes and tremolos.
    s.push_back(music(222, {{"graceNoteAcciaccaturaStemUp", 0xE560}}));
    s.push_back(music(223, {{"graceNoteAcciaccaturaStemDown", 0xE561}}));
    // The digit in a tremolo's name is its number of strokes, here and in the fingered forms.
    s.push_back(music(224, {{"tremolo1", 0xE220}}));
    s.push_back(music(225, {{"tremolo2", 0xE221}}));
    s.push_back(music(226, {{"tremolo3", 0xE222}}));
    s.push_back(music(227, {{"tremoloFingered1", 0xE225}}));
    s.push_back(music(228, {{"tremoloFingered2", 0xE226}}));
    s.push_back(music(229, {{"tremoloFingered3", 0xE227}}));
    // Symbols of the editing sidebar.
    s.push_back(music(230, {kSharp}));
    // The sidebar has its own ids even where the glyph occurs above: 231 draws what 79 draws, and
    // 234 is the glyph of 196 at full size instead of 0.4.
    s.push_back(music(231, {{"timeSigCommon", 0xE08A}}));
    s.push_back(music(232, {{"metNoteQuarterUp", 0xECA5}}));
    s.push_back(text(233, u"A", kSans, 12));
    s.push_back(music(234, {{"csymMajorSeventh", 0xE873}}));
    s.push_back(text(235, u"la", kSerif, 12));
    s.push_back(text(236, u"T", kSerif, 12));
    // Further head shapes, black then white where the shape has both.
    s.push_back(music(237, {{"noteheadSquareBlack", 0xE0B9}}));
    s.push_back(music(238, {{"noteheadSquareWhite", 0xE0B8}}));
    // The black partners of the two white triangles are ids 31 and 32.
    s.push_back(music(239, {{"noteheadTriangleUpWhite", 0xE0BD}}));
    s.push_back(music(240, {{"noteheadTriangleDownWhite", 0xE0C6}}));
    s.push_back(music(241, {{"noteheadPlusBlack", 0xE0AF}}));
    return s;
}

}  // namespace

// Builds the table on the first call and returns the same list from then on; C++ makes that first
// initialisation safe across threads. The list is const and shared, so a caller that needs other
// values copies the row first, as buildSet does before it scales one for the small set.
const std::vector<Glyph_source>& glyphSources() {
    static const std::vector<Glyph_source> sources = buildSources();
    return sources;
}
