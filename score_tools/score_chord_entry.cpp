/*
 * Translates between the button presses of chord entry and a chord record, and generates the text
 * shown after a chord's root. Going from presses to a record takes two passes, since accidentals
 * apply to letters wherever they stand in the list; extensions are settled at the end by counting
 * presses. The way back picks the button that best matches the flavor together with its seventh,
 * then lists the options, extensions, bass and diagram choice. Two tables indexed by action number
 * drive the first direction, and their order must follow the numbering of the buttons. The text
 * functions read only the record and do not touch its stored label.
 */
#include "score_tools/score_chord_entry.h"

#include "score/values/key_spelling.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace {

constexpr std::int32_t kLetterActions = 7;

// What a flavor button sets; 0 leaves the display options, 0 adds no extension.
struct Flavor_action {
    std::int32_t m_flavor;
    std::int32_t m_options;
    std::int32_t m_implied_extension;
};

// Actions 786..807 in order.
constexpr Flavor_action kFlavorActions[] = {
    {kChordFlavorNone, 0, 0},
    {kChordFlavorMaj, 0, 0},
    {kChordFlavorMin, 0, 0},
    {kChordFlavorMin, kChordOptionsSymbol, 0},
    {kChordFlavorAug, 0, 0},
    {kChordFlavorDim, 0, 0},
    {kChordFlavorHdim, 0, 0},
    {kChordFlavorSus4, 0, 0},
    {kChordFlavorSus4, kChordOptionsMinimal, 0},
    {kChordFlavorSus2, 0, 0},
    {kChordFlavorAlt, 0, 0},
    {kChordFlavorFifth, 0, 0},
    {kChordFlavorMaj, 0, kChordExtMaj7},
    {kChordFlavorMaj, kChordOptionsMinimal, kChordExtMaj7},
    {kChordFlavorMin, 0, kChordExt7},
    {kChordFlavorMin, kChordOptionsSymbol, kChordExt7},
    {kChordFlavorMaj, 0, kChordExt7},
    {kChordFlavorMin, 0, kChordExtMaj7},
    {kChordFlavorSus4, 0, kChordExt7},
    {kChordFlavorSus2, 0, kChordExt7},
    {kChordFlavorDim, 0, kChordExt7},
    {kChordFlavorAug, 0, kChordExt7},
};
// The table is indexed by action minus kChordActionFlavorFirst, so a missing or surplus row would
// shift meanings or read past the end. The check catches a wrong count, not a wrong order.
static_assert(std::size(kFlavorActions) == kChordActionFlavorLast - kChordActionFlavorFirst + 1);

struct Extension_action {
    // The code added to the record; kChordExtMaj7 has two rows that differ only in display option.
    std::int32_t m_extension;
    std::int32_t m_options;  // 0: unchanged
};

// Actions 808..825 in order.
constexpr Extension_action kExtensionActions[] = {
    {kChordExt2, 0},
    {kChordExtFlat5, 0},
    {kChordExtSharp5, 0},
    {kChordExt6, 0},
    {kChordExt7, 0},
    {kChordExtMaj7, kChordOptionsDefault},
    {kChordExtMaj7, kChordOptionsSymbol},
    {kChordExt9, 0},
    {kChordExtFlat9, 0},
    {kChordExtSharp9, 0},
    {kChordExt11, 0},
    {kChordExtSharp11, 0},
    {kChordExtFlat13, 0},
    {kChordExt13, 0},
    {kChordExtAdd9, 0},
    {kChordExtMaj9, kChordOptionsSymbol},
    {kChordExtAdd11, 0},
    {kChordExtAdd13, 0},
};
// Same guard as for the flavors: row i belongs to action 808 + i, and extensionAction relies on
// this in reverse.
static_assert(std::size(kExtensionActions) == kChordActionExtensionLast - kChordActionExtensionFirst + 1);

