/*
 * Reads a typed chord name from left to right: root letter, accidental, then a suffix from which
 * the slash bass is cut before the rest is scanned. The scan eats tokens from the front of the
 * suffix, driven by two ordered tables, one for qualities and one for extensions, and each match
 * updates the chord record. Passes repeat until the suffix is empty or a pass takes nothing. The
 * order of the table rows decides how overlapping tokens are read, so it is part of the grammar.
 */
#include "score_tools/score_chord_text.h"

#include <cstddef>

namespace {

constexpr char16_t kDelta = u'\u0394';
constexpr char16_t kOSlash = u'\u00F8';
constexpr char16_t kFlatSign = u'\u266D';
constexpr char16_t kSharpSign = u'\u266F';

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Text made only of blanks gives an empty string, which the parser then treats as a missing root.
ustring trimmed(ustring_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return ustring(text.substr(begin, end - begin));
}

char16_t lowerAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// 0..6 for C..B in either case; -1 for anything else.
int letterIndex(char16_t c)
{
    switch (lowerAscii(c)) {
    case u'c':
        return 0;
    case u'd':
        return 1;
    case u'e':
        return 2;
    case u'f':
        return 3;
    case u'g':
        return 4;
    case u'a':
        return 5;
    case u'b':
        return 6;
    default:
        return -1;
    }
}

// Numbers the spelled notes by letter, three to a letter, so enharmonic notes stay apart: C sharp
// is 3 * 0 + 1 + 2 = 3 and D flat is 3 * 1 - 1 + 2 = 4. With alterations from -1 to 1 the range is
// 1 (C flat) to 21 (B sharp).
std::int32_t spelledIndex(int letter, int alteration)
{
    return 3 * letter + alteration + 2;
}

// With any_case only the text is lowered, not the token, so a token used that way must be written
// in lower case or it can't match.
bool startsWith(ustring_view text, ustring_view token, bool any_case)
{
    if (text.size() < token.size())
        return false;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char16_t c = any_case ? lowerAscii(text[i]) : text[i];
        if (c != token[i])
            return false;
    }
    return true;
}

// The root accidental as the name pattern allows it: "b", "#", the two signs,
// or "flat" / "sharp" with a capital first letter allowed and one blank in
// front. Returns the units it takes and the alteration.
std::size_t rootAccidental(ustring_view rest, int& alteration)
{
    alteration = 0;
    if (rest.empty())
        return 0;
    // An accidental right after the root wins over an altered extension: "Bb5" is B flat with
    // suffix "5", not B with a flat fifth.
    if (rest[0] == u'b' || rest[0] == kFlatSign) {
        alteration = -1;
        return 1;
    }
    if (rest[0] == u'#' || rest[0] == kSharpSign) {
        alteration = 1;
        return 1;
    }
    // The blank counts in the returned length only when a word follows it. " flat" returns 5,
    // while the blank in " minor" is left for the suffix.
    const std::size_t blank = rest[0] == u' ' ? 1 : 0;
    const ustring_view word = rest.substr(blank);
    if (word.size() >= 4 && (word[0] == u'F' || word[0] == u'f') && word.substr(1, 3) == u"lat") {
        alteration = -1;
        return blank + 4;
    }
    if (word.size() >= 5 && (word[0] == u'S' || word[0] == u's') && word.substr(1, 4) == u"harp") {
        alteration = 1;
        return blank + 5;
    }
    return 0;
}

// Zero also means that the character is no accidental; findBass relies on this to reject other
// trailing characters.
int bassAlteration(char16_t c)
{
    if (c == u'b' || c == kFlatSign)
        return -1;
    if (c == u'#' || c == kSharpSign)
        return 1;
    return 0;
}

// The last "/" followed by blanks, a letter and an optional accidental up to
// the end; npos when there is none. letter and alteration describe the bass.
std::size_t findBass(ustring_view suffix, int& letter, int& alteration)
{
    // Scanning from the end finds the last slash first. In "6/9" a digit follows the slash, and in
    // "7/add9" the letter a has three more characters after it, so neither is a bass and the slash
    // stays in the suffix. "m7/Bb" gives letter 6 and alteration -1.
    for (std::size_t at = suffix.size(); at-- > 0;) {
        if (suffix[at] != u'/')
            continue;
        std::size_t i = at + 1;
        while (i < suffix.size() && suffix[i] == u' ')
            ++i;
        if (i >= suffix.size() || letterIndex(suffix[i]) < 0)
            continue;
        const std::size_t left = suffix.size() - (i + 1);
        if (left == 0 || (left == 1 && bassAlteration(suffix[i + 1]) != 0)) {
            letter = letterIndex(suffix[i]);
            alteration = left == 1 ? bassAlteration(suffix[i + 1]) : 0;
            return at;
        }
    }
    return ustring_view::npos;
}

// Decides whether a step may replace a flavor that is already set. It governs the flavor alone:
// the token is eaten and its extension and options are applied in either case.
enum class Flavor_if : std::uint8_t { always, still_none };

