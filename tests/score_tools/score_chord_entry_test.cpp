/*
 * Checks the translation between chord records and the numbered button actions of chord entry, and
 * the text built from a record's flavor and extensions. One table turns actions into records, a
 * second turns records into actions, and a third test chains both directions and expects the same
 * record back. The suffix and extension tables then fix the exact spelling, blanks and commas
 * included. The failure messages reuse buildChordSuffix to name the record that went wrong.
 */
#include "score_tools/score_chord_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Root codes keep the spelling: natural letters lie three apart, as in C 2, E 8 and G 14, and an
// accidental moves the code by one. D is 5, so D flat is 4. Bass notes use the same codes.
constexpr std::int32_t kC = 2, kDFlat = 4, kE = 8, kFSharp = 12, kG = 14, kBFlat = 19;

// Serves failure messages only. Characters outside ASCII become '?', so the triangle in a major
// seventh suffix prints as "?7".
std::string narrow(const ustring& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Leaves label, bass, missing root flag and diagram strings at their defaults; tests that need
// them set them afterwards.
TChord_diagram chord(std::int32_t root, std::int32_t flavor, std::int32_t options, std::vector<std::int32_t> ext)
{
    TChord_diagram c;
    c.m_root = root;
    c.m_flavor = flavor;
    c.m_options = options;
    c.m_extensions = std::move(ext);
    return c;
}

TEST(ChordFromActions, BuildsTheRecordTheButtonsDescribe)
{
    struct Case {
        const char* what;
        std::vector<std::int32_t> actions;
        std::int32_t root;
        bool rootMissing;
        std::int32_t flavor;
        std::int32_t options;
        std::vector<std::int32_t> extensions;
        bool hasOver;
        // Expected to be 2 when there is no bass, so this value means something only together with
        // hasOver.
        std::int32_t over;
        bool wantsDiagram;
    };
    // Buttons act as toggles, and some flavor buttons bring an extension along. 802 implies the
    // seventh: one press of 812 leaves a single 7, and a second press removes it, implied or not.
    // Accidentals are kept apart for root and bass: in 776, 780, 827, 834 the 780 raises the root
    // to F sharp, 12, and the 834 lowers the bass from 5 to 4. Extensions end up in ascending
    // order however they were pressed, so 816 before 809 still gives 50 before 90.
    const Case cases[] = {
        {"sharp pressed twice is off", {773, 780, 780}, kC, false, kChordFlavorMaj, 1, {}, false, 2, false},
        {"flat", {774, 781}, kDFlat, false, kChordFlavorMaj, 1, {}, false, 2, false},
        {"the toggle applies to a letter before it",
         {781, 774},
         kDFlat,
         false,
         kChordFlavorMaj,
         1,
         {},
         false,
         2,
         false},
        {"no letter leaves the root missing", {788}, kC, true, kChordFlavorMin, 1, {}, false, 2, false},
        {"second bass press removes the bass", {773, 826, 826}, kC, false, kChordFlavorMaj, 1, {}, false, kC, false},
        {"bass with its own flat", {776, 780, 827, 834}, kFSharp, false, kChordFlavorMaj, 1, {}, true, 4, false},
        {"extension pressed twice is dropped", {773, 812, 812}, kC, false, kChordFlavorMaj, 1, {}, false, 2, false},
        {"implied and pressed seventh once", {773, 802, 812}, kC, false, kChordFlavorMaj, 1, {7}, false, 2, false},
        {"pressed twice also cancels the implied one",
         {773, 802, 812, 812},
         kC,
         false,
         kChordFlavorMaj,
         1,
         {},
         false,
         2,
         false},
        {"extensions sorted, display options from the flavor",
         {779, 781, 801, 816, 809},
         kBFlat,
         false,
         kChordFlavorMin,
         2,
         {7, 50, 90},
         false,
         2,
         false},
        {"triangle ninth sets the symbol options",
         {777, 823, 841},
         kG,
         false,
         kChordFlavorMaj,
         2,
         {93},
         false,
         2,
         true},
        {"unknown actions are ignored", {775, 100, 9999, 842}, kE, false, kChordFlavorMaj, 1, {}, false, 2, false},
    };
    for (const Case& c : cases) {
        TChord_diagram got;
        // The result tells whether a diagram was asked for with 841. The record's string list
        // stays empty even then, because looking up a shape needs a tuning, which this call does
        // not get.
        const bool wants = chordRecordFromActions(got, c.actions);
        EXPECT_EQ(got.m_root, c.root) << c.what;
        EXPECT_EQ(got.m_root_missing, c.rootMissing) << c.what;
        EXPECT_EQ(got.m_flavor, c.flavor) << c.what;
        EXPECT_EQ(got.m_options, c.options) << c.what;
        EXPECT_EQ(got.m_extensions, c.extensions) << c.what;
        EXPECT_EQ(got.m_has_over, c.hasOver) << c.what;
        EXPECT_EQ(got.m_over, c.over) << c.what;
        EXPECT_EQ(wants, c.wantsDiagram) << c.what;
        EXPECT_TRUE(got.m_diagram_strings.empty()) << c.what;
    }
}

// Actions come out in a fixed order: root letter, its accidental, flavor, display option,
// extensions, bass letter with its accidental, and last 841 or 842 for with or without a diagram.
// A missing root is listed as C, 773. The button chosen can depend on other fields: a major
// seventh is 813 under option 4 but 814 under option 2, and a plain minor is 788 while one with a
// seventh is 800.
TEST(ChordToActions, ListsTheButtonsOfTheRecord)
{
    struct Case {
        TChord_diagram chord;
        std::vector<std::int32_t> actions;
    };
    TChord_diagram missingRoot;
    missingRoot.m_root_missing = true;
    TChord_diagram slash = chord(kFSharp, kChordFlavorMin, 1, {7});
    slash.m_has_over = true;
    slash.m_over = kDFlat;
    TChord_diagram withDiagram = chord(kE, kChordFlavorMaj, 1, {});
    withDiagram.m_diagram_strings.push_back({1, 5200, 0, 0, 0});
    const Case cases[] = {
        {missingRoot, {773, 787, 782, 842}},
        {slash, {776, 780, 800, 782, 812, 827, 834, 842}},
        {chord(kBFlat, kChordFlavorMaj, 4, {71}), {779, 781, 799, 785, 813, 842}},
        {chord(kC, kChordFlavorMaj, 2, {71, 9}), {773, 798, 783, 814, 815, 842}},
        {chord(kC, kChordFlavorSus4, 4, {}), {773, 794, 785, 842}},
        {chord(kC, kChordFlavorHdim, 1, {7}), {773, 792, 782, 812, 842}},
        {withDiagram, {775, 787, 782, 841}},
    };
    for (const Case& c : cases) {
        // Filled beforehand to prove that chordToActions replaces the old content instead of
        // appending to it.
        std::vector<std::int32_t> got{1, 2, 3};
        chordToActions(got, c.chord);
        EXPECT_EQ(got, c.actions) << narrow(buildChordSuffix(c.chord));
    }
}

TEST(ChordToActions, ActionsReadBackAsTheSameRecord)
{
    TChord_diagram withBass = chord(kE, kChordFlavorMin, 1, {7, 90});
    withBass.m_has_over = true;
    withBass.m_over = kBFlat;
    // Extensions are listed in ascending order here because reading actions sorts them; another
    // order would not compare equal after the round trip.
    const TChord_diagram records[] = {
        chord(kC, kChordFlavorMaj, 1, {}),
        chord(kDFlat, kChordFlavorMin, 2, {7}),
        chord(kFSharp, kChordFlavorDim, 1, {7}),
        chord(kG, kChordFlavorSus4, 1, {7, 9}),
        chord(kBFlat, kChordFlavorMaj, 2, {71, 111}),
        chord(kE, kChordFlavorAug, 3, {7, 9, 13}),
        chord(kC, kChordFlavorFifth, 4, {}),
        chord(kG, kChordFlavorAlt, 1, {7, 91}),
        withBass,
    };
    for (const TChord_diagram& record : records) {
        std::vector<std::int32_t> actions;
        chordToActions(actions, record);
        TChord_diagram back;
        EXPECT_FALSE(chordRecordFromActions(back, actions));
        // Actions carry no label, so it is taken from the record to keep it out of the comparison.
        back.m_label = record.m_label;
        EXPECT_EQ(back, record) << narrow(buildChordSuffix(record));
    }
}

TEST(BuildChordSuffix, NamesFlavorExtensionsAndSuspension)
{
    struct Case {
        TChord_diagram chord;
        const char16_t* suffix;
    };
    // The display option picks the spelling of the same chord: a major seventh reads maj7, then
    // with a triangle, MA7 and M7 for options 1 to 4. Separators depend on what meets: minor with
    // a major seventh needs a slash, "m add9" has a blank that "-add9" lacks, and a suspension
    // moves behind the extensions, as in "7 9 sus4".
    const Case cases[] = {
        {chord(kC, kChordFlavorMin, 1, {7, 50}), u"m7 b5"},
        {chord(kC, kChordFlavorMaj, 2, {71}), u"\u03947"},
        {chord(kC, kChordFlavorMin, 1, {71}), u"m/maj7"},
        {chord(kC, kChordFlavorMin, 2, {71}), u"-/\u03947"},
        {chord(kC, kChordFlavorMaj, 1, {}), u""},
        {chord(kC, kChordFlavorMaj, 1, {71}), u"maj7"},
        {chord(kC, kChordFlavorMaj, 3, {71}), u"MA7"},
        {chord(kC, kChordFlavorMaj, 4, {71}), u"M7"},
        {chord(kC, kChordFlavorMin, 3, {}), u"mi"},
        {chord(kC, kChordFlavorAug, 1, {}), u"+"},
        {chord(kC, kChordFlavorAug, 3, {7}), u"aug7"},
        {chord(kC, kChordFlavorDim, 1, {7}), u"\u00B07"},
        {chord(kC, kChordFlavorDim, 3, {}), u"dim"},
        {chord(kC, kChordFlavorHdim, 1, {7}), u"\u00F87"},
        {chord(kC, kChordFlavorHdim, 3, {7}), u"hdim7"},
        {chord(kC, kChordFlavorFifth, 1, {}), u"5"},
        {chord(kC, kChordFlavorFifth, 1, {9}), u"5 9"},
        {chord(kC, kChordFlavorSus4, 1, {}), u"sus4"},
        {chord(kC, kChordFlavorSus4, 2, {7}), u"7sus"},
        {chord(kC, kChordFlavorSus4, 1, {7, 9}), u"7 9 sus4"},
        {chord(kC, kChordFlavorHdim, 1, {7, 9}), u"\u00F87 9"},
        {chord(kC, kChordFlavorSus2, 1, {}), u"sus2"},
        {chord(kC, kChordFlavorAlt, 1, {7}), u"7alt"},
        {chord(kC, kChordFlavorMin, 1, {92}), u"m add9"},
        {chord(kC, kChordFlavorMin, 2, {92}), u"-add9"},
        {chord(kC, kChordFlavorMaj, 1, {92}), u"add9"},
        {chord(kC, kChordFlavorMaj, 1, {6, 9}), u"6 9"},
        {chord(kC, kChordFlavorMin, 5, {7}), u"7"},
        {chord(kC, kChordFlavorMaj, 1, {93}), u"\u03949"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildChordSuffix(c.chord), ustring(c.suffix)) << narrow(c.suffix);
}

TEST(ChordExtensionsText, WalksTheFixedOrderWithBlankThenCommas)
{
    struct Case {
        std::vector<std::int32_t> extensions;
        const char16_t* text;
    };
    // Text follows a fixed order, not the order of the list: 9, 7, 13 becomes "7 9,13", with a
    // blank after the first name and commas after that. A repeated 11 is named once, and the codes
    // 1 and 200, which have no name, are skipped.
    const Case cases[] = {
        {{9, 7, 13}, u"7 9,13"},           {{}, u""},
        {{131, 112, 2}, u"2 add11,add13"}, {{51, 50, 91, 90, 130, 111}, u"b5 #5,b9,#9,#11,b13"},
        {{11, 11, 1, 200}, u"11"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chordExtensionsText(chord(kC, kChordFlavorMaj, 1, c.extensions)), ustring(c.text)) << narrow(c.text);
}

}  // namespace

TEST(RemoveChordExtension, TakesTheFirstOccurrenceOnly)
{
    struct Case {
        std::vector<std::int32_t> before;
        std::int32_t removed;
        std::vector<std::int32_t> after;
    };
    // With the major ninth at both ends only the front one goes, and the rest keep their order.
    // Removing an extension that is not there, even from an empty list, changes nothing.
    const Case cases[] = {
        {{kChordExt7, kChordExtMaj9}, kChordExtMaj9, {kChordExt7}},
        {{kChordExtMaj9, kChordExt7, kChordExtMaj9}, kChordExtMaj9, {kChordExt7, kChordExtMaj9}},
        {{kChordExt7}, kChordExtMaj9, {kChordExt7}},
        {{}, kChordExt7, {}},
    };
    for (const Case& c : cases) {
        TChord_diagram entered = chord(kC, kChordFlavorMaj, kChordOptionsDefault, c.before);
        removeChordExtension(entered, c.removed);
        EXPECT_EQ(entered.m_extensions, c.after);
    }
}
