// Paste Lyrics through the dispatcher: syllables on the notes of the current
// voice, words, melismas, verses and a missing measure; one undo step. Align
// Chord Symbols on a laid-out score.
#include "score/document/score_layout_defaults.h"
#include "score/model/score_model_open.h"
#include "score/queries/score_part_queries.h"
#include "score_tools/score_chord_diagram.h"
#include "tests/ui/actions/ui_action_support.h"
#include "text/text_convert.h"
#include "ui/actions/ui_action_clip.h"
#include "ui/entry/ui_entry_reads.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace action_test;
using entry_reads::numberOr;

namespace {

constexpr std::uint32_t kPasteLyrics = 72;

// The part's lyrics as "text@count/divis v<verse>", with "-" after a
// syllable that continues its word and "_<n>" for a melisma.
std::vector<std::string> lyricsOf(Score_part& part)
{
    // The list keeps the order of the packets in the part, so the expected vectors check that
    // order as well as the contents.
    std::vector<std::string> out;
    Score_part_cursor cursor = part.cursor();
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        if (packet.type() != PACKET_LYRIC)
            continue;
        ustring text;
        packet.getString(PROP_LYRIC_TEXT, text);
        bool continues = false;
        packet.getBool(PROP_WORD_CONTINUES, continues);
        const Score_pos at = cursor.position();
        std::string line = toUtf8(text) + (continues ? "-" : "");
        const std::uint32_t melisma = numberOr(packet, PROP_MELISMA_COUNT, 0);
        if (melisma != 0)
            line += "_" + std::to_string(melisma);
        // The measure comes from the cursor, but the offset is read from the packet's own
        // properties and printed unreduced, with 0 for an absent number. A syllable held over two
        // notes at the start of measure 1 reads "oh_2@1:0/1 v1".
        line += "@" + std::to_string(at.m_marker) + ":" + std::to_string(numberOr(packet, PROP_SPECIFIC_COUNT, 0)) +
                "/" + std::to_string(numberOr(packet, PROP_SPECIFIC_DIVIS, 0)) + " v" +
                std::to_string(numberOr(packet, PROP_LYRIC_VERSE_NUM, 0));
        out.push_back(line);
    }
    return out;
}

// Four pitches fill a 4/4 measure, with notes at 0, 1/4, 1/2 and 3/4; the expected offsets in the
// tests below are counted from that.
std::vector<Core_packet> quarters(const std::vector<const char16_t*>& pitches)
{
    std::vector<Core_packet> out;
    for (const char16_t* pitch : pitches)
        out.push_back(chord(1, 4, {pitch}));
    return out;
}

Core_packet verseAt(std::uint32_t count, std::uint32_t divis, std::uint32_t verse, const char16_t* text)
{
    // Neither a word continuation nor a melisma is set, so lyricsOf prints such a lyric as plain
    // text, as in "old@1:0/1 v1".
    Core_packet packet = placed(PACKET_LYRIC, count, divis);
    packet.setString(PROP_LYRIC_TEXT, ustring(text));
    packet.setUInt32(PROP_LYRIC_VERSE_NUM, verse);
    return packet;
}

// Pastes text as the verse, checks, then undoes once back to the original.
void pasteAndUndo(Window& window, const char16_t* text, std::uint32_t verse, bool expected,
                  const std::vector<std::string>& lyrics, const char* what)
{
    // Taken before the text and verse are set. The undo counts below are absolute, so the window
    // must come in with no undo steps. The undo at the end leaves it that way, which lets one
    // window take several calls.
    const Score_document before = *window.model;
    window.state.entry().setPasteLyricsText(text);
    window.state.entry().setPasteLyricsVerse(verse);
    EXPECT_EQ(window.perform(kPasteLyrics), expected) << what;
    EXPECT_EQ(lyricsOf(window.part()), lyrics) << what;
    // A refused paste has no step to undo, so the check ends here. The lyrics were already
    // compared above, and an empty list there means that nothing was written.
    if (!expected) {
        EXPECT_EQ(window.model->undoCount(), 0u) << what;
        return;
    }
    ASSERT_EQ(window.model->undoCount(), 1u) << what;
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model)) << describeDifference(before, *window.model);
}

}  // namespace

