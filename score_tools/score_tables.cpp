/*
 * Maps score values to glyph ids, display texts, stacking levels and layout numbers, mostly by
 * range check and table lookup. Codes without an entry get a neutral answer such as
 * kGlyphFallback, kGlyphNone, "?", an empty text or a default number. No function keeps state
 * between calls. Functions that fill a caller's vector differ: flagGlyphs clears it first, while
 * the digit functions and makeBendShape append. Many lookups subtract the first code of an enum
 * from the value, so enum order, table order and glyph id order have to stay in step.
 */
#include "score_tools/score_tables.h"

#include "core/core_enum_codes.h"
#include "score/values/key_spelling.h"
#include "score_tools/score_glyph_ids.h"
#include "score_tools/score_tables_data.h"
#include "util/util_localization.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace {

// The catalogue the tables' texts are translated from.
constexpr const char* kTablesCatalogue = "score_tables";

constexpr std::uint32_t kDefaultObjectLevel = 100;
constexpr std::uint32_t kLyricBandFirst = 7150;
constexpr std::uint32_t kLyricBandLast = 7199;
// A single level apart from the range above that isLyricBandLevel also accepts.
constexpr std::uint32_t kLyricBandExtra = 7240;

// Used by durationSpacing when the caller's table is too short for the chosen index.
constexpr float kShortSpacing = 3.0f;

}  // namespace

// ---- staff positions

std::int32_t clefStaffPosition(std::int32_t clefType)
{
    if (clefType < 1 || clefType > static_cast<std::int32_t>(kClefRowCount))
        return 0;
    // Clef types count from 1 and rows from 0, so type 1 reads row 0.
    return kClefRows[clefType - 1].m_staff_position;
}

std::int32_t clefMiddleCPosition(std::int32_t clefType)
{
    if (clefType < 1 || clefType > static_cast<std::int32_t>(kClefRowCount))
        return 0;
    return kClefRows[clefType - 1].m_middle_c_position;
}

// ---- glyphs

std::vector<std::int32_t> timesigDigitGlyphs(std::uint32_t number)
{
    std::vector<std::int32_t> glyphs;
    // The body runs before the test so that 0 still yields one digit. Digits come out lowest
    // first, 12 as 2 then 1, which is why the list is reversed afterwards.
    do {
        glyphs.push_back(kGlyphTimesig0 + static_cast<std::int32_t>(number % 10));
        number /= 10;
    } while (number != 0);
    std::reverse(glyphs.begin(), glyphs.end());
    return glyphs;
}

std::int32_t accidentalGlyph(std::int32_t alteration, std::int32_t quarter, bool parenthesised)
{
    if (alteration < -2 || alteration > 2)
        return kGlyphFallback;
    // Any other quarter value counts as none, which keeps the column index below within 0..2.
    if (quarter != -1 && quarter != 1)
        quarter = 0;
    // Both offsets shift a signed value to a zero-based index: alteration -1 with quarter 1 reads
    // row 1, column 2.
    const std::int32_t glyph = kAccidentalGlyphs[alteration + 2][quarter + 1];
    if (parenthesised) {
        for (const Score_glyph_pair& pair : kParenAccidentals) {
            if (pair.m_from == glyph)
                return pair.m_to;
        }
    }
    // Also reached when parentheses were asked for but the glyph has no parenthesised partner; the
    // plain glyph is then used.
    return glyph;
}

std::int32_t chordAccidentalGlyph(std::int32_t noteIndex)
{
    const std::int32_t alteration = noteNameAlteration(noteIndex);
    // A natural note name draws no accidental at all, unlike textAccidentalGlyph, where 0 gives a
    // natural sign.
    return alteration < 0 ? kGlyphChordsymFlat : alteration > 0 ? kGlyphChordsymSharp : kGlyphNone;
}

std::int32_t textSymbolAccidentalGlyph(std::int32_t noteIndex)
{
    const std::int32_t alteration = noteNameAlteration(noteIndex);
    return alteration < 0 ? kGlyphTextsymFlat : alteration > 0 ? kGlyphTextsymSharp : kGlyphNone;
}