// The order chordExtensionsText walks.
constexpr std::int32_t kExtensionTextOrder[] = {
    kChordExt7,       kChordExtMaj7,  kChordExt6,      kChordExt2,    kChordExtFlat5, kChordExtSharp5,
    kChordExt9,       kChordExtFlat9, kChordExtSharp9, kChordExtAdd9, kChordExtMaj9,  kChordExt11,
    kChordExtSharp11, kChordExtAdd11, kChordExtFlat13, kChordExt13,   kChordExtAdd13,
};

constexpr char16_t kDegreeSign = u'\u00B0';
constexpr char16_t kSlashedO = u'\u00F8';
constexpr char16_t kTriangle = u'\u0394';

// Spelled note name of a letter action's letter (0..6) under the toggles.
std::int32_t letterCode(std::int32_t letter, bool flat, bool sharp)
{
    // Note names take three codes per letter, flat, natural and sharp, starting at 1 for C flat. E
    // is letter 2, so E natural is 8, E flat 7 and E sharp 9; B sharp ends the range at 21.
    const std::int32_t natural = letter * 3 + 2;
    if (flat)
        return natural - 1;
    if (sharp)
        return natural + 1;
    return natural;
}

bool contains(const std::vector<std::int32_t>& values, std::int32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The letter action of a note name, then its accidental action when it has one.
void appendNoteActions(std::vector<std::int32_t>& actions, std::int32_t code, std::int32_t firstLetter,
                       std::int32_t sharpAction, std::int32_t flatAction)
{
    // The letter may precede its accidental because chordRecordFromActions collects the
    // accidentals before it looks at letters.
    actions.push_back(firstLetter + noteNameLetterIndex(code));
    const std::int32_t alteration = noteNameAlteration(code);
    if (alteration < 0)
        actions.push_back(flatAction);
    else if (alteration > 0)
        actions.push_back(sharpAction);
}

// Finds the flavor button for a record, preferring one that also stands for the seventh it
// contains; 0 means there is none. The numbers are positions in kFlavorActions counted from 786,
// so a change to that table has to be repeated here.
std::int32_t flavorAction(const TChord_diagram& chord)
{
    const bool has7 = contains(chord.m_extensions, kChordExt7);
    const bool hasMaj7 = contains(chord.m_extensions, kChordExtMaj7);
    switch (chord.m_flavor) {
    case kChordFlavorNone:
        return 786;
    case kChordFlavorMaj:
        // A plain seventh is tested before the major one, so a chord holding both gets 802.
        if (has7)
            return 802;
        if (hasMaj7)
            return chord.m_options == kChordOptionsMinimal ? 799 : 798;
        return 787;
    // A minor chord with only a major seventh gets the plain minor button; its seventh is then
    // carried by the extension action alone.
    case kChordFlavorMin:
        if (has7)
            return chord.m_options == kChordOptionsSymbol ? 801 : 800;
        return chord.m_options == kChordOptionsSymbol ? 789 : 788;
    case kChordFlavorAug:
        return has7 ? 807 : 790;
    case kChordFlavorDim:
        return has7 ? 806 : 791;
    case kChordFlavorHdim:
        return 792;
    case kChordFlavorSus4:
        if (has7)
            return 804;
        return chord.m_options == kChordOptionsMinimal ? 794 : 793;
    case kChordFlavorSus2:
        return has7 ? 805 : 795;
    case kChordFlavorFifth:
        return 797;
    case kChordFlavorAlt:
        return 796;
    default:
        return 0;
    }
}

std::int32_t extensionAction(std::int32_t extension, std::int32_t options)
{
    // This code has two table rows, and the search below would stop at the first, so the display
    // option decides here.
    if (extension == kChordExtMaj7)
        return options == kChordOptionsSymbol ? 814 : 813;
    for (std::size_t i = 0; i < std::size(kExtensionActions); ++i) {
        // The row number gives the action: kChordExt9 is in row 7, hence 808 + 7 = 815.
        if (kExtensionActions[i].m_extension == extension)
            return kChordActionExtensionFirst + static_cast<std::int32_t>(i);
    }
    return 0;
}

// "add" extensions of a minor chord stand apart from the "m" unless the minus
// sign is shown.
void appendAdd(ustring& text, const TChord_diagram& chord, const char16_t* name)
{
    // With default options a minor add9 reads "m add9", but with the minus sign it reads "-add9".
    if (chord.m_flavor == kChordFlavorMin && chord.m_options != kChordOptionsSymbol)
        text += u' ';
    text += name;
}

void appendExtension(ustring& text, const TChord_diagram& chord, std::int32_t code)
{
    switch (code) {
    case kChordExt7:
        text += u"7";
        break;
    case kChordExtMaj7:
        // The slash separates the major seventh from what precedes it: a minor chord gives
        // "m/maj7", a major one just "maj7".
        if (chord.m_flavor != kChordFlavorMaj)
            text += u'/';
        switch (chord.m_options) {
        case kChordOptionsDefault:
            text += u"maj";
            break;
        case kChordOptionsSymbol:
            text += kTriangle;
            break;
        case kChordOptionsSmallcaps:
            text += u"MA";
            break;
        case kChordOptionsMinimal:
            text += u"M";
            break;
        // An unknown display option adds no prefix, leaving only the "7".
        default:
            break;
        }
        text += u"7";
        break;
    case kChordExt6:
        text += u"6";
        break;
    case kChordExt2:
        text += u"2";
        break;
    case kChordExtFlat5:
        text += u"b5";
        break;
    case kChordExtSharp5:
        text += u"#5";
        break;
    case kChordExt9:
        text += u"9";
        break;
    case kChordExtFlat9:
        text += u"b9";
        break;
    case kChordExtSharp9:
        text += u"#9";
        break;
    case kChordExtAdd9:
        appendAdd(text, chord, u"add9");
        break;
    case kChordExtMaj9:
        // The triangle is used here whatever the display option, unlike for the major seventh.
        text += kTriangle;
        text += u"9";
        break;
    case kChordExt11:
        text += u"11";
        break;
    case kChordExtSharp11:
        text += u"#11";
        break;
    case kChordExtAdd11:
        appendAdd(text, chord, u"add11");
        break;
    case kChordExtFlat13:
        text += u"b13";
        break;
    case kChordExt13:
        text += u"13";
        break;
    case kChordExtAdd13:
        appendAdd(text, chord, u"add13");
        break;
    default:
        break;
    }
}

}  // namespace