TEST(UIActionClipLyrics, SyllablesFollowTheNotesOfTheVoice)
{
    // Each row gives the pasted text and the lyrics expected on six notes: four quarters in
    // measure 1 and two halves in measure 2.
    struct Case {
        const char* what;
        const char16_t* text;
        std::vector<std::string> lyrics;
    };
    // An underscore both lengthens the melisma and moves the next syllable, but the first one
    // moves nothing. With "oh _ _ my dear", "oh" gets a count of 2 and "my" lands at 1/2. With "oh
    // _ my", the count is 1 and "my" is still on the next note, at 1/4. Syllables run on across
    // the barline, and those left over after the last note are dropped without failing the paste.
    const Case cases[] = {
        {"two hyphenated words on four notes",
         u"sun-ny day-light",
         {"sun-@1:0/1 v1", "ny@1:1/4 v1", "day-@1:1/2 v1", "light@1:3/4 v1"}},
        {"two underscores: the next syllable two notes later",
         u"oh _ _ my dear",
         {"oh_2@1:0/1 v1", "my@1:1/2 v1", "dear@1:3/4 v1"}},
        {"one underscore: the next note, as with none", u"oh _ my", {"oh_1@1:0/1 v1", "my@1:1/4 v1"}},
        {"whitespace of every kind separates alike",
         u"  \tsun-\r\nny\n\n day",
         {"sun-@1:0/1 v1", "ny@1:1/4 v1", "day@1:1/2 v1"}},
        {"ten syllables on six notes: six placed",
         u"a b c d e f g h i j",
         {"a@1:0/1 v1", "b@1:1/4 v1", "c@1:1/2 v1", "d@1:3/4 v1", "e@2:0/1 v1", "f@2:1/2 v1"}},
    };
    for (const Case& c : cases) {
        // A new window for each row, so that no lyrics or undo steps carry over from the row
        // before.
        Window window({quarters({u"C4", u"D4", u"E4", u"F4"}), {chord(1, 2, {u"G4"}), chord(1, 2, {u"A4"})}});
        pasteAndUndo(window, c.text, 1, true, c.lyrics, c.what);
        // A paste that succeeds empties the entry text. This runs after the undo inside
        // pasteAndUndo, so it also shows that undoing does not bring the text back.
        EXPECT_TRUE(window.state.entry().pasteLyricsText().empty()) << c.what;
    }
}

TEST(UIActionClipLyrics, WhitespaceVariantsGiveTheSamePackets)
{
    std::vector<std::string> lists;
    // The hyphen touches both syllables, only the second, or only the first. In all three
    // spellings the first "la" must continue its word and "lo" must start a new one.
    for (const char16_t* text : {u"la-la lo", u"\t la -la\r\n\r\nlo  ", u"la- la\tlo"}) {
        Window window({quarters({u"C4", u"D4", u"E4", u"F4"})});
        window.state.entry().setPasteLyricsText(text);
        ASSERT_TRUE(window.perform(kPasteLyrics));
        std::string joined;
        for (const std::string& line : lyricsOf(window.part()))
            joined += line + ";";
        lists.push_back(joined);
    }
    // The first result is compared with a literal, so that three equal but wrong or empty results
    // cannot pass.
    EXPECT_EQ(lists[0], "la-@1:0/1 v1;la@1:1/4 v1;lo@1:1/2 v1;");
    EXPECT_EQ(lists[1], lists[0]);
    EXPECT_EQ(lists[2], lists[0]);
}

TEST(UIActionClipLyrics, AVerseReplacesItsOwnAndKeepsTheOthers)
{
    std::vector<Core_packet> measure = quarters({u"C4", u"D4", u"E4", u"F4"});
    // Both lyrics go behind the first note and in front of the second, at offset 0 like the note
    // they belong to. They differ only in verse number.
    measure.insert(measure.begin() + 1, verseAt(0, 1, 1, u"old"));
    measure.insert(measure.begin() + 2, verseAt(0, 1, 2, u"two"));
    Window window({measure});
    pasteAndUndo(window, u"new words", 1, true, {"new@1:0/1 v1", "two@1:0/1 v2", "words@1:1/4 v1"},
                 "verse 1 replaced, verse 2 kept");
    // The paste before was undone, so "old" is back in verse 1 here. Only the lyric of verse 2 at
    // this offset may change.
    pasteAndUndo(window, u"new", 2, true, {"old@1:0/1 v1", "new@1:0/1 v2"}, "verse 2 replaced");
}

