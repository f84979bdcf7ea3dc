// Jazz bends: the chord and note found at processing (and the log when there
// is none), the glyph before or after the note and above or below it at the
// chord's attach point, following the chord into another frame, the drawing
// and the archived form.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyph_define.h"
#include "platform/crash_log.h"
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/document/score_part.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_box.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_archive.h"
#include "score_obj/score_obj_jazzbend.h"
#include "score_tools/score_tables.h"
#include "tests/graphics/golden_dump.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/score/archive/archive_saved.h"
#include "tests/score_obj/notes_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using notes_test::Chord_bench;

// The chord is placed at this count and bend() asks for it by default; another count, such as 8,
// finds nothing.
constexpr std::uint32_t kBendCount = 4;
// Shows up again in the expected log line as "obj num = 55", so the two must change together.
constexpr std::uint32_t kBendObjnum = 55;
// Every bend glyph: left extent 1, right 5, above 3, below 1.
constexpr float kGlyphWidth = 6.0f;
// Above plus below, 3 + 1, just as the width is left plus right, 1 + 5.
constexpr float kGlyphHeight = 4.0f;
// The chord's two notes, degrees 2 and 4 on the treble staff.
constexpr std::uint16_t kLowerPitch = (2 + 6 + 50) * 100;
// Degree 4 gives 6000 and degree 2 gives 5800. Neighbouring degrees are 100 apart, so a pitch of
// 6010 matches neither note.
constexpr std::uint16_t kUpperPitch = (4 + 6 + 50) * 100;

// A bench with one two-note chord in voice 1, entered in the rhythm table and standing in the
// frame's first box. Processing a bend finds the chord through the table, and measuring or drawing
// then asks that chord for its attach point.
struct Jazz_bench : Chord_bench {
    Jazz_bench()
    {
        const char16_t* texts[] = {u"d", u"f", u"F", u"r", u"s", u"c"};
        // The ids index the text list as id - 185, so the six ids and the six texts have to stay
        // in step.
        for (std::int32_t id = 185; id <= 190; ++id) {
            Canvas_glyph_define g;
            g.m_glyph_id = id;
            g.m_glyph_text = texts[id - 185];
            g.m_font.m_font_family = u"Test Music";
            g.m_font.m_font_size = 20.0f;
            g.m_left_extent = 1.0f;
            g.m_right_extent = 5.0f;
            g.m_above_extent = 3.0f;
            g.m_below_extent = 1.0f;
            layout.m_glyphset.m_glyphs[id] = g;
        }
        part.setPartId(1);
        ctx.m_part = &part;
        auto notes = chord(kBendCount, 1, 4, {{2}, {4}});
        // The chord takes the object number of the last table row, so that the number a bend reads
        // from the table leads back to this object. Adding another row before this line would pair
        // the chord with the wrong one.
        notes->m_score_objnum = static_cast<std::int32_t>(table.m_items.back().m_objnum);
        // The address is taken before the move below empties the local pointer. The object itself
        // stays where it is when its owner moves.
        chord_object = notes.get();
        frame().m_boxes.front().m_objects.push_back(std::move(notes));
    }

    // Builds a bend packet and processes it against the bench's context. With the defaults it
    // names the lower note in voice 1 at the chord's count. Each setter is checked, so a refused
    // property is reported here and not as a puzzling mismatch later.
    std::unique_ptr<Score_obj_jazzbend> bend(std::uint16_t type, std::uint16_t pitch = kLowerPitch,
                                             std::uint32_t count = kBendCount, std::uint8_t voice = 1)
    {
        Core_packet packet(PACKET_JAZZ_BEND);
        EXPECT_EQ(packet.setUInt32(PROP_RHYTHMIC_COUNT, count), kPacketOk);
        EXPECT_EQ(packet.setUInt32(PROP_SCORE_OBJNUM, kBendObjnum), kPacketOk);
        EXPECT_EQ(packet.setEnumCode(PROP_JAZZ_BEND_TYPE, type), kPacketOk);
        EXPECT_EQ(packet.setUInt16(PROP_ATTACHED_PITCH, pitch), kPacketOk);
        EXPECT_EQ(packet.setUInt8(PROP_ATTACHED_VOICE, voice), kPacketOk);
        auto object = std::make_unique<Score_obj_jazzbend>();
        // The count is given to the object as well as to the packet, so both agree when the chord
        // is looked up.
        object->m_rh_count = static_cast<std::int32_t>(count);
        TPosition_info unused;
        object->process(ctx, packet, unused);
        return object;
    }