// Rebuilds the record from the whole list of presses and returns whether a diagram is wanted.
// Nothing of the old contents of chord survives, and neither the label nor the diagram strings are
// filled in.
bool chordRecordFromActions(TChord_diagram& chord, const std::vector<std::int32_t>& actions)
{
    chord = TChord_diagram();
    // A default record has C as its root, so this flag is what tells "no letter pressed yet" from
    // a real C; the first root letter clears it.
    chord.m_root_missing = true;

    // The toggles' final states apply to every letter of the list.
    bool rootSharp = false, rootFlat = false, bassSharp = false, bassFlat = false;
    // Each press flips its own accidental and clears the opposite one, so sharp and flat are never
    // on together. Sharp, flat, sharp ends as sharp; sharp, sharp ends as natural. Root and bass
    // are kept apart.
    for (std::int32_t action : actions) {
        if (action == kChordActionRootSharp) {
            rootSharp = !rootSharp;
            rootFlat = false;
        } else if (action == kChordActionRootFlat) {
            rootFlat = !rootFlat;
            rootSharp = false;
        } else if (action == kChordActionBassSharp) {
            bassSharp = !bassSharp;
            bassFlat = false;
        } else if (action == kChordActionBassFlat) {
            bassFlat = !bassFlat;
            bassSharp = false;
        }
    }

    bool wantDiagram = false;
    std::set<std::int32_t> implied;
    // The second pass runs in press order, so for root, flavor and display options the last press
    // wins.
    for (std::int32_t action : actions) {
        if (action >= kChordActionRootC && action < kChordActionRootC + kLetterActions) {
            chord.m_root = letterCode(action - kChordActionRootC, rootFlat, rootSharp);
            chord.m_root_missing = false;
        } else if (action >= kChordActionOptionsFirst && action < kChordActionFlavorFirst) {
            // Option codes count from 1, hence the added one; chordToActions subtracts it again.
            chord.m_options = action - kChordActionOptionsFirst + 1;
        } else if (action >= kChordActionFlavorFirst && action <= kChordActionFlavorLast) {
            const Flavor_action& f = kFlavorActions[action - kChordActionFlavorFirst];
            chord.m_flavor = f.m_flavor;
            if (f.m_options != 0)
                chord.m_options = f.m_options;
            // Implied extensions are kept apart from pressed ones, because the count below must
            // see only real presses of extension buttons.
            if (f.m_implied_extension != 0)
                implied.insert(f.m_implied_extension);
        } else if (action >= kChordActionExtensionFirst && action <= kChordActionExtensionLast) {
            const Extension_action& e = kExtensionActions[action - kChordActionExtensionFirst];
            // Repeats are stored on purpose: the count after the loop needs them.
            chord.m_extensions.push_back(e.m_extension);
            if (e.m_options != 0)
                chord.m_options = e.m_options;
        } else if (action >= kChordActionBassC && action < kChordActionBassC + kLetterActions) {
            const std::int32_t code = letterCode(action - kChordActionBassC, bassFlat, bassSharp);
            // Pressing the current bass note again removes it, while another note replaces it.
            // Both presses of a letter give the same code, since the accidentals are already
            // final. The unused m_over then falls back to the root known so far.
            if (chord.m_has_over && chord.m_over == code) {
                chord.m_has_over = false;
                chord.m_over = chord.m_root;
            } else {
                chord.m_over = code;
                chord.m_has_over = true;
            }
        } else if (action == kChordActionWithDiagram) {
            // Nothing sets this back to false, so one such action anywhere in the list is enough.
            wantDiagram = true;
        }
    }

    // A button pressed twice takes its extension away, also an implied one.
    std::map<std::int32_t, int> counts;
    // Counting goes by extension code, not by button, so the two major-seventh buttons count as
    // the same extension.
    for (std::int32_t e : chord.m_extensions)
        ++counts[e];
    std::set<std::int32_t> kept;
    for (const auto& [extension, count] : counts) {
        if (count == 1)
            kept.insert(extension);
    }
    for (std::int32_t e : implied) {
        // An implied extension stays if it was not pressed or was pressed once. Action 802 implies
        // the 7: with no press or one press of 812 the chord has a single 7, with two presses it
        // has none.
        const auto found = counts.find(e);
        if (found == counts.end() || found->second == 1)
            kept.insert(e);
    }
    // The set leaves the codes distinct and in ascending numeric order, not in press order: 7, 9,
    // 71.
    chord.m_extensions.assign(kept.begin(), kept.end());
    return wantDiagram;
}

