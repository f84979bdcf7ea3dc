// Chord symbol actions: the entry chord built action by action, the
// selected chord symbol rebuilt in one undo step, and the entry chord
// applied onto it.
#include "score_tools/score_chord_diagram.h"
#include "tests/ui/actions/ui_action_support.h"
#include "ui/actions/ui_action_chords.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace action_test;

// Runs chord symbol actions by number and checks where they land. With nothing selected they edit
// the entry chord in the UI state and leave the undo history alone; with a chord symbol selected
// they rebuild that packet in one undo step. Chord_window sets up the second situation, and its
// performAndUndo compares the document after undo with a copy taken before the action. The chord
// applied last is also kept in the entry state as a packet, which some tests read back.
constexpr std::int32_t kRootC = 2;
// Root codes do not count semitones: C to D is two semitones but three codes, with D flat directly
// below D.
constexpr std::int32_t kRootDFlat = 4;
constexpr std::int32_t kRootD = 5;
constexpr std::int32_t kRootE = 8;
constexpr std::int32_t kRootG = 14;

Core_packet chordSymbol(const TChord_diagram& chord)
{
    Core_packet packet = placed(PACKET_CHORD_SYMBOL, 1, 4);
    writeChordSymbolPacket(packet, chord);
    return packet;
}

// Fields not passed in keep the defaults of TChord_diagram; tests set a bass, label or options
// afterwards. The order of the extensions matters, because results are compared as whole vectors.
TChord_diagram chordOf(std::int32_t root, std::int32_t flavor, std::vector<std::int32_t> extensions)
{
    TChord_diagram chord;
    chord.m_root = root;
    chord.m_flavor = flavor;
    chord.m_extensions = std::move(extensions);
    return chord;
}

// A window whose part holds one chord symbol, selected.
struct Chord_window : Window {
    // The base class builds the score first, so the body can already look up the symbol it is
    // going to select.
    explicit Chord_window(const TChord_diagram& symbol_chord)
        : Window(std::vector<std::vector<Core_packet>>{{chord(1, 1, {u"C4"}), chordSymbol(symbol_chord)}})
    {
        Score_selection target;
        target.m_sel_type = 1;
        target.m_part_id = 1;
        target.m_staff_num = 1;
        target.m_data_staff_num = 1;
        target.m_score_obj_type = 5;
        target.m_from_pos = Score_pos(1, 0, 1, 0);
        // The number is read from the finished document, so the selection names the packet that is
        // really in the part.
        symbol().getUInt32(PROP_SCORE_OBJNUM, target.m_packet_objnum);
        state.addSelectedObject(target);
    }

    // Looks the packet up on each call. An action may replace it, so use this again after perform
    // and do not hold on to the reference.
    const Core_packet& symbol() { return packetOf(part(), PACKET_CHORD_SYMBOL); }

    TChord_diagram read()
    {
        TChord_diagram chord;
        // Emptied first, so that extensions found in the result come from the packet.
        chord.m_extensions.clear();
        readChordSymbolFields(chord, symbol());
        return chord;
    }

    // The action on the selected symbol, checked, then undone.
    template <typename Check>
    void performAndUndo(std::uint32_t action, Check check)
    {
        // A full copy of the document; comparing it after undo catches side changes outside the
        // symbol as well.
        const Score_document before = *model;
        ASSERT_TRUE(perform(action));
        // Exactly one step is required, so the window must have no undo steps when this is called.
        // A failed ASSERT leaves this method without running the check.
        ASSERT_EQ(model->undoCount(), 1u);
        check();
        ASSERT_TRUE(model->undo());
        EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
    }
};