    // What the chord answers the bend's request in the given context.
    TPoint attachAt(Score_pasteup_ctx& in, std::uint16_t type)
    {
        Score_attach_request request;
        // Always the lower note, so the answer is comparable only with bends made with the default
        // pitch.
        request.m_objsub = 1000;
        request.m_kind =
            isJazzBendBeforeNote(type) ? Score_attach_kind::JazzBendBefore : Score_attach_kind::JazzBendAfter;
        // Doit and shake stand above the note, the falls, the rip and the scoop below it. The side
        // has to be the one the bend itself asks for, or the two attach points would differ.
        const bool above = type == ENUM_JAZZ_BEND_TYPE_DOIT || type == ENUM_JAZZ_BEND_TYPE_SHAKE;
        request.m_side = above ? Score_attach_side::Above : Score_attach_side::Below;
        request.m_avoid_collisions = true;
        TPoint point;
        // The context is a parameter because the answer depends on the frame it names, and one
        // test asks from a frame other than the bench's own.
        chord_object->attachPoint(in, request, point.x, point.y);
        return point;
    }

    // Records what the bend draws, either as a normal drawing or, with pick set, as its hit map.
    // An empty string means that nothing was drawn.
    std::string dump(Score_obj_jazzbend& object, bool pick = false)
    {
        return dumpDrawing([&](Canvas_output& surface) {
            surface.setPickMode(pick);
            ctx.m_canvas = &surface;
            object.draw(ctx, Score_draw_opts{});
            // The surface is only borrowed for the callback. Later getBounds() calls run without a
            // canvas, which works because the bend's size comes from glyph extents.
            ctx.m_canvas = nullptr;
        });
    }

    Score_part part;
    // Not an owner: the chord belongs to a box of the bench, and stays valid when the box's object
    // list is moved to another frame.
    Score_object* chord_object = nullptr;
};

// Searches for a part of each entry, so other text around the message does not matter. Older
// entries count too, so clear the log before the step under test.
bool logged(const std::u16string& text)
{
    for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
        if (entry.text.find(text) != std::u16string::npos)
            return true;
    return false;
}

}  // namespace