struct Quality_step {
    const char16_t* token;
    bool any_case;
    std::int32_t extension;  // 0: none
    std::int32_t flavor;  // 0: unchanged
    Flavor_if when;
    std::int32_t options;  // 0: unchanged
};

// The quality steps, tried in this order while the flavor is still none.
const Quality_step kQualitySteps[] = {
    {u"\u03947", true, 71, kChordFlavorMaj, Flavor_if::always, kChordOptionsSymbol},
    {u"maj7", true, 71, kChordFlavorMaj, Flavor_if::still_none, 0},
    {u"M7", false, 71, kChordFlavorMaj, Flavor_if::still_none, kChordOptionsMinimal},
    {u"^7", true, 71, kChordFlavorMaj, Flavor_if::still_none, kChordOptionsSymbol},
    {u"major", true, 0, kChordFlavorMaj, Flavor_if::always, 0},
    {u"minor", true, 0, kChordFlavorMin, Flavor_if::always, 0},
    {u"halfdim", true, 0, kChordFlavorHdim, Flavor_if::always, 0},
    {u"half-dim", true, 0, kChordFlavorHdim, Flavor_if::always, 0},
    {u"Maj", false, 0, kChordFlavorMaj, Flavor_if::always, 0},
    {u"min", true, 0, kChordFlavorMin, Flavor_if::always, 0},
    {u"aug", true, 0, kChordFlavorAug, Flavor_if::always, 0},
    {u"dim", true, 0, kChordFlavorDim, Flavor_if::always, 0},
    {u"hdim", true, 0, kChordFlavorHdim, Flavor_if::always, kChordOptionsSmallcaps},
    {u"sus4", true, 0, kChordFlavorSus4, Flavor_if::always, 0},
    {u"sus2", true, 0, kChordFlavorSus2, Flavor_if::always, 0},
    {u"sus", true, 0, kChordFlavorSus4, Flavor_if::always, kChordOptionsMinimal},
    {u"alt", true, 0, kChordFlavorAlt, Flavor_if::always, 0},
    {u"ma", true, 0, kChordFlavorMaj, Flavor_if::always, kChordOptionsSmallcaps},
    {u"mi", true, 0, kChordFlavorMin, Flavor_if::always, kChordOptionsSmallcaps},
    {u"\u0394", false, 0, kChordFlavorMaj, Flavor_if::always, kChordOptionsSymbol},
    {u"M", false, 0, kChordFlavorMaj, Flavor_if::always, kChordOptionsMinimal},
    {u"m", false, 0, kChordFlavorMin, Flavor_if::always, kChordOptionsMinimal},
    {u"^", false, 0, kChordFlavorMaj, Flavor_if::always, kChordOptionsSymbol},
    {u"\u0394", true, 0, kChordFlavorMaj, Flavor_if::always, kChordOptionsSymbol},
    {u"-", false, 0, kChordFlavorMin, Flavor_if::always, kChordOptionsSymbol},
    {u"+", true, 0, kChordFlavorAug, Flavor_if::always, kChordOptionsSymbol},
    {u"o/", true, 0, kChordFlavorHdim, Flavor_if::always, kChordOptionsSymbol},
    {u"/o", true, 0, kChordFlavorHdim, Flavor_if::always, kChordOptionsSymbol},
    {u"%", true, 0, kChordFlavorHdim, Flavor_if::always, kChordOptionsSymbol},
    {u"\u00F8", true, 0, kChordFlavorHdim, Flavor_if::always, kChordOptionsSymbol},
    {u"o", true, 0, kChordFlavorDim, Flavor_if::always, kChordOptionsSymbol},
    {u"0", true, 0, kChordFlavorDim, Flavor_if::always, kChordOptionsSymbol},
};

// The extension steps, tried in this order in every pass.
const Quality_step kExtensionSteps[] = {
    {u"5", true, 0, kChordFlavorFifth, Flavor_if::always, 0},
    {u"7", true, 7, kChordFlavorMaj, Flavor_if::still_none, 0},
    {u"2", true, 2, 0, Flavor_if::always, 0},
    {u"-5", true, 50, 0, Flavor_if::always, 0},
    {u"b5", true, 50, 0, Flavor_if::always, 0},
    {u"+5", true, 51, 0, Flavor_if::always, 0},
    {u"#5", true, 51, 0, Flavor_if::always, 0},
    {u"6", true, 6, kChordFlavorMaj, Flavor_if::still_none, 0},
    {u"9", true, 9, 0, Flavor_if::always, 0},
    {u"b9", true, 90, 0, Flavor_if::always, 0},
    {u"+9", true, 91, 0, Flavor_if::always, 0},
    {u"#9", true, 91, 0, Flavor_if::always, 0},
    {u"11", true, 11, kChordFlavorMaj, Flavor_if::still_none, 0},
    {u"+11", true, 111, 0, Flavor_if::always, 0},
    {u"#11", true, 111, 0, Flavor_if::always, 0},
    {u"13", true, 13, kChordFlavorMaj, Flavor_if::still_none, 0},
    {u"b13", true, 130, 0, Flavor_if::always, 0},
    {u"add9", true, 92, 0, Flavor_if::always, 0},
    {u"add11", true, 112, 0, Flavor_if::always, 0},
    {u"add13", true, 131, 0, Flavor_if::always, 0},
};