// Removes the first occurrence only and does nothing when the extension is absent. The label is
// not regenerated.
void removeChordExtension(TChord_diagram& chord, std::int32_t extension)
{
    const auto found = std::find(chord.m_extensions.begin(), chord.m_extensions.end(), extension);
    if (found != chord.m_extensions.end())
        chord.m_extensions.erase(found);
}

// Replaces actions with a list of presses describing the chord. A seventh may be named twice, by
// the flavor button and by its own: C7 gives 802 and 812, which chordRecordFromActions merges into
// one 7.
void chordToActions(std::vector<std::int32_t>& actions, const TChord_diagram& chord)
{
    actions.clear();
    appendNoteActions(actions, chord.m_root, kChordActionRootC, kChordActionRootSharp, kChordActionRootFlat);
    if (const std::int32_t flavor = flavorAction(chord); flavor != 0)
        actions.push_back(flavor);
    // The range test keeps an unknown option from turning into the number of some unrelated
    // action.
    if (chord.m_options >= kChordOptionsDefault && chord.m_options <= kChordOptionsMinimal)
        actions.push_back(kChordActionOptionsFirst + chord.m_options - 1);
    for (std::int32_t e : chord.m_extensions) {
        if (const std::int32_t action = extensionAction(e, chord.m_options); action != 0)
            actions.push_back(action);
    }
    if (chord.m_has_over)
        appendNoteActions(actions, chord.m_over, kChordActionBassC, kChordActionBassSharp, kChordActionBassFlat);
    // Exactly one of the two diagram actions closes the list.
    actions.push_back(chord.m_diagram_strings.empty() ? kChordActionWithoutDiagram : kChordActionWithDiagram);
}

