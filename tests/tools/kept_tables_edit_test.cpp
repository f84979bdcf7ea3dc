// Edits laid out again from the rhythm tables a view keeps across them:
// after each edit, undo and redo every page draws as the edited score laid
// out from scratch does.
#include "core/core_property_ids.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pages_dump.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/records/pitch_list_packets.h"
#include "tests/score/model/score_delta_support.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"
#include "ui/screen/ui_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kept_tables {

using namespace delta_test;

namespace fs = std::filesystem;

// Every page as the text-dump surface draws it, and the pages' dump.
std::string drawnPages(Score_model& model, Score_layout& layout, const fs::path& dump)
{
    std::string out = dumpLayoutPages(layout);
    for (std::size_t i = 0; i < layout.m_pages.size(); ++i) {
        const Score_page& page = layout.m_pages[i];
        Canvas_resources resources;
        // Each page empties the same file and is read back before the next one. If the file can't
        // be opened the whole result is empty, the pages' dump included, which the test's check of
        // the opened score rejects.
        std::FILE* file = std::fopen(dump.c_str(), "w");
        if (file == nullptr)
            return {};
        {
            // The inner block ends the surface's life before fclose, since it draws to that file;
            // fclose then flushes the text that readBytes picks up.
            Canvas_output_tsk surface(&resources, file);
            surface.setScreenMode(false);
            drawPageArea(&model, layout, surface, i,
                         TRect{page.m_left, page.m_bottom, page.m_right - page.m_left, page.m_top - page.m_bottom});
            surface.releaseStyleRefs();
        }
        std::fclose(file);
        out += Temp_folder::readBytes(dump);
    }
    return out;
}

// Equal texts, or the first line where they part.
testing::AssertionResult sameDrawing(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const std::size_t line = expected.rfind('\n', at) == std::string::npos ? 0 : expected.rfind('\n', at) + 1;
    const auto lineAt = [line](const std::string& text) { return text.substr(line, text.find('\n', line) - line); };
    // The character is counted from the start of the whole text, not of the line: "ab\ncd" against
    // "ab\nce" is told as "cd" and "ce", character 4.
    return testing::AssertionFailure() << "drawn \"" << lineAt(actual) << "\" where a fresh layout draws \""
                                       << lineAt(expected) << "\" (character " << at << ")";
}

// The view laid out as far as it needs (from its kept systems and tables)
// and drawn.
std::string laidOutAndDrawn(Score_model& model, std::uint32_t view, const fs::path& dump)
{
    std::string drawn;
    ustring error;
    // The drawing is done inside the callback, on the layout handed to it. If the callback isn't
    // run, drawn stays empty; a failed EXPECT_TRUE marks the test without stopping it.
    EXPECT_TRUE(pasteupViewForPrint(model, view, error, [&](Canvas_output&, Score_layout& layout) {
        drawn = drawnPages(model, layout, dump);
    })) << toUtf8(error);
    return drawn;
}

// The same on a copy of the model whose view starts empty.
std::string freshlyDrawn(const Score_model& model, std::uint32_t view, const fs::path& dump)
{
    // Only the copy is emptied, so the model under test keeps its tables for the next step. The
    // rhythm tables must go along with pages and systems: with them left in, both sides of the
    // comparison could draw from the same outdated table and agree.
    Score_model fresh(model);
    fresh.layoutAt(view)->m_pages.clear();
    fresh.layoutAt(view)->m_systems.clear();
    fresh.layoutAt(view)->m_rhythm_cache.clear();
    return laidOutAndDrawn(fresh, view, dump);
}

// Where the n-th packet of the type sits in the list from the measure's
// "Marker point" on; the list's length when there is none.
std::uint32_t packetIndex(const Score_part& part, std::uint32_t marker, std::int32_t type, std::uint32_t nth)
{
    // The index counts from the start of the list, not from the marker. In the list marker 5,
    // clef, notes, notes, marker 6, a search for notes under marker 5 with nth 1 gives 3. A marker
    // of another value closes the range, so nth 2 finds nothing and gives the length, 5.
    const Core_packet_list& list = part.packetList();
    std::uint32_t index = 0;
    bool inside = false;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_MARKER_POINT) {
            std::uint32_t value = 0;
            inside = packet.getUInt32(PROP_MARKER, value) == kPacketOk && value == marker;
        } else if (inside && packet.type() == type && nth-- == 0) {
            return index;
        }
    }
    return index;
}

// The n-th "Marker point" of the part.
std::uint32_t nthMarker(const Score_part& part, std::size_t n)
{
    // n counts from 0 in the marker cache's own order. A part with too few markers gives 0, which
    // the test takes as not found.
    auto it = part.markerCache().begin();
    for (std::size_t i = 0; i < n && it != part.markerCache().end(); ++i)
        ++it;
    return it == part.markerCache().end() ? 0 : it->first;
}