TEST(UIActionClipLyrics, VoiceStaffAndStartFollowTheSelection)
{
    // Voice 2 holds two half notes; voice 1 four quarters.
    std::vector<Core_packet> measure = quarters({u"C5", u"D5", u"E5", u"F5"});
    // The last argument is the voice. These notes follow the four quarters in the list but begin
    // at offset 0 again.
    measure.push_back(chord(1, 2, {u"C4"}, 2));
    measure.push_back(chord(1, 2, {u"D4"}, 2));
    Window window({measure});
    window.state.entry().setVoices({2});
    // Three syllables for the two notes of voice 2: "one" at 0, "two" at 1/2, and "three" has no
    // note left. Had voice 1 been used, "two" would be at 1/4.
    window.state.entry().setPasteLyricsText(u"one two three");
    ASSERT_TRUE(window.perform(kPasteLyrics));
    EXPECT_EQ(lyricsOf(window.part()), (std::vector<std::string>{"one@1:0/1 v1", "two@1:1/2 v1"}));
    const Core_packet& first = packetOf(window.part(), PACKET_LYRIC, 0);
    // The lyric carries the number of the voice it was placed in; its staff is left unwritten.
    EXPECT_EQ(numberOr(first, PROP_VOICE, 0), 2u);
    EXPECT_FALSE(first.hasProperty(PROP_STAFF));

    // From the second note of voice 1, which writes no "Voice".
    Window second({measure});
    // The start lies on the second quarter, so "x" goes to 1/4 and the note at offset 0 gets
    // nothing.
    second.state.selection().setStart(Score_pos(1, 1, 4, 0));
    second.state.entry().setPasteLyricsText(u"x y");
    ASSERT_TRUE(second.perform(kPasteLyrics));
    EXPECT_EQ(lyricsOf(second.part()), (std::vector<std::string>{"x@1:1/4 v1", "y@1:1/2 v1"}));
    EXPECT_FALSE(packetOf(second.part(), PACKET_LYRIC, 0).hasProperty(PROP_VOICE));
}

TEST(UIActionClipLyrics, AMissingMeasureGetsItsMarkerPoint)
{
    // The score has two measures; the part's "Marker point" of measure 2
    // is taken out.
    Window window({quarters({u"C4", u"D4", u"E4", u"F4"})}, 2);
    std::size_t index = 0;
    // The marker point is removed only if the part has one; the assertion after the block makes
    // sure that it is gone in either case.
    if (indexOfMarker(window.part(), 2, index)) {
        // The list is edited directly and not through a delta, so the marker cache has to be
        // rebuilt by hand before indexOfMarker is asked again.
        Core_packet_list& list = window.part().packetList();
        Core_packet_node* node = list.firstNode();
        for (std::size_t i = 0; i < index; ++i)
            node = node->m_next;
        list.erase(node);
        window.part().rebuildMarkerCache();
    }
    ASSERT_FALSE(indexOfMarker(window.part(), 2, index));
    window.state.selection().setStart(Score_pos(2, 0, 1, 0));
    window.state.entry().setPasteLyricsText(u"la li");
    // Taken after the marker point was removed, so the undo must take away the marker point the
    // paste adds, not just the lyric.
    const Score_document before = *window.model;
    ASSERT_TRUE(window.perform(kPasteLyrics));
    // No note follows in the voice: the second syllable is dropped.
    EXPECT_EQ(lyricsOf(window.part()), (std::vector<std::string>{"la@2:0/1 v1"}));
    ASSERT_TRUE(indexOfMarker(window.part(), 2, index));
    // The lyric must come directly behind the new marker point, since that is what places it in
    // measure 2.
    EXPECT_EQ(window.part().packetList().packetAt(index + 1).type(), PACKET_LYRIC);
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model));
}

TEST(UIActionClipLyrics, NothingToPasteChangesNothing)
{
    struct Case {
        const char* what;
        const char16_t* text;
        std::int32_t part_id;
    };
    // The rows stop for different reasons: no text, text that holds no syllable, and a selected
    // part that is not in the score. In each the action must report false and add no undo step.
    const Case cases[] = {
        {"an empty text", u"", 1},
        {"separators only: no empty undo step", u" - _ \r\n", 1},
        {"a missing part", u"la", 7},
    };
    for (const Case& c : cases) {
        Window window({quarters({u"C4", u"D4"})});
        window.state.selection().setPartId(c.part_id);
        pasteAndUndo(window, c.text, 1, false, {}, c.what);
    }
}

