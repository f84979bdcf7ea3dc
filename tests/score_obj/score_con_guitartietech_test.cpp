// Tie techniques: building a mark from its packet (letter, note and head
// found through the rhythm index), the arc that leads into the note, the
// letter's box in the outline, the painted path and letter, and the trigger
// staff's colour (ties too).
#include "score_obj/score_con_guitartietech.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_resources.h"
#include "score/layout/score_draw_opts.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score/values/score_pitch.h"
#include "score_obj/score_con_tie.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score/score_log_capture.h"
#include "tests/score_obj/tabnote_fixture.h"
#include "tests/score_obj/text_fixture.h"
#include "tests/score_obj/tie_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace tie_test;

// Two numbers packed into one key, 1 in the upper 32 bits and 1 in the lower. The builder turns it
// into part 1 and staff 1, which must match the rhythm table in chordIndex for the note to be
// found.
constexpr std::uint64_t kStaffKey = (std::uint64_t{1} << 32) | 1u;

// Goes through the same code form that the packet's attached pitch uses, so the pitch of a packet
// and the pitch of a head can be compared. A name that doesn't parse is reported, but a code is
// still returned.
std::uint16_t pitchCode(const char16_t* name)
{
    Score_pitch pitch;
    EXPECT_TRUE(pitch.parseName(name));
    return pitch.toCode();
}

// One measure (1) of part 1, staff 1: a chord of E3 and G3 at count 2 in
// voice 1, object number 21.
Score_rhythm_index chordIndex()
{
    Score_rhythm_item item;
    item.m_objnum = 21;
    item.m_start = Score_pos(1, 2, 4);
    item.m_voice = 1;
    for (const char16_t* name : {u"E3", u"G3"}) {
        Score_rhythm_note note;
        note.m_written_pitch.fromCode(pitchCode(name));
        // The id uses the size before the push, so E3 gets 1000 and G3 gets 1001. The tests below
        // rely on these ids to tell which head was chosen.
        note.m_note_id = static_cast<std::int16_t>(1000 + item.m_notes.size());
        item.m_notes.push_back(note);
    }
    Score_rhythm_table table;
    table.m_part_id = 1;
    table.m_staff_num = 1;
    // Each push_back here stores a copy, so an object must be filled completely before it goes
    // into the next one. A change made to item after this line would not reach the index.
    table.m_items.push_back(item);
    Score_rhythm_measure measure;
    // Must equal the marker given to the builder, which the build helper below passes as 1.
    measure.m_marker = 1;
    measure.m_tables.push_back(table);
    Score_rhythm_index index;
    index.m_measures.push_back(measure);
    return index;
}

// Position is count over 4, so count 2 matches the chord at 1:2/4 and count 3 matches nothing. An
// empty technique leaves the property out, and the object number 77 turns up again in the expected
// log message.
Core_packet techniquePacket(std::optional<std::uint16_t> technique, std::uint32_t count, std::uint16_t pitch)
{
    Core_packet packet(PACKET_GUITAR_TIE_TECHNIQUE);
    EXPECT_EQ(packet.setUInt32(PROP_SCORE_OBJNUM, 77), 0);
    if (technique) {
        EXPECT_EQ(packet.setEnumCode(PROP_GUITAR_TIE_TECHNIQUE, *technique), 0);
    }
    EXPECT_EQ(packet.setUInt32(PROP_RHYTHMIC_COUNT, count), 0);
    EXPECT_EQ(packet.setUInt32(PROP_RHYTHMIC_DIVIS, 4), 0);
    EXPECT_EQ(packet.setInt(PROP_ATTACHED_PITCH, pitch), 0);
    return packet;
}

// Adds part 1 to the document and then runs the real builder, taking ownership of the raw pointer
// it returns. The rhythm index is a temporary that is gone after this statement, so whatever the
// mark needs from it must have been copied by then.
std::unique_ptr<Score_con_guitartietech> build(Tie_bench& bench, const Core_packet& packet)
{
    bench.document.addPart(1);
    return std::unique_ptr<Score_con_guitartietech>(
        Score_con_guitartietech::build(bench.document, bench.layout, bench.system, kStaffKey, 1, packet, chordIndex()));
}