std::int32_t textAccidentalGlyph(std::int32_t alteration)
{
    switch (alteration) {
    case -2:
        return kGlyphTextaccidDblFlat;
    case -1:
        return kGlyphTextaccidFlat;
    case 0:
        return kGlyphTextaccidNatural;
    case 1:
        return kGlyphTextaccidSharp;
    case 2:
        return kGlyphTextaccidDblSharp;
    default:
        return kGlyphFallback;
    }
}

std::int32_t articulationGlyph(std::int32_t articulation, bool above)
{
    if (articulation < ENUM_ARTICULATION_NONE || articulation > ENUM_ARTICULATION_SOFT_START)
        return kGlyphFallback;
    // "None" passes the range check but has no glyph, so it must be answered before the offset
    // from the dash is computed.
    if (articulation == ENUM_ARTICULATION_NONE)
        return kGlyphNone;
    // The above and below ids both advance by 2 per articulation: the code two after the dash lies
    // 4 ids past the dash glyph of its side.
    const std::int32_t pair = 2 * (articulation - ENUM_ARTICULATION_DASH);
    return above ? kGlyphDashAbove + pair : kGlyphDashBelow + pair;
}

std::int32_t defaultArticulationPlace(std::int32_t articulation)
{
    switch (articulation) {
    case ENUM_ARTICULATION_DASH:
    case ENUM_ARTICULATION_STACCATO:
        return ENUM_ARTICULATION_PLACE_IN_SPACES;
    case ENUM_ARTICULATION_STACCATISSIMO:
        return ENUM_ARTICULATION_PLACE_IN_STAFF;
    // Takes in the remaining articulations as well as unknown codes.
    default:
        return ENUM_ARTICULATION_PLACE_OUTSIDE_STAFF;
    }
}

std::int32_t articulationGlyphHeight(std::int32_t glyph)
{
    switch (glyph) {
    case kGlyphAccentAbove:
    case kGlyphAccentBelow:
    case kGlyphAccent2Above:
    case kGlyphAccent2Below:
    case kGlyphSoftStartAbove:
    case kGlyphSoftStartBelow:
        return 3;
    default:
        return 2;
    }
}

std::int32_t timeSigDigitGlyph(std::int32_t digit)
{
    if (digit < 0 || digit > 9)
        return kGlyphFallback;
    return kGlyphTimesig0 + digit;
}

// Appends the digits of n without clearing the vector. The tests look at n rather than at the
// single digit, so inner zeros are kept: 1005 gives 1, 0, 0, 5.
void numberDigitGlyphs(std::uint32_t n, std::vector<std::int32_t>& glyphs)
{
    const std::uint32_t thousands = n / 1000;
    // From 10000 on, one fallback glyph replaces all the digits above the hundreds: 12345 gives
    // fallback, 3, 4, 5. timesigDigitGlyphs has no such limit.
    if (thousands != 0)
        glyphs.push_back(thousands >= 10 ? kGlyphFallback : timeSigDigitGlyph(static_cast<std::int32_t>(thousands)));
    if (n >= 100)
        glyphs.push_back(timeSigDigitGlyph(static_cast<std::int32_t>(n / 100 % 10)));
    if (n >= 10)
        glyphs.push_back(timeSigDigitGlyph(static_cast<std::int32_t>(n / 10 % 10)));
    glyphs.push_back(timeSigDigitGlyph(static_cast<std::int32_t>(n % 10)));
}

void digitGlyphs(std::uint32_t n, std::vector<std::int32_t>& glyphs)
{
    numberDigitGlyphs(n, glyphs);
}

std::int32_t dynamicGlyph(std::int32_t dynamic)
{
    if (dynamic < ENUM_DYNAMIC_PPPPP || dynamic > ENUM_DYNAMIC_FFFFF)
        return kGlyphFallback;
    // Relies on the dynamic glyph ids following the order of the enum codes without gaps.
    return kGlyphDynamicPPPPP + (dynamic - ENUM_DYNAMIC_PPPPP);
}