namespace {

Core_packet chordSymbolAt(std::uint32_t count, std::uint32_t divis, std::optional<float> staff_distance)
{
    Core_packet packet(PACKET_CHORD_SYMBOL);
    makeDefaultChordPacket(packet);
    packet.setUInt32(PROP_SPECIFIC_COUNT, count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, divis);
    // Without a value the property stays unwritten, which staffDistances reports as -1.
    if (staff_distance)
        packet.setFloat(PROP_STAFF_DISTANCE, *staff_distance);
    return packet;
}

std::vector<float> staffDistances(const Score_part& part)
{
    std::vector<float> out;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        // A chord symbol whose distance cannot be read still gets an entry, so the positions in
        // the result keep matching the order of the symbols.
        float distance = -1.0f;
        if (node->m_packet.type() == PACKET_CHORD_SYMBOL)
            out.push_back(node->m_packet.getFloat(PROP_STAFF_DISTANCE, distance) == kPacketOk ? distance : -1.0f);
    }
    return out;
}

// Lays the window's score out in its own layout view and selects measure 1.
Score_layout& laidOut(Window& window)
{
    // The header packets and the layout are set up on the model directly, which adds no undo step:
    // the first test below still counts one step after a second call. The document packet is added
    // only to an empty header, so that it comes ahead of the layout control.
    Score_model& model = *window.model;
    if (model.headerPackets().count() == 0)
        model.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    Core_packet control(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(control, 1, true, false);
    model.headerPackets().pushBack(control);
    EXPECT_TRUE(model.rebuildLayouts());
    ustring error;
    EXPECT_TRUE(pasteupViewOnDumpSurface(model, 0, error)) << toUtf8(error);
    return *model.layoutAt(0);
}

}  // namespace

TEST(UIActionClipAlign, ChordSymbolsTakeTheHeightOfTheFurthest)
{
    std::vector<Core_packet> measure = quarters({u"C4", u"D4", u"E4", u"F4"});
    measure.push_back(chordSymbolAt(0, 1, 6.0f));
    measure.push_back(chordSymbolAt(1, 4, 6.0f));
    measure.push_back(chordSymbolAt(1, 2, 3.0f));
    Window window({measure, quarters({u"G4", u"A4", u"G4", u"A4"})});
    Score_layout& layout = laidOut(window);
    window.selectRange(1, 1);
    const Score_document before = *window.model;
    // The action is called directly because it needs the layout made by laidOut. The largest
    // distance in the range is 6, so only the third symbol changes, from 3 to 6.
    ASSERT_TRUE(performAction(*window.model, &layout, window.state, nullptr, 77));
    EXPECT_EQ(staffDistances(window.part()), (std::vector<float>{6.0f, 6.0f, 6.0f}));
    ASSERT_EQ(window.model->undoCount(), 1u);

    // Laid out again, every symbol stands at one height: nothing to do.
    Score_layout& again = laidOut(window);
    window.selectRange(1, 1);
    // With all three at 6 there is nothing to move: the action reports false and the undo count
    // stays at 1.
    EXPECT_FALSE(performAction(*window.model, &again, window.state, nullptr, 77));
    EXPECT_EQ(window.model->undoCount(), 1u);
    ASSERT_TRUE(window.model->undo());
    EXPECT_EQ(staffDistances(window.part()), (std::vector<float>{6.0f, 6.0f, 3.0f}));
}

// The 5 and 4 of measure 1 both become 5. The 9 in measure 2 is larger than either, yet it is
// neither moved nor taken as the height to align to.
TEST(UIActionClipAlign, OnlyTheSymbolsInsideTheSelectionMove)
{
    std::vector<Core_packet> first = quarters({u"C4", u"D4", u"E4", u"F4"});
    first.push_back(chordSymbolAt(0, 1, 5.0f));
    first.push_back(chordSymbolAt(1, 2, 4.0f));
    std::vector<Core_packet> second = quarters({u"G4", u"A4", u"G4", u"A4"});
    second.push_back(chordSymbolAt(0, 1, 9.0f));
    Window window({first, second});
    Score_layout& layout = laidOut(window);
    window.selectRange(1, 1);
    ASSERT_TRUE(performAction(*window.model, &layout, window.state, nullptr, 77));
    EXPECT_EQ(staffDistances(window.part()), (std::vector<float>{5.0f, 5.0f, 9.0f}));
}