// The letter depends on the technique alone. A technique of none and a packet without the property
// both give "?", and the mark is built in either case.
TEST(GuitarTieTechBuild, LetterFromTheTechnique)
{
    struct Case {
        const char* what;
        std::optional<std::uint16_t> technique;
        const char16_t* letter;
    };
    const Case cases[] = {
        {"hammer on", kGuitarTieTechHammerOn, u"H"},
        {"pull off", kGuitarTieTechPullOff, u"P"},
        {"tap", kGuitarTieTechTap, u"T"},
        {"none", kGuitarTieTechNone, u"?"},
        {"no technique in the packet", std::nullopt, u"?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tie_bench bench;
        const auto mark = build(bench, techniquePacket(c.technique, 2, pitchCode(u"G3")));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->m_text, ustring(c.letter));
        EXPECT_TRUE(mark->m_draw_text);
        EXPECT_EQ(mark->m_part_id, 1);
        EXPECT_EQ(mark->m_staff_num, 1);
        EXPECT_EQ(mark->m_score_objnum, 77);
        EXPECT_TRUE(mark->isLevelInRange(37, 0));
        EXPECT_STREQ(mark->typeName(), "guitar tie technique");
    }
}

// The lookup goes from position to note and from pitch to head. G3 at count 2 gives note 21 and
// head 1001. C5 is not in the chord, so the first head, 1000, is taken without a message. At count
// 3 there is no note: the object number stays 0, the head stays 1000, and the mark still exists.
TEST(GuitarTieTechBuild, FindsTheNoteAndTheHeadOfTheAttachedPitch)
{
    struct Case {
        const char* what;
        std::uint32_t count;
        const char16_t* pitch;
        std::int32_t objnum;
        std::int16_t objsub;
        bool logged;
    };
    const Case cases[] = {
        {"the second head has the pitch", 2, u"G3", 21, 1001, false},
        {"no head has it: the first head", 2, u"C5", 21, 1000, false},
        {"no note at the position: logged, no note", 3, u"G3", 0, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tie_bench bench;
        // Must be in place before the build, since it is the build that logs.
        const Score_log_capture log;
        const auto mark = build(bench, techniquePacket(kGuitarTieTechPullOff, c.count, pitchCode(c.pitch)));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->m_objnum_end, c.objnum);
        EXPECT_EQ(mark->m_objsub_end, c.objsub);
        // A technique mark has just one note, the one it leads into, so the start stays 0 even
        // when the lookup succeeds.
        EXPECT_EQ(mark->m_objnum_start, 0);
        const auto texts = log.texts();
        // Searches for the one message by its full text, so other messages in the log don't affect
        // the result.
        const bool logged =
            std::find(texts.begin(), texts.end(),
                      u"Guitar tie technique could not find note to connect to. obj num = 77") != texts.end();
        EXPECT_EQ(logged, c.logged);
    }
}

TEST(GuitarTieTechBuild, ADivisorOf0IsLoggedAndFindsNoNote)
{
    Tie_bench bench;
    Core_packet packet = techniquePacket(kGuitarTieTechHammerOn, 2, pitchCode(u"G3"));
    // Overwrites the 4 written by the helper. The pitch and count stay valid, which leaves the
    // divisor as the one reason that no note is found.
    ASSERT_EQ(packet.setUInt32(PROP_RHYTHMIC_DIVIS, 0), 0);
    const Score_log_capture log;
    const auto mark = build(bench, packet);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->m_objnum_end, 0);
    EXPECT_FALSE(log.texts().empty());
}

// Sets up a finished mark without the builder, so the drawing tests can name a note directly,
// including one that doesn't exist. The system owns the mark, and the reference is taken before
// the move empties the local pointer.
Score_con_guitartietech& addMark(Tie_bench& bench, std::int32_t end_objnum)
{
    auto mark = std::make_unique<Score_con_guitartietech>();
    mark->m_part_id = 1;
    mark->m_staff_num = 1;
    mark->m_objnum_end = end_objnum;
    mark->m_objsub_end = 1001;
    mark->m_text = u"H";
    Score_con_guitartietech& result = *mark;
    bench.system.m_connectors.push_back(std::move(mark));
    return result;
}