TEST(ChordActions, TheEntryChordIsBuiltActionByAction)
{
    // One empty measure and no selection, so the actions work on the entry chord.
    Window w(std::vector<std::vector<Core_packet>>(1));
    ASSERT_TRUE(w.perform(774));  // Chord D
    EXPECT_EQ(w.state.entry().chord().m_root, kRootD);
    // Builds on the action before it: the root goes from D, code 5, to D flat, code 4.
    ASSERT_TRUE(w.perform(781));  // Chord flat
    EXPECT_EQ(w.state.entry().chord().m_root, kRootDFlat);
    EXPECT_FALSE(w.state.entry().chord().m_root_missing);
    EXPECT_EQ(w.state.modes().mode(), kModeChordSymbol);
    EXPECT_TRUE(w.changes.has(UI_change::instrument_panels));
    std::uint16_t root = 0;
    w.state.entry().lastAppliedChord().getEnumCode(PROP_CHORD_ROOT, root);
    EXPECT_EQ(root, kRootDFlat);
    EXPECT_EQ(w.model->undoCount(), 0u);
}

TEST(ChordActions, ExtensionsReplaceTheirRivals)
{
    // Action 815 on 7, b9 and add9 removes both other ninths and keeps the 7. Action 816 replaces
    // a plain 9 but keeps #9 under the maj and alt flavors, while under min #9 goes too. A kept #9
    // comes after the new b9 in the list, although it was there first.
    const struct {
        const char* what;
        std::int32_t flavor;
        std::vector<std::int32_t> before;
        std::uint32_t action;
        std::vector<std::int32_t> after;
    } cases[] = {
        {"ext 9 over b9 and add9",
         kChordFlavorNone,
         {kChordExt7, kChordExtFlat9, kChordExtAdd9},
         815,
         {kChordExt7, kChordExt9}},
        {"f9 keeps #9 on maj", kChordFlavorMaj, {kChordExt9, kChordExtSharp9}, 816, {kChordExtFlat9, kChordExtSharp9}},
        {"f9 keeps #9 on alt", kChordFlavorAlt, {kChordExtSharp9}, 816, {kChordExtFlat9, kChordExtSharp9}},
        {"f9 drops #9 on min", kChordFlavorMin, {kChordExtSharp9}, 816, {kChordExtFlat9}},
        {"s5 drops b5", kChordFlavorNone, {kChordExtFlat5}, 810, {kChordExtSharp5}},
    };
    // A new window for each case, so no extension or undo step carries over from the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_window w(chordOf(kRootC, c.flavor, c.before));
        w.performAndUndo(c.action, [&] {
            const TChord_diagram chord = w.read();
            EXPECT_EQ(chord.m_extensions, c.after);
            EXPECT_EQ(chord.m_flavor, c.flavor);
        });
    }
}

TEST(ChordActions, ACombinationResetsExtensionsAndOptions)
{
    // The start differs from min7 in flavor, extensions and options, so anything merged instead of
    // replaced would show.
    TChord_diagram start = chordOf(kRootC, kChordFlavorMaj, {kChordExt6, kChordExt9});
    start.m_options = kChordOptionsSmallcaps;
    Chord_window w(start);
    w.performAndUndo(800, [&] {  // Chord combo min7
        const TChord_diagram chord = w.read();
        EXPECT_EQ(chord.m_flavor, kChordFlavorMin);
        EXPECT_EQ(chord.m_extensions, std::vector<std::int32_t>{kChordExt7});
        EXPECT_EQ(chord.m_options, kChordOptionsDefault);
    });
}