// Only the triangle looks at stemUp, and only the slashed and diamond shapes look at plainGlyph.
// kGlyphNone means that the shape has no replacement glyph.
std::int32_t noteheadGlyph(std::int32_t shape, std::int32_t plainGlyph, bool stemUp)
{
    const bool hollow =
        plainGlyph == kGlyphDblWholeNotehead || plainGlyph == kGlyphWholeNotehead || plainGlyph == kGlyphHalfNotehead;
    switch (shape) {
    case kNoteheadShapeX:
        return kGlyphXNotehead;
    case kNoteheadShapeTriangle:
        return stemUp ? kGlyphTriangleUpNotehead : kGlyphTriangleDnNotehead;
    case kNoteheadShapeSlashed:
        if (plainGlyph == kGlyphDblWholeNotehead)
            return kGlyphSlashedDblWholeNotehead;
        if (plainGlyph == kGlyphWholeNotehead)
            return kGlyphSlashedWholeNotehead;
        if (plainGlyph == kGlyphHalfNotehead)
            return kGlyphSlashedHalfNotehead;
        // Any plain glyph other than the three hollow ones ends here.
        return kGlyphSlashedQuarterNotehead;
    case kNoteheadShapeCircleX:
        return kGlyphCircleXNotehead;
    case kNoteheadShapeDiamond:
        return hollow ? kGlyphDiamondHollowNotehead : kGlyphDiamondFilledNotehead;
    default:
        return kGlyphNone;
    }
}

std::int32_t octaveGlyph(std::int32_t octaveType)
{
    switch (octaveType) {
    case ENUM_OCTAVE_TYPE_8VA:
        return kGlyphOctave8va;
    case ENUM_OCTAVE_TYPE_8VB:
        return kGlyphOctave8vb;
    case ENUM_OCTAVE_TYPE_15MA:
        return kGlyphOctave15ma;
    case ENUM_OCTAVE_TYPE_15MB:
        return kGlyphOctave15mb;
    default:
        return kGlyphNone;
    }
}

std::int32_t jazzBendGlyph(std::int32_t bendType)
{
    switch (bendType) {
    case ENUM_JAZZ_BEND_TYPE_DOIT:
        return kGlyphDoit;
    case ENUM_JAZZ_BEND_TYPE_SHORT_FALL:
        return kGlyphShortFall;
    case ENUM_JAZZ_BEND_TYPE_LONG_FALL:
        return kGlyphLongFall;
    case ENUM_JAZZ_BEND_TYPE_RIP:
        return kGlyphRip;
    case ENUM_JAZZ_BEND_TYPE_SHAKE:
        return kGlyphShake;
    case ENUM_JAZZ_BEND_TYPE_SCOOP:
        return kGlyphScoop;
    default:
        return kGlyphNone;
    }
}

bool isJazzBendBeforeNote(std::int32_t bendType)
{
    // Unknown bend types answer false, the same as the bends that do not precede the note.
    return bendType == ENUM_JAZZ_BEND_TYPE_RIP || bendType == ENUM_JAZZ_BEND_TYPE_SCOOP;
}

// Replaces the contents of glyphs; a count below 1 leaves it empty.
void flagGlyphs(std::int32_t count, bool stemUp, std::vector<std::int32_t>& glyphs)
{
    glyphs.clear();
    if (count < 1)
        return;
    if (count == 1) {
        glyphs.push_back(stemUp ? kGlyphFlagSingleUp : kGlyphFlagSingleDown);
        return;
    }
    glyphs.push_back(stemUp ? kGlyphFlagDoubleUp : kGlyphFlagDoubleDown);
    // One double-flag glyph covers the first two flags and each further flag adds one glyph: 4
    // flags give the double and two more. Counts below 2 have returned already, so count - 2
    // cannot be negative before the cast.
    glyphs.insert(glyphs.end(), static_cast<std::size_t>(count - 2),
                  stemUp ? kGlyphFlagAnotherUp : kGlyphFlagAnotherDown);
}

// ---- stacking levels and layout numbers

std::uint32_t defaultObjectLevel(std::int32_t kind)
{
    if (kind < 0 || kind >= static_cast<std::int32_t>(kObjectKindCount))
        return kDefaultObjectLevel;
    return kObjectLevels[kind];
}

bool isLyricBandLevel(std::uint32_t level)
{
    return (level >= kLyricBandFirst && level <= kLyricBandLast) || level == kLyricBandExtra;
}