// A staff space of 7.5, so that the 15 units of the arc are 2 spaces.
void useWideSpace(Tie_bench& bench)
{
    // The layout's space and the staff's two spacings are changed together so that no part of the
    // drawing works with a different space.
    bench.layout.m_space_height = 7.5f;
    bench.system.m_staves[0].m_spc = 7.5f;
    bench.system.m_staves[0].m_line_spc = 7.5f;
}

// The arc ends at the point the note gives and starts 15 units to its left, at the same height.
// Both stem directions expect the same points, so the stem must not turn the arc over.
TEST(GuitarTieTechDraw, ArcLeadsIntoTheNoteFromTheLeftCurvingUp)
{
    for (const bool stem_up : {false, true}) {
        SCOPED_TRACE(stem_up ? "stem up" : "stem down");
        Tie_bench bench;
        useWideSpace(bench);
        Attach_note& note = bench.addNote(1, 2, 21, 50.0f, -5.0f);
        note.m_stem_up = stem_up;
        Score_con_guitartietech& mark = addMark(bench, 21);
        mark.m_text_bounds = TBounds{0.0f, 6.0f, 8.0f, 2.0f};
        Score_draw_opts options;
        options.m_outline_only = true;
        mark.draw(bench.ctx, options);

        // The note records what it is asked for. Drawing asks it once, for the point where a line
        // from the left arrives, and passes the head's id so that a chord can answer for the right
        // head.
        ASSERT_EQ(note.m_requests.size(), 1u);
        EXPECT_EQ(note.m_requests[0].m_kind, Score_attach_kind::GuitarLineBefore);
        EXPECT_EQ(note.m_requests[0].m_objsub, 1001);
        const float x1 = 60.0f;
        const float x0 = 45.0f;
        const float y0 = kCenter - 5.0f + 0.35f * 7.5f;
        const auto& points = options.m_outline;
        // Four corners of the letter's box and at least three points of the arc. It also guards
        // the indexing from the end that follows.
        ASSERT_GE(points.size(), 7u);
        EXPECT_FLOAT_EQ(points.front().x, x0);
        EXPECT_FLOAT_EQ(points.front().y, y0);
        // The last four points are the letter's box, so the fifth from the end is where the arc
        // stops.
        const TPoint arc_end = points[points.size() - 5];
        EXPECT_FLOAT_EQ(arc_end.x, x1);
        EXPECT_FLOAT_EQ(arc_end.y, y0);
        // 2 spaces long: half a space high, the peak 3/4 of it.
        const float outer = y0 + 0.5f * 7.5f;
        // The search leaves out the last four points, since the letter's box lies above the arc
        // and would win. The outer height is 3.75 above the ends, so the peak may reach 0.75 x
        // 3.75 = 2.8125. The points are samples and can miss the very top, hence an upper limit
        // and not an exact height.
        const float peak = std::max_element(points.begin(), points.end() - 4, [](const TPoint& a, const TPoint& b) {
                               return a.y < b.y;
                           })->y;
        EXPECT_LE(peak, y0 + 0.75f * (outer - y0) + 1e-3f);
        EXPECT_GT(peak, y0);
        // The letter's box, centred over the arc on the outer height.
        const float left = 52.5f - 3.0f;
        // The letter reaches 2 below its baseline, so raising the baseline by 2 puts the bottom of
        // the box exactly on the outer height. Across, the middle of the arc is (45 + 60) / 2 =
        // 52.5, and a width of 6 puts the left edge at 49.5.
        const float baseline = outer + 2.0f;
        const TPoint box[] = {{left, baseline + 8.0f},
                              {left + 6.0f, baseline + 8.0f},
                              {left + 6.0f, baseline - 2.0f},
                              {left, baseline - 2.0f}};
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(points[points.size() - 4 + k].x, box[k].x) << k;
            EXPECT_FLOAT_EQ(points[points.size() - 4 + k].y, box[k].y) << k;
        }
    }
}