// A match removes the token, so the next step in the same pass sees the text behind it. With "m7"
// the quality step "m" sets minor, then the extension step "7" adds 7 and leaves minor alone
// because it is still_none; a bare "7" sets major.
void applyStep(const Quality_step& step, ustring& suffix, TChord_diagram& chord)
{
    if (!startsWith(suffix, step.token, step.any_case))
        return;
    suffix.erase(0, std::char_traits<char16_t>::length(step.token));
    if (step.extension != 0)
        chord.m_extensions.push_back(step.extension);
    if (step.flavor != 0 && (step.when == Flavor_if::always || chord.m_flavor == kChordFlavorNone))
        chord.m_flavor = step.flavor;
    if (step.options != 0)
        chord.m_options = step.options;
}

}  // namespace

bool parseChordSymbol(ustring_view text, TChord_diagram& chord)
{
    const ustring name = trimmed(text);
    // On failure just m_root_missing is written; the other fields keep what the caller passed in.
    if (name.empty() || letterIndex(name[0]) < 0) {
        chord.m_root_missing = true;
        return false;
    }
    const int root_letter = letterIndex(name[0]);
    int root_alteration = 0;
    const std::size_t accidental = rootAccidental(ustring_view(name).substr(1), root_alteration);
    ustring suffix = name.substr(1 + accidental);

    int bass_letter = 0;
    int bass_alt = 0;
    const std::size_t slash = findBass(suffix, bass_letter, bass_alt);
    // Without a bass m_over isn't written, so m_has_over has to be checked before m_over is read.
    chord.m_has_over = slash != ustring::npos;
    if (chord.m_has_over) {
        suffix.erase(slash);
        chord.m_over = spelledIndex(bass_letter, bass_alt);
    }
    chord.m_root_missing = false;
    // "Bbmaj7#11/D" gives root 3 * 6 - 1 + 2 = 19 and bass 3 * 1 + 0 + 2 = 5. The label is
    // "maj7#11", and one pass reads it as major with extensions 71 and 111.
    chord.m_root = spelledIndex(root_letter, root_alteration);
    // The label is copied after the bass is cut off and before the scan starts to consume the
    // suffix.
    chord.m_label = suffix;

    chord.m_flavor = kChordFlavorNone;
    chord.m_options = kChordOptionsDefault;
    chord.m_extensions.clear();
    while (!suffix.empty()) {
        suffix = trimmed(suffix);
        // Separators are dropped one at a time and the pass restarts, so the no-progress test
        // below isn't reached for them. "6/9" reads 6, drops the slash, then reads 9.
        if (!suffix.empty() && (suffix[0] == u',' || suffix[0] == u'/' || suffix[0] == u'(' || suffix[0] == u')')) {
            suffix.erase(0, 1);
            continue;
        }
        const std::size_t before = suffix.size();
        if (chord.m_flavor == kChordFlavorNone) {
            // "madd9" and "Madd9" are "m" or "M" before "add9", not "ma"
            // before "dd9".
            const bool letter_then_add = suffix.size() > 1 && (suffix[0] == u'm' || suffix[0] == u'M') &&
                                         startsWith(ustring_view(suffix).substr(1), u"add", false);
            // The loop goes on after a match, so longer tokens need to stand before their own
            // prefixes: with "ma" ahead of "maj7", the rest "j7" would match nothing.
            for (const Quality_step& step : kQualitySteps) {
                // For "madd9" this lets through just the case-sensitive one-letter step "m", which
                // sets minor and leaves "add9" for extension 92. The flag is computed before the
                // loop and still holds after the letter is eaten.
                if (!letter_then_add || (step.token[0] == suffix[0] && step.token[1] == 0 && !step.any_case))
                    applyStep(step, suffix, chord);
            }
        } else {
            // A suspension after the seventh or ninth ("7sus4", "9sus") still
            // suspends the chord.
            for (const Quality_step& step : kQualitySteps)
                if (step.flavor == kChordFlavorSus4 || step.flavor == kChordFlavorSus2)
                    applyStep(step, suffix, chord);
        }
        // Running after the quality steps in the same pass lets the still_none rows see the
        // quality just found. Extensions are stored in the order typed.
        for (const Quality_step& step : kExtensionSteps)
            applyStep(step, suffix, chord);
        // Unknown text at the front ends the scan, even if known tokens follow it; without this
        // exit the loop would never finish.
        if (suffix.size() == before)
            break;
    }
    return true;
}