// Picks a table entry by the largest power-of-two fraction that fits, so 0.375 uses index 2, just
// as 0.25 does. Anything below 0.0625 uses index 5, and exactly 0 takes no space whatever the
// table holds.
float durationSpacing(float fraction, std::span<const float> table)
{
    if (fraction == 0.0f)
        return 0.0f;
    std::size_t index = 5;
    if (fraction >= 1.0f)
        index = 0;
    else if (fraction >= 0.5f)
        index = 1;
    else if (fraction >= 0.25f)
        index = 2;
    else if (fraction >= 0.125f)
        index = 3;
    else if (fraction >= 0.0625f)
        index = 4;
    // The table may have fewer than six entries; only the indexes it lacks fall back.
    return table.size() > index ? table[index] : kShortSpacing;
}

// Looks up a rise by interval size, then caps it by span: at most 1, 3 and 5 for spans 1, 2 and 3,
// with no cap for other spans. Interval -4 over span 2 has magnitude 4, rise 5, capped to 3. The
// result carries no sign, so the direction is left to the caller.
std::int32_t beamRise(std::int32_t interval, std::int32_t span)
{
    // By the interval's magnitude 0..6; 7 and more rise 7.
    static constexpr std::int32_t kRiseByInterval[] = {0, 1, 2, 4, 5, 6, 6};
    // Widened to 64 bits first, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(interval));
    std::int32_t rise = magnitude < 7 ? kRiseByInterval[magnitude] : 7;
    switch (span) {
    case 1:
        return rise != 0 ? 1 : 0;
    case 2:
        return rise < 3 ? rise : 3;
    case 3:
        return rise < 5 ? rise : 5;
    default:
        return rise;
    }
}

std::int32_t flagCountForDuration(Score_dur duration)
{
    // duration is a by-value copy, so neither step reaches the caller's value. Both have to come
    // before the switch, which matches m_divis exactly.
    stripTupletFactor(duration);
    reduceDuration(duration);
    switch (duration.m_divis) {
    case 8:
        return 1;
    case 16:
        return 2;
    case 32:
        return 3;
    case 64:
        return 4;
    case 128:
        return 5;
    default:
        return 0;
    }
}

// ---- name tables

ustring dynamicText(std::int32_t dynamic)
{
    const std::string narrow = dynamicTextNarrow(dynamic);
    // Widens character by character, which is correct only while the table's texts are plain
    // ASCII.
    return ustring(narrow.begin(), narrow.end());
}

std::string dynamicTextNarrow(std::int32_t dynamic)
{
    if (dynamic < ENUM_DYNAMIC_PPPPP || dynamic > ENUM_DYNAMIC_FFFFF)
        return "?";
    return kDynamicTexts[dynamic - ENUM_DYNAMIC_PPPPP];
}

std::int32_t dynamicFromText(ustring_view text)
{
    for (std::size_t i = 0; i < kDynamicTextCount; ++i) {
        const std::string_view candidate = kDynamicTexts[i];
        // The sizes are compared first, so std::equal never reads past text and "p" cannot match
        // the start of a longer mark. Matching is exact, including case.
        if (text.size() == candidate.size() && std::equal(candidate.begin(), candidate.end(), text.begin()))
            return ENUM_DYNAMIC_PPPPP + static_cast<std::int32_t>(i);
    }
    return ENUM_DYNAMIC_NONE;
}

std::int32_t noteSymbolFromText(ustring_view text)
{
    static constexpr std::u16string_view kSymbols[] = {u"x", u"triangle", u"slashed", u"circle x", u"diamond"};
    for (std::size_t i = 0; i < std::size(kSymbols); ++i) {
        // Results are 1-based, leaving 0 for no match: "triangle" gives 2.
        if (text == kSymbols[i])
            return static_cast<std::int32_t>(i) + 1;
    }
    return 0;
}