TEST(GuitarTieTechDraw, FromThePacketIntoATablatureNotesString)
{
    // Fret 5 on string 3, then fret 7 on string 2 and fret 7 on string 3 at
    // count 8 (of 16), hammered on into the string-3 note: the builder finds
    // that head by its pitch, and the arc ends at the note's column on the
    // string's line (half a tablature space above the centre).
    tabnote_test::Tab_bench bench;
    std::vector<std::unique_ptr<Score_obj_tabnote>> placed;
    // Each pair is string, then fret. The order within the second chord matters: the string-3 note
    // comes second, so its head has the id 1001.
    placed.push_back(bench.chord(2, 1, 4, {{3, 5}}));
    placed.push_back(bench.chord(8, 1, 4, {{2, 7}, {3, 7}}));
    // Taken from the table that the chords filled, so the packet names the exact pitch of the head
    // it should find.
    const std::uint16_t pitch = bench.table.m_items[1].m_notes[1].m_written_pitch.toCode();
    bench.table.m_part_id = 1;
    Score_rhythm_measure measure;
    measure.m_marker = notes_test::kMarker;
    measure.m_tables.push_back(bench.table);
    Score_rhythm_index index;
    index.m_measures.push_back(measure);
    Core_packet packet = techniquePacket(kGuitarTieTechHammerOn, 8, pitch);
    // Replaces the helper's divisor of 4 with the one the chords are counted in. Left at 4, count
    // 8 would not be the position of the second chord.
    ASSERT_EQ(packet.setUInt32(PROP_RHYTHMIC_DIVIS, notes_test::kLcm), 0);
    const std::unique_ptr<Score_con_guitartietech> mark(Score_con_guitartietech::build(
        bench.document, bench.layout, bench.system, kStaffKey, notes_test::kMarker, packet, index));
    // Has to come before the loop below, which moves the notes into the frame and leaves null
    // pointers in placed.
    ASSERT_EQ(mark->m_objnum_end, placed[1]->m_score_objnum);
    EXPECT_EQ(mark->m_objsub_end, 1001);
    // Drawing looks the note up in the system by its number, so the notes must be in the frame's
    // box before the mark is drawn.
    for (auto& object : placed)
        bench.frame().m_boxes.front().m_objects.push_back(std::move(object));

    Score_draw_opts options;
    options.m_outline_only = true;
    mark->draw(bench.ctx, options);
    ASSERT_GE(options.m_outline.size(), 7u);
    const float x1 = notes_test::kFrameX + bench.frame().xForPosition(8, 0, 0);
    // Half a tablature space for the string's line plus 0.35 of one for the lift above the head,
    // so 0.85 in all. Both ends of the arc share this height, and the first is 15 units to the
    // left of the note's column.
    const float y0 = 0.5f * tabnote_test::kTabSpace + 0.35f * tabnote_test::kTabSpace;
    EXPECT_FLOAT_EQ(options.m_outline.front().x, x1 - 15.0f);
    EXPECT_FLOAT_EQ(options.m_outline.front().y, y0);
    EXPECT_FLOAT_EQ(options.m_outline[options.m_outline.size() - 5].x, x1);
    EXPECT_FLOAT_EQ(options.m_outline[options.m_outline.size() - 5].y, y0);
}