// Walks the fixed order rather than the record's own, so the text does not depend on how the
// extensions were entered, repeats appear once and unknown codes are skipped.
ustring chordExtensionsText(const TChord_diagram& chord)
{
    ustring text;
    int written = 0;
    for (std::int32_t code : kExtensionTextOrder) {
        if (!contains(chord.m_extensions, code))
            continue;
        // The first two extensions are separated by a space and later ones by commas: 7, flat 9
        // and 13 give "7 b9,13".
        if (written == 1)
            text += u' ';
        else if (written > 1)
            text += u',';
        ++written;
        appendExtension(text, chord, code);
    }
    return text;
}

// Joins the flavor sign, the extensions and the suspension, in that order. Major and no flavor add
// no sign, so a major chord without extensions gives an empty text.
ustring buildChordSuffix(const TChord_diagram& chord)
{
    std::set<std::int32_t> distinct(chord.m_extensions.begin(), chord.m_extensions.end());
    const std::int32_t options = chord.m_options;
    // With an unknown option the flavor sign is left out, but extensions and suspension are still
    // written.
    const bool knownOptions = options >= kChordOptionsDefault && options <= kChordOptionsMinimal;
    const bool smallcaps = options == kChordOptionsSmallcaps;

    ustring text;
    if (knownOptions) {
        switch (chord.m_flavor) {
        case kChordFlavorMin:
            text += options == kChordOptionsSymbol ? u"-" : smallcaps ? u"mi" : u"m";
            break;
        case kChordFlavorAug:
            text += smallcaps ? u"aug" : u"+";
            break;
        case kChordFlavorDim:
            if (smallcaps)
                text += u"dim";
            else
                text += kDegreeSign;
            break;
        case kChordFlavorHdim:
            if (smallcaps)
                text += u"hdim";
            else
                text += kSlashedO;
            // The slashed circle already says "seventh".
            distinct.erase(kChordExt7);
            break;
        case kChordFlavorFifth:
            text += u"5";
            // The space keeps the "5" of the flavor from running into the digits of an extension.
            if (!chord.m_extensions.empty())
                text += u' ';
            break;
        default:
            break;
        }
    }

    // Extensions go before the suspension, so a suspended seventh reads "7sus4" and not "sus47".
    text += chordExtensionsText(chord);

    const char16_t* suspension = nullptr;
    switch (chord.m_flavor) {
    case kChordFlavorSus4:
        // The symbol and minimal styles shorten this to "sus"; the second below keeps its digit in
        // every style, so the two stay distinct.
        suspension = options == kChordOptionsDefault || smallcaps ? u"sus4" : u"sus";
        break;
    case kChordFlavorSus2:
        suspension = u"sus2";
        break;
    case kChordFlavorAlt:
        suspension = u"alt";
        break;
    default:
        break;
    }
    if (suspension != nullptr) {
        // One extension joins directly, as in "7sus4"; with several, a space sets the suspension
        // apart, as in "7 9 sus4". Counting distinct codes matches the text, which shows a
        // repeated extension once.
        if (distinct.size() > 1)
            text += u' ';
        text += suspension;
    }
    return text;
}