ustring octaveMarkText(std::int32_t octaves, std::int32_t direction)
{
    static constexpr const char16_t* kUp[] = {u"8va", u"15ma", u"22ma", u"29ma"};
    static constexpr const char16_t* kDown[] = {u"8vb", u"15vb", u"22vb", u"29vb"};
    constexpr std::int32_t kUpward = 2, kDownward = 3;
    // Only the low byte holds the count: 0x0102 reads as 2, which with direction 3 gives "15vb".
    // Counts outside 1..4 give an empty text.
    const std::int32_t count = octaves & 0xFF;
    if (count < 1 || count > 4 || (direction != kUpward && direction != kDownward))
        return ustring();
    return translate(direction == kUpward ? kUp[count - 1] : kDown[count - 1], kTablesCatalogue);
}

// Greedy: each row is used as often as its value fits before the next is tried. The rows therefore
// have to run from the largest value down, with positive values, since a value of 0 would never
// end the inner loop. Zero and negative n give an empty text.
ustring romanNumeral(std::int32_t n)
{
    ustring text;
    for (const Score_roman_row& row : kRomanRows) {
        while (n >= row.m_value) {
            text += row.m_symbol;
            n -= row.m_value;
        }
    }
    return text;
}

std::uint8_t noteheadShapeFromName(ustring_view name)
{
    static constexpr const char16_t* kNames[] = {u"x", u"triangle", u"slashed", u"circle x", u"diamond"};
    for (std::uint8_t i = 0; i < std::size(kNames); ++i) {
        // The names have to stay in the order of the shape constants, which count up from
        // kNoteheadShapeX.
        if (name == kNames[i])
            return static_cast<std::uint8_t>(kNoteheadShapeX + i);
    }
    return kNoteheadShapeNone;
}

std::string noteheadShapeName(std::int32_t shape)
{
    static constexpr const char* kNames[] = {"none", "x", "triangle", "slashed", "circle x", "diamond"};
    if (shape < 0 || shape >= static_cast<std::int32_t>(std::size(kNames)))
        return "?";
    // Here the list starts with "none", so the shape is the index itself, without the offset
    // noteheadShapeFromName adds.
    return kNames[shape];
}

ustring fingeringText(std::int32_t fingering)
{
    switch (fingering) {
    // A known code with nothing to show, as opposed to the "?" of an unknown one.
    case -3:
        return ustring();
    case -2:
        return u"T";
    case -1:
        return u"X";
    case 0:
        return u"O";
    case 1:
    case 2:
    case 3:
    case 4:
        // Builds the single digit from its code: 3 gives '0' + 3, the character "3".
        return ustring(1, static_cast<char16_t>(u'0' + fingering));
    default:
        return u"?";
    }
}

ustring glissandoText(std::int32_t glissType)
{
    switch (glissType) {
    case ENUM_GLISS_TYPE_GLISS:
        return u"gliss.";
    case ENUM_GLISS_TYPE_PORTAMENTO:
        return u"port.";
    default:
        return ustring();
    }
}

namespace {

// The technique that marks the closing row of kTechniqueRows. The search stops before comparing
// that row, so looking up ENUM_GUITAR_TECHNIQUE_NONE finds nothing and gets the callers' defaults.
constexpr std::int32_t kTechniqueTableEnd = ENUM_GUITAR_TECHNIQUE_NONE;

const Score_technique_row* findTechnique(std::int32_t technique)
{
    for (const Score_technique_row* row = kTechniqueRows; row->m_technique != kTechniqueTableEnd; ++row) {
        if (row->m_technique == technique)
            return row;
    }
    return nullptr;
}

}  // namespace

ustring techniqueText(std::int32_t technique)
{
    const Score_technique_row* row = findTechnique(technique);
    return row != nullptr ? ustring(row->m_mark_text) : ustring(u"?");
}

std::int32_t techniqueStyleId(std::int32_t technique)
{
    const Score_technique_row* row = findTechnique(technique);
    // A technique without a row still gets a usable style, the general one for guitar techniques.
    return row != nullptr ? row->m_style_id : ENUM_STYLE_ID_GUITAR_TECHNIQUES;
}

std::int32_t techniqueLevelOffset(std::int32_t technique)
{
    const Score_technique_row* row = findTechnique(technique);
    return row != nullptr ? row->m_level_offset : 0;
}