// A mark whose note or staff can't be found draws nothing and leaves the outline empty. Object
// number 0 is what the builder leaves behind when it finds no note, so such a mark is harmless to
// draw.
TEST(GuitarTieTechDraw, NothingWithoutItsNoteOrStaff)
{
    struct Case {
        const char* what;
        std::int32_t objnum;
        std::int32_t part;
    };
    const Case cases[] = {{"no note found by the builder", 0, 1},
                          {"a note the system lacks", 99, 1},
                          {"a staff the system lacks", 21, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tie_bench bench;
        bench.addNote(1, 2, 21, 50.0f, -5.0f);
        Score_con_guitartietech& mark = addMark(bench, c.objnum);
        // Replaces the part 1 set by addMark. The note 21 does exist in that case, so the missing
        // staff is the reason that nothing is drawn.
        mark.m_part_id = c.part;
        Score_draw_opts options;
        options.m_outline_only = true;
        mark.draw(bench.ctx, options);
        EXPECT_TRUE(options.m_outline.empty());
    }
}

// Ties and tie techniques must react to a trigger staff in the same way. The mark is put into the
// system in all four cases, but each case draws just one of the two objects, so the recorded
// elements belong to that one.
TEST(TieTriggerStaff, TieAndTieTechniqueTakeTheTriggerColour)
{
    struct Case {
        const char* what;
        bool technique;
        bool trigger;
    };
    const Case cases[] = {{"tie on a trigger staff", false, true},
                          {"tie on a plain staff", false, false},
                          {"tie technique on a trigger staff", true, true},
                          {"tie technique on a plain staff", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tie_bench bench;
        bench.system.m_staves[0].m_is_trigger_staff = c.trigger;
        bench.addNote(1, 0, 11, 20.0f, 6.0f);
        bench.addNote(1, 2, 21, 50.0f, -5.0f);
        Score_con_tie tie;
        tie.m_part_id = 1;
        tie.m_staff_num = 1;
        tie.m_objnum_start = 11;
        tie.m_objnum_end = 21;
        Score_con_guitartietech& mark = addMark(bench, 21);
        Canvas_resources resources;
        std::FILE* sink = std::tmpfile();
        ASSERT_NE(sink, nullptr);
        {
            // The block ends the surface's life before the file it was given is closed below.
            text_test::Recording_canvas surface(&resources, sink);
            surface.setScreenMode(true);
            bench.ctx.m_canvas = &surface;
            Score_draw_opts options;
            if (c.technique)
                mark.draw(bench.ctx, options);
            else
                tie.draw(bench.ctx, options);
            bench.ctx.m_canvas = nullptr;
            const auto& elements = surface.m_elements;
            // Asks whether element 6 was used at all, not how often. It must occur on a trigger
            // staff and be absent from a plain one, so both directions are tested.
            EXPECT_EQ(std::count(elements.begin(), elements.end(), 6) > 0, c.trigger);
        }
        std::fclose(sink);
    }
}

// The same mark is dumped once as a normal drawing and once in pick mode, each against the golden
// that bears the case's name.
TEST(GuitarTieTechDraw, GoldenDumps)
{
    struct Case {
        const char* name;
        bool pick;
    };
    const Case cases[] = {{"guitar_tie_tech_hammer_on", false}, {"guitar_tie_tech_pick_mode", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tie_bench bench;
        useWideSpace(bench);
        bench.addNote(1, 2, 21, 50.0f, -5.0f);
        Score_con_guitartietech& mark = addMark(bench, 21);
        const std::string dump = dumpDrawing([&](Canvas_output& surface) {
            // Pick mode is set before drawing, since it has to be in force while the path and the
            // letter are painted.
            surface.setPickMode(c.pick);
            bench.ctx.m_canvas = &surface;
            Score_draw_opts options;
            mark.draw(bench.ctx, options);
            bench.ctx.m_canvas = nullptr;
        });
        EXPECT_TRUE(matchesGolden(c.name, dump));
    }
}

TEST(GuitarTieTechClone, CopiesEveryMember)
{
    Score_con_guitartietech mark;
    mark.m_score_objnum = 5;
    mark.m_attached_pitch = 5300;
    mark.m_guitartietech = kGuitarTieTechTap;
    mark.m_text = u"T";
    // Four different values, so a bound that was swapped with another during copying could not
    // pass as the right one in the check of the last bound.
    mark.m_text_bounds = TBounds{1.0f, 2.0f, 3.0f, 4.0f};
    mark.m_objnum_end = 8;
    mark.m_objsub_end = 1002;
    // Clones through the base type. The unique_ptr takes ownership at once, and the cast below
    // shows that the copy has the concrete class.
    const std::unique_ptr<Score_connector> copy(mark.clone());
    const auto* c = dynamic_cast<const Score_con_guitartietech*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_score_objnum, 5);
    EXPECT_EQ(c->m_attached_pitch, 5300);
    EXPECT_EQ(c->m_guitartietech, kGuitarTieTechTap);
    EXPECT_EQ(c->m_text, ustring(u"T"));
    EXPECT_FLOAT_EQ(c->m_text_bounds.below, 4.0f);
    EXPECT_EQ(c->m_objnum_end, 8);
    EXPECT_EQ(c->m_objsub_end, 1002);
}

}  // namespace