// Notes are numbered from 1000 upwards within the chord: pitch 5800 gives 1000 and 6000 gives
// 1001. A pitch of 6010 matches no note and gives 0, yet the chord's object number is still
// recorded.
TEST(ObjJazzbend, FindsTheChordAndTheNoteByPitch)
{
    struct Case {
        const char* what;
        std::uint16_t pitch;
        std::int16_t objsub;
    };
    const Case cases[] = {
        {"the lower note", kLowerPitch, 1000},
        {"the upper note", kUpperPitch, 1001},
        {"no note of that pitch: objsub 0", kUpperPitch + 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Jazz_bench bench;
        const auto bend = bench.bend(ENUM_JAZZ_BEND_TYPE_DOIT, c.pitch);
        EXPECT_EQ(bend->m_objnum_start, bench.chord_object->m_score_objnum);
        EXPECT_EQ(bend->m_objsub_start, c.objsub);
        EXPECT_EQ(bend->m_score_objnum, static_cast<std::int32_t>(kBendObjnum));
        EXPECT_EQ(bend->m_attached_pitch, c.pitch);
        EXPECT_EQ(bend->m_object_level, static_cast<std::int32_t>(defaultObjectLevel(38)));
    }
}

// Count, voice and table are each made to fail alone. The start number then stays 0, the failure
// is logged, and neither bounds nor drawing may be produced.
TEST(ObjJazzbend, NoChordAtTheCountLogsAndDrawsNothing)
{
    struct Case {
        const char* what;
        std::uint32_t count;
        std::uint8_t voice;
        bool table;
    };
    const Case cases[] = {
        {"nothing at the count", 8, 1, true},
        {"a chord at the count in another voice", kBendCount, 2, true},
        {"no rhythm table", kBendCount, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Jazz_bench bench;
        // Taken away before bend() runs, because the search for the chord happens during
        // processing.
        if (!c.table)
            bench.ctx.m_measure = nullptr;
        // The log is shared by the whole process. Without clearing it, the line from an earlier
        // case would satisfy the check even if this one logged nothing.
        platform::CrashLog_test_access::clear();
        const auto bend = bench.bend(ENUM_JAZZ_BEND_TYPE_RIP, kLowerPitch, c.count, c.voice);
        EXPECT_TRUE(logged(u"Jazz Bend could not find start note to connect to. obj num = 55"));
        EXPECT_EQ(bend->m_objnum_start, 0);
        // Note the difference from a chord without a matching note, where this field becomes 0.
        EXPECT_EQ(bend->m_objsub_start, 1000) << "the fields keep their values";
        // The glyph follows from the bend type alone, so it is chosen even when there is no chord.
        EXPECT_EQ(bend->m_glyph, 188);

        // Four different values that real bounds would not give, so an untouched result can be
        // told from a computed one.
        TBounds bounds{-1, -2, -3, -4};
        bend->getBounds(bench.ctx, bounds, false);
        EXPECT_EQ(bounds.left, -1.0f);
        EXPECT_EQ(bounds.below, -4.0f);
        EXPECT_TRUE(bench.dump(*bend).empty());
    }
}

// The glyph touches the attach point with the edge or corner facing the note. For a point at (10,
// 5) a doit covers x 10 to 16 and y 5 to 9, while a rip covers x 4 to 10 and y 1 to 5.
TEST(ObjJazzbend, BeforeOrAfterTheNoteAboveOrBelowIt)
{
    struct Case {
        const char* what;
        std::uint16_t type;
        std::int32_t glyph;
        bool before;
        bool above;
    };
    const Case cases[] = {
        {"doit: after and above", ENUM_JAZZ_BEND_TYPE_DOIT, 185, false, true},
        {"short fall: after and below", ENUM_JAZZ_BEND_TYPE_SHORT_FALL, 186, false, false},
        {"long fall: after and below", ENUM_JAZZ_BEND_TYPE_LONG_FALL, 187, false, false},
        {"rip: before and below", ENUM_JAZZ_BEND_TYPE_RIP, 188, true, false},
        {"shake: after and above", ENUM_JAZZ_BEND_TYPE_SHAKE, 189, false, true},
        {"scoop: before and below", ENUM_JAZZ_BEND_TYPE_SCOOP, 190, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Jazz_bench bench;
        const auto bend = bench.bend(c.type);
        EXPECT_EQ(bend->m_glyph, c.glyph);
        // The expected point comes from the chord itself, so this test checks how the glyph is
        // laid against the point and the next one checks the point.
        const TPoint at = bench.attachAt(bench.ctx, c.type);
        TBounds bounds;
        bend->getBounds(bench.ctx, bounds, false);
        EXPECT_FLOAT_EQ(bounds.right - bounds.left, kGlyphWidth);
        EXPECT_FLOAT_EQ(bounds.above - bounds.below, kGlyphHeight);
        EXPECT_FLOAT_EQ(c.before ? bounds.right : bounds.left, at.x);
        EXPECT_FLOAT_EQ(c.above ? bounds.below : bounds.above, at.y);
    }
}

TEST(ObjJazzbend, StandsAtItsNoteNotAtTheMiddleLine)
{
    // Half a degree above (below) the note it names, left of the column
    // before the note and right of it after.
    struct Case {
        const char* what;
        std::uint16_t type;
        std::int32_t objsub;
        float degrees;
        bool before;
    };
    const Case cases[] = {
        {"doit on the lower note", ENUM_JAZZ_BEND_TYPE_DOIT, 1000, 2.5f, false},
        {"doit on the upper note", ENUM_JAZZ_BEND_TYPE_DOIT, 1001, 4.5f, false},
        {"fall under the upper note", ENUM_JAZZ_BEND_TYPE_LONG_FALL, 1001, 3.5f, false},
        {"rip under the lower note", ENUM_JAZZ_BEND_TYPE_RIP, 1000, 1.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Jazz_bench bench;
        Score_attach_request request;
        request.m_objsub = c.objsub;
        request.m_kind = c.before ? Score_attach_kind::JazzBendBefore : Score_attach_kind::JazzBendAfter;
        // The side is derived from the expected height: 2.5 lies over the lower note at degree 2,
        // so it asks for above, while 3.5 lies under the upper note at degree 4 and asks for
        // below.
        request.m_side =
            c.degrees > (c.objsub == 1000 ? 2.0f : 4.0f) ? Score_attach_side::Above : Score_attach_side::Below;
        TPoint column;
        // The qualified name skips the chord's override and yields the plain column point, against
        // which the left or right shift is measured.
        bench.chord_object->Score_object::attachPoint(bench.ctx, request, column.x, column.y);
        TPoint at;
        bench.chord_object->attachPoint(bench.ctx, request, at.x, at.y);
        EXPECT_FLOAT_EQ(at.y, c.degrees * bench.staff().m_line_spc / 2.0f);
        if (c.before)
            EXPECT_LT(at.x, column.x);
        else
            EXPECT_GT(at.x, column.x);
    }
}

// The bend is processed while the chord is still in the first frame, so afterwards only the stored
// object number can lead to it. The result must be given in the coordinates of the frame being
// drawn.
TEST(ObjJazzbend, FollowsTheChordIntoAnotherFrame)
{
    Jazz_bench bench;
    const auto bend = bench.bend(ENUM_JAZZ_BEND_TYPE_DOIT);
    Score_frame second = bench.frame();
    second.m_x = bench.frame().m_x + 100.0f;
    second.m_marker = 2;
    bench.system.m_frames.push_back(std::move(second));
    // These references are taken after the push_back, which may move the existing frames to new
    // storage.
    Score_frame& first = bench.system.m_frames[0];
    Score_frame& moved = bench.system.m_frames[1];
    // Hands over the chord object itself and replaces whatever the copied frame held, so the
    // bench's chord pointer remains good and the first frame no longer has the chord.
    moved.m_boxes.front().m_objects = std::move(first.m_boxes.front().m_objects);
    // The context's frame and box pointers may be stale after the push_back, so both are set anew.
    bench.ctx.m_frame = &first;
    bench.ctx.m_box = &first.m_boxes.front();

    Score_pasteup_ctx in_moved = bench.ctx;
    in_moved.m_frame = &moved;
    in_moved.m_box = &moved.m_boxes.front();
    const TPoint at = bench.attachAt(in_moved, ENUM_JAZZ_BEND_TYPE_DOIT);

    TBounds bounds;
    bend->getBounds(in_moved, bounds, false);
    EXPECT_FLOAT_EQ(bounds.left, at.x) << "drawn in the chord's frame: at its attach point";
    bend->getBounds(bench.ctx, bounds, false);
    // If the attach point is at 30 in the chord's frame, the first frame, which starts 100 further
    // left, must see it at 130.
    EXPECT_FLOAT_EQ(bounds.left, at.x + 100.0f) << "drawn from the first frame: moved by the frames' distance";
}

TEST(ObjJazzbend, WithoutAPartNothingIsPlaced)
{
    Jazz_bench bench;
    const auto bend = bench.bend(ENUM_JAZZ_BEND_TYPE_DOIT);
    // Removed only after processing, so the bend already knows its chord and it is the placement
    // that has to cope with the missing part. The bounds given must come back unchanged.
    bench.ctx.m_part = nullptr;
    TBounds bounds{-1, -2, -3, -4};
    bend->getBounds(bench.ctx, bounds, false);
    EXPECT_EQ(bounds.right, -2.0f);
    EXPECT_TRUE(bench.dump(*bend).empty());
}

// In pick mode the bend fills the rectangle of its bounds instead of showing the glyph, so the
// clickable area equals what getBounds() reports.
TEST(ObjJazzbend, DrawsItsGlyphOrItsRectangleInTheHitMap)
{
    Jazz_bench bench;
    const auto bend = bench.bend(ENUM_JAZZ_BEND_TYPE_SCOOP);
    EXPECT_TRUE(matchesGolden("jazzbend_scoop", bench.dump(*bend)));
    TBounds bounds;
    bend->getBounds(bench.ctx, bounds, false);
    const std::string pick = bench.dump(*bend, true);
    char rect[128];
    // The text must match the dump's own format exactly, spaces included. The rectangle starts at
    // the lower edge, hence below as y and the height counted upwards from there.
    std::snprintf(rect, sizeof rect, "  fillRect (x=%g,y=%g,w=%g,h=%g)", double{bounds.left}, double{bounds.below},
                  double{kGlyphWidth}, double{kGlyphHeight});
    EXPECT_NE(pick.find(rect), std::string::npos) << pick;
    EXPECT_EQ(pick.find("showText"), std::string::npos) << "no glyph in the hit map";
}

namespace {

// The suite registers its own classes, so it can also run by itself without the other archive
// tests.
class JazzbendArchive : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
    }
};

}  // namespace

// The fields are filled by hand without process(), so no chord or table is needed. The numbers
// differ from each other, so two fields swapped between saving and loading would show up.
TEST_F(JazzbendArchive, EveryFieldRoundTripsInABox)
{
    Score_box box;
    auto bend = std::make_unique<Score_obj_jazzbend>();
    bend->m_score_objnum = 55;
    bend->m_rh_count = 12;
    bend->m_object_level = 2600;
    bend->m_type = ENUM_JAZZ_BEND_TYPE_SCOOP;
    bend->m_attached_pitch = 5830;
    bend->m_attached_voice = 3;
    bend->m_objnum_start = 100;
    bend->m_objsub_start = 1002;
    bend->m_glyph = 190;
    box.m_objects.push_back(std::move(bend));
    const Bytes bytes = saved(box);

    Score_box loaded;
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_objects.size(), 1u);
    const auto* back = dynamic_cast<const Score_obj_jazzbend*>(loaded.m_objects[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_score_objnum, 55);
    EXPECT_EQ(back->m_rh_count, 12);
    EXPECT_EQ(back->m_object_level, 2600);
    EXPECT_EQ(back->m_type, ENUM_JAZZ_BEND_TYPE_SCOOP);
    EXPECT_EQ(back->m_attached_pitch, 5830);
    EXPECT_EQ(back->m_attached_voice, 3);
    EXPECT_EQ(back->m_objnum_start, 100);
    EXPECT_EQ(back->m_objsub_start, 1002);
    EXPECT_EQ(back->m_glyph, 190);
    // Saving again also catches a stored field that loads wrongly but has no check of its own
    // above.
    EXPECT_EQ(saved(loaded), bytes);

    // The copy gets its own owner, and the note number 1002 shows that clone() carries over the
    // bend's link and not only the base fields.
    std::unique_ptr<Score_object> copy(back->clone());
    EXPECT_EQ(dynamic_cast<const Score_obj_jazzbend&>(*copy).m_objsub_start, 1002);
}