// Its first note a half step up (a sharp where there was none), in one step
// that can be undone.
Core_packet_list sharpenedNote(const Score_part& part, std::uint32_t index)
{
    const Core_packet_node* node = part.packetList().firstNode();
    for (std::uint32_t i = 0; i < index; ++i)
        node = node->m_next;
    std::vector<Score_pitch> pitches;
    EXPECT_EQ(readPitchList(pitches, node->m_packet, PROP_PITCHES), kPacketOk);
    // The whole list is written back with one entry changed, so the other notes of a chord stay. A
    // chromat of 1 becomes 0 and any other value becomes 1, so the first pitch changes whatever it
    // had.
    if (!pitches.empty())
        pitches.front().m_chromat = static_cast<std::int8_t>(pitches.front().m_chromat == 1 ? 0 : 1);
    Core_packet change(PACKET_NOTES);
    EXPECT_EQ(writePitchList(pitches, change, PROP_PITCHES), kPacketOk);
    // The order matters: first the part, then the move to the packet, then the property set with
    // the packet that carries the new pitches right behind it.
    return packetListOf({control(PROP_DELTA_EDIT_PART, part.partId()), control(PROP_DELTA_MOVE, index),
                         control(PROP_DELTA_PROPSET, 1), change});
}

// The steps work on one model in turn, so each lays out from what the step before left in the
// view.
TEST(KeptRhythmTables, EditsUndoAndRedoDrawAsAFreshLayout)
{
    useToolDataFolder();
    Temp_folder folder;
    const fs::path dump = folder.path() / "page.txt";
    for (const char* name : {"accidentals-clefs", "chorale"}) {
        SCOPED_TRACE(name);
        Score_model model;
        // As the score window's document does.
        model.editLog().setKept(true);
        Convert_outcome outcome;
        ASSERT_TRUE(readScoreForConvert(
            Temp_folder::widePath(fs::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving" / (std::string(name) + ".musicxml")),
            model, outcome))
            << toUtf8(outcome.m_message);
        std::vector<ustring> warnings;
        // A negative result means there is no view to use, so it is checked before the cast to
        // unsigned.
        const std::int32_t found = ensurePageView(model, warnings);
        ASSERT_GE(found, 0);
        const auto view = static_cast<std::uint32_t>(found);
        const std::string opened = laidOutAndDrawn(model, view, dump);
        ASSERT_FALSE(opened.empty());
        ASSERT_GE(model.partCount(), 1u);
        const std::uint32_t part_id = model.partAt(0)->partId();
        // Looked up by id at each call, so no step holds on to a part across an edit or an undo.
        const auto part = [&]() -> const Score_part& { return *model.findPart(static_cast<std::int32_t>(part_id)); };
        const std::uint32_t second = nthMarker(part(), 1);
        ASSERT_NE(second, 0u);

        struct Step {
            const char* what;
            std::function<void()> apply;
            // The picture differs from the one before.
            bool changes;
        };
        // The delta comes as a function, run only when its step is applied: the table of steps is
        // built before the first edit, but packet positions must be found in the score as earlier
        // steps left it. The inverse that applyDelta fills in is what undo later takes.
        const auto edit = [&](const std::function<Core_packet_list()>& delta) {
            return [&model, delta] {
                Core_packet_list inverse;
                model.applyDelta(delta(), inverse, true);
                ASSERT_FALSE(inverse.empty()) << "the delta was applied";
                model.pushUndo(inverse);
            };
        };
        Core_packet clef(PACKET_CLEF);
        clef.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_BASS);
        // Four edits and one redo stand against five undos, which brings the score back to how it
        // opened. A step added here has to keep that balance for the last check to hold.
        const Step steps[] = {
            {"the second measure's first note sharpened",
             edit([&] { return sharpenedNote(part(), packetIndex(part(), second, PACKET_NOTES, 0)); }), true},
            {"its second note sharpened",
             edit([&] { return sharpenedNote(part(), packetIndex(part(), second, PACKET_NOTES, 1)); }), true},
            {"undone", [&] { ASSERT_TRUE(model.undo()); }, true},
            {"redone", [&] { ASSERT_TRUE(model.redo()); }, true},
            {"a bass clef from the second measure on", edit([&] {
                 // The clef goes in at the index of the measure's first note, which moves that
                 // note one place on.
                 return packetListOf({control(PROP_DELTA_EDIT_PART, part_id),
                                      control(PROP_DELTA_MOVE, packetIndex(part(), second, PACKET_NOTES, 0)), clef});
             }),
             true},
            {"the first measure's first note deleted", edit([&] {
                 return packetListOf(
                     {control(PROP_DELTA_EDIT_PART, part_id),
                      control(PROP_DELTA_MOVE, packetIndex(part(), nthMarker(part(), 0), PACKET_NOTES, 0)),
                      control(PROP_DELTA_DELETE, 1)});
             }),
             true},
            {"undone", [&] { ASSERT_TRUE(model.undo()); }, true},
            {"the clef undone", [&] { ASSERT_TRUE(model.undo()); }, true},
            {"both sharps undone", [&] { ASSERT_TRUE(model.undo() && model.undo()); }, true},
        };
        std::string before = opened;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.apply();
            const std::string drawn = laidOutAndDrawn(model, view, dump);
            EXPECT_GT(model.layoutAt(view)->m_rhythm_cache.size(), 0u) << "the view keeps its tables";
            // An edit without effect would match the fresh layout and prove nothing, so the
            // picture must also differ from the last one.
            EXPECT_EQ(drawn != before, step.changes);
            EXPECT_TRUE(sameDrawing(drawn, freshlyDrawn(model, view, dump)));
            before = drawn;
        }
        EXPECT_TRUE(sameDrawing(before, opened)) << "every edit undone draws the score as opened";
    }
}

}  // namespace kept_tables