// On false, fileName keeps whatever the caller had in it.
bool glyphsetFileName(std::int32_t glyphset, ustring& fileName)
{
    switch (glyphset) {
    case ENUM_GLYPHSET_ID_DEFAULT:
    case ENUM_GLYPHSET_ID_DIDOD:
        fileName = u"QelDidod.tpk";
        return true;
    case ENUM_GLYPHSET_ID_JAZZ:
        fileName = u"QelJazz.tpk";
        return true;
    default:
        return false;
    }
}

ustring performanceCommandName(std::int32_t command)
{
    // A row with a null name ends the table, so no row before the end may lack one.
    for (const Score_command_name_row* row = kPerformanceCommandNames; row->m_name != nullptr; ++row) {
        if (row->m_command == command)
            return translate(row->m_name, kTablesCatalogue);
    }
    return ustring();
}

// ---- tuplets and bends

std::uint32_t tupletNormalCount(std::uint32_t actual)
{
    // Counts are tried downwards from actual - 1 to actual - actual / 2, then
    // upwards from actual + 1 to 3 actual; the first n for which actual / n,
    // as a double, equals a table ratio wins. Fractions of 32-bit terms give
    // equal doubles only when they are equal, so n is actual / p * q for a
    // ratio p/q with p dividing actual: found directly, since a count read
    // from a file may be far too large to walk.
    const std::uint64_t a = actual;
    // 0 means that no ratio has fitted yet; a real candidate is at least lowest, which is above 0
    // here.
    std::uint64_t best = 0;
    if (a > 1) {
        // The lower end of the downward range: 7 gives 7 - 3 = 4, so 4..6 are allowed.
        const std::uint64_t lowest = a - a / 2;
        for (const Score_ratio_row& ratio : kTupletRatios) {
            if (a % ratio.m_actual != 0)
                continue;
            // The division leaves no remainder after the check above, and 64 bits keep the product
            // from wrapping. For 6, a 3:2 row gives 6 / 3 * 2 = 4, which lies within 3..5.
            const std::uint64_t n = a / ratio.m_actual * ratio.m_normal;
            // The largest candidate wins whatever the row order, as it is the one a downward walk
            // from actual - 1 would meet first.
            if (n >= lowest && n < a && n > best)
                best = n;
        }
        if (best != 0)
            return static_cast<std::uint32_t>(best);
    }
    if (a > 0) {
        std::uint64_t first = 0;
        for (const Score_ratio_row& ratio : kTupletRatios) {
            if (a % ratio.m_actual != 0)
                continue;
            const std::uint64_t n = a / ratio.m_actual * ratio.m_normal;
            // Upwards the smallest candidate wins, again the first a walk would meet; first == 0
            // marks that none is held yet.
            if (n > a && n <= 3 * a && (first == 0 || n < first))
                first = n;
        }
        if (first != 0)
            return static_cast<std::uint32_t>(first);
    }
    // Fallback when no ratio fits. Half is rounded up and used if even; otherwise twice that half
    // less 2 is taken: 15 gives 8, while 13 gives 7, which is odd, and so 12. An actual count of 0
    // comes straight here and answers 0.
    const std::uint64_t half = (a + 1) / 2;
    return static_cast<std::uint32_t>(half % 2 == 0 ? half : 2 * half - 2);
}

// Appends one entry per segment to each of the three vectors, so entries at the same index belong
// together as long as the vectors had equal lengths before the call. An unknown kind appends
// nothing.
void makeBendShape(std::int32_t kind, double duration, std::vector<std::uint8_t>& segmentKinds,
                   std::vector<std::int8_t>& targets, std::vector<double>& endTimes)
{
    // A negative m_kind ends the table, so a negative kind never matches.
    for (const Score_bend_row* row = kBendRows; row->m_kind >= 0; ++row) {
        if (row->m_kind != kind)
            continue;
        for (std::size_t i = 0; i < row->m_segment_count; ++i) {
            const Score_bend_segment& segment = row->m_segments[i];
            segmentKinds.push_back(segment.m_kind);
            targets.push_back(segment.m_target);
            // A zero factor gives exactly 0.0 without multiplying, which would yield NaN for an
            // infinite duration. Otherwise the end time is a share of the duration: 2.0 with
            // factor 0.5 ends at 1.0.
            endTimes.push_back(segment.m_time_factor == 0.0 ? 0.0 : duration * segment.m_time_factor);
        }
        return;
    }
}