TEST(ChordActions, ARootDropsTheBassAndTheLabelWithThem)
{
    TChord_diagram start = chordOf(kRootC, kChordFlavorMaj, {});
    start.m_has_over = true;
    start.m_over = kRootE;
    start.m_label = u"add bass";
    Chord_window w(start);
    // Both properties must be present at the start, or finding them absent later would prove
    // nothing.
    ASSERT_TRUE(w.symbol().hasProperty(PROP_CHORD_OVER));
    ASSERT_TRUE(w.symbol().hasProperty(PROP_CHORD_LABEL));
    // The object number has to survive the rebuild, because the selection refers to the symbol by
    // it.
    std::uint32_t objnum = 0;
    w.symbol().getUInt32(PROP_SCORE_OBJNUM, objnum);
    w.performAndUndo(777, [&] {  // Chord G
        EXPECT_EQ(w.read().m_root, kRootG);
        EXPECT_FALSE(w.symbol().hasProperty(PROP_CHORD_OVER));
        EXPECT_FALSE(w.symbol().hasProperty(PROP_CHORD_LABEL));
        std::uint32_t kept = 0;
        w.symbol().getUInt32(PROP_SCORE_OBJNUM, kept);
        EXPECT_EQ(kept, objnum);
        // The remembered chord carries no object number, so it is not tied to the symbol just
        // edited.
        EXPECT_FALSE(w.state.entry().lastAppliedChord().hasProperty(PROP_SCORE_OBJNUM));
        std::uint16_t root = 0;
        w.state.entry().lastAppliedChord().getEnumCode(PROP_CHORD_ROOT, root);
        EXPECT_EQ(root, kRootG);
    });
    // The entry chord was not the one edited.
    EXPECT_EQ(w.state.entry().chord().m_root, kRootC);
}

TEST(ChordActions, ChordFromRecentCopiesTheEntryChordOntoTheSelection)
{
    Chord_window w(chordOf(kRootC, kChordFlavorMaj, {}));
    w.state.entry().setChord(chordOf(kRootD, kChordFlavorMin, {kChordExt7}));
    // The bass is set through mutableChord, since chordOf takes no bass.
    w.state.entry().mutableChord().m_has_over = true;
    w.state.entry().mutableChord().m_over = kRootG;
    // Recorded before the action: the rebuilt symbol must stand at the same index in the part, not
    // merely somewhere in the measure.
    const std::uint32_t index = indexOf(w.part(), PACKET_CHORD_SYMBOL);
    std::uint32_t objnum = 0;
    w.symbol().getUInt32(PROP_SCORE_OBJNUM, objnum);
    w.performAndUndo(843, [&] {
        const TChord_diagram chord = w.read();
        EXPECT_EQ(chord.m_root, kRootD);
        EXPECT_EQ(chord.m_flavor, kChordFlavorMin);
        EXPECT_EQ(chord.m_extensions, std::vector<std::int32_t>{kChordExt7});
        EXPECT_TRUE(chord.m_has_over);
        EXPECT_EQ(chord.m_over, kRootG);
        EXPECT_EQ(indexOf(w.part(), PACKET_CHORD_SYMBOL), index);
        std::uint32_t kept = 0;
        w.symbol().getUInt32(PROP_SCORE_OBJNUM, kept);
        EXPECT_EQ(kept, objnum);
    });

    // With the entry chord alike there is nothing to change.
    Chord_window same(chordOf(kRootC, kChordFlavorMaj, {}));
    same.state.entry().setChord(chordOf(kRootC, kChordFlavorMaj, {}));
    // Applying an equal chord reports false, so no empty undo step is made.
    EXPECT_FALSE(same.perform(843));
    // Nothing selected: the entry chord becomes the one applied.
    Window none(std::vector<std::vector<Core_packet>>(1));
    EXPECT_TRUE(none.perform(843));
    EXPECT_EQ(none.state.modes().mode(), kModeChordSymbol);
    EXPECT_EQ(none.model->undoCount(), 0u);
}

TEST(ChordActions, ChordFromRecentOnANoteChangesNothing)
{
    // A selected note is not the same as no selection: here the action reports false, whereas with
    // nothing selected it succeeds on the entry chord.
    Window w({{chord(1, 1, {u"C4"})}});
    w.selectObject(PACKET_NOTES);
    EXPECT_FALSE(w.perform(843));
    EXPECT_EQ(w.model->undoCount(), 0u);
}

}  // namespace
