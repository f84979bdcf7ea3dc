// Flow, pause and rehearsal marks: the text or glyph each direction or type
// shows, where a caesura or breath mark goes after the notes at its count, a
// fermata over a measure rest, rehearsal stacking levels, and the three
// classes in a layout archive.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "graphics/canvas_glyph_define.h"
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_box.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_archive.h"
#include "score_obj/score_obj_flow.h"
#include "score_obj/score_obj_pause.h"
#include "score_obj/score_obj_rehearsal.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score/archive/archive_saved.h"
#include "tests/score_obj/text_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using text_test::kTextSize;
using text_test::Text_bench;

// Pause and flow glyphs of the bench: 10 wide, 4 above, 2 below, tucked at 3,
// centred at 5, right at 10.
constexpr float kMarkWidth = 10.0f;
// The tuck point and the centre lie apart, so the bounds show which alignment was used: a tucked
// mark starts 3 units left of its x, a centred one 5.
constexpr float kMarkTucked = 3.0f;
constexpr float kMarkCentre = 5.0f;

// Adds the glyphs for the pause types (149 to 153) and for the flow directions that show a sign
// (158 and 159). It must be called before a mark is processed if the test looks at the glyph's
// bounds or drawing.
void addMarkGlyphs(Text_bench& bench)
{
    for (std::int32_t id : {149, 150, 151, 152, 153, 158, 159}) {
        Canvas_glyph_define g;
        g.m_glyph_id = id;
        // Each glyph gets its own letter, counted from 149: 149 is A, 150 is B, 153 is E and 158
        // is J. A dump therefore tells which glyph was drawn.
        g.m_glyph_text = std::u16string(1, static_cast<char16_t>(u'A' + (id - 149)));
        g.m_font.m_font_family = u"Test Music";
        g.m_font.m_font_size = 20.0f;
        g.m_right_extent = kMarkWidth;
        g.m_above_extent = 4.0f;
        g.m_below_extent = 2.0f;
        g.m_x_to_tucked = kMarkTucked;
        g.m_x_to_center = kMarkCentre;
        g.m_x_to_right = kMarkWidth;
        bench.layout.m_glyphset.m_glyphs[id] = g;
    }
}

// Makes a mark of class T, gives it its count and lays it out. The position is cleared first, so
// several marks can be processed on one bench and bench.position then holds the spacing of the
// latest one alone.
template <class T>
std::unique_ptr<T> processedMark(Text_bench& bench, const Core_packet& packet, std::int32_t count = 0)
{
    auto object = std::make_unique<T>();
    object->m_rh_count = count;
    bench.position = TPosition_info{};
    bench.position.m_divis = static_cast<std::int32_t>(notes_test::kLcm);
    object->process(bench.ctx, packet, bench.position);
    return object;
}

std::string dumpOf(Text_bench& bench, Score_object& object)
{
    return dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        object.draw(bench.ctx, Score_draw_opts{});
        // Goes back to the bench's own canvas and not to null, so the context can still be used
        // for measuring or processing after a dump.
        bench.ctx.m_canvas = &bench.canvas;
    });
}

Core_packet flowPacket(std::int32_t direction)
{
    Core_packet packet(PACKET_FLOW);
    EXPECT_EQ(packet.setEnumCode(PROP_FLOW_DIRECTION, static_cast<std::uint16_t>(direction)), kPacketOk);
    return packet;
}

}  // namespace

TEST(ObjFlow, DirectionChoosesGlyphOrTextAndAlignment)
{
    struct Case {
        std::int32_t direction;
        std::int32_t glyph;
        const char16_t* text;
        std::int32_t alignment;
    };
    // Directions 1 and 2 show a glyph and leave the text empty; the others listed show a text and
    // no glyph. The alignment depends on the direction too: both "D.C." texts and "...cut]" are
    // right-aligned, so they end at their position, while the rest start there.
    const Case cases[] = {
        {1, 158, u"", kAlignLeft},
        {2, 159, u"", kAlignLeft},
        {3, kBasicGlyphNone, u"To Coda", kAlignLeft},
        {5, kBasicGlyphNone, u"D.C. al Coda", kAlignRight},
        {6, kBasicGlyphNone, u"D.C. al Fine", kAlignRight},
        {10, kBasicGlyphNone, u"Fine", kAlignLeft},
        {11, kBasicGlyphNone, u"[cut...", kAlignLeft},
        {12, kBasicGlyphNone, u"...cut]", kAlignRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        Text_bench bench;
        addMarkGlyphs(bench);
        const auto flow = processedMark<Score_obj_flow>(bench, flowPacket(c.direction), 4);
        EXPECT_EQ(flow->m_glyph_id, c.glyph);
        EXPECT_EQ(flow->m_text, ustring(c.text));
        EXPECT_EQ(flow->defaultAlignment(), c.alignment);
        EXPECT_EQ(flow->m_object_level, 8500);
    }
}

TEST(ObjFlow, RightAlignedTextClaimsNoRoom)
{
    Text_bench bench;
    // A right-aligned text reaches back over the music before it. With both push flags off it adds
    // nothing to the column, so left and right space stay 0 however long the text is.
    const auto flow = processedMark<Score_obj_flow>(bench, flowPacket(6), 4);
    EXPECT_EQ(flow->m_alignment, kAlignRight);
    EXPECT_FALSE(flow->m_push_left);
    EXPECT_FALSE(flow->m_push_right);
    EXPECT_EQ(bench.position.m_left_space, 0.0f);
    EXPECT_EQ(bench.position.m_right_space, 0.0f);
    EXPECT_TRUE(matchesGolden("flow_dc_al_fine", dumpOf(bench, *flow)));

    // The same bench is used again, with direction 3. This makes sure that the flag is cleared for
    // right alignment and not for flow texts in general.
    const auto left = processedMark<Score_obj_flow>(bench, flowPacket(3), 4);
    EXPECT_TRUE(left->m_push_left) << "left-aligned texts keep their push";
}

TEST(ObjFlowMarks, StackStartsTwoSpacesBeyondTheBarline)
{
    Text_bench bench;
    Score_sys_staff& staff = bench.staff();
    staff.m_barline_above = 2.0f;
    staff.m_barline_below = -2.0f;
    staff.m_top_staffline = 2.0f;
    staff.m_bottom_staffline = -2.0f;
    // Two different units enter the distance: the staff's extent is scaled by the line spacing,
    // while the gap beyond it is measured in staff spaces. Values below the staff are negative.
    const float line = staff.m_line_spc;
    const float space = staff.m_spc;

    Score_obj_flow flow;
    Score_obj_rehearsal rehearsal;
    Score_obj_pause pause;
    // Neither object has been processed: the default distance needs nothing but the side and the
    // staff. Flow and rehearsal marks share one rule, so they run through the same checks by way
    // of the base class.
    for (Score_obj_basic* o : std::initializer_list<Score_obj_basic*>{&flow, &rehearsal}) {
        o->m_staff_side = kStaffSideAbove;
        EXPECT_FLOAT_EQ(o->defaultStaffDistance(staff), 2.0f * line + 2.0f * space) << o->typeName();
        o->m_staff_side = kStaffSideBelow;
        EXPECT_FLOAT_EQ(o->defaultStaffDistance(staff), -2.0f * line - 2.0f * space) << o->typeName();
    }
    // A pause gets no extra gap and so starts two spaces nearer to the staff than the other two
    // marks, at 2 * line above or -2 * line below.
    pause.m_staff_side = kStaffSideAbove;
    EXPECT_FLOAT_EQ(pause.defaultStaffDistance(staff), 2.0f * line) << "on the top staff line";
    pause.m_staff_side = kStaffSideBelow;
    EXPECT_FLOAT_EQ(pause.defaultStaffDistance(staff), -2.0f * line);
}

TEST(ObjPause, TypeSideAndDistanceChooseTheGlyph)
{
    struct Case {
        const char* what;
        std::int32_t type;  // 0: no "Pause type"
        std::int32_t side;  // 0: no "Staff side"
        float staff_dis;  // 0: no "Staff distance"
        std::int32_t glyph;
    };
    // A fermata has two glyphs, 149 above the staff and 150 below. The sign of a non-zero staff
    // distance decides first, then the staff side, then the default, which is above. So side
    // "above" with distance -3 gives 150. The types from caesura to breath mark are each tried
    // with one glyph and no side given.
    const Case cases[] = {
        {"no type is a fermata, above by default", 0, 0, 0.0f, 149},
        {"fermata below the staff", ENUM_PAUSE_TYPE_FERMATA, kStaffSideBelow, 0.0f, 150},
        {"a negative distance wins over the side", ENUM_PAUSE_TYPE_FERMATA, kStaffSideAbove, -3.0f, 150},
        {"a positive distance wins over the side", ENUM_PAUSE_TYPE_FERMATA, kStaffSideBelow, 2.0f, 149},
        {"caesura", ENUM_PAUSE_TYPE_CAESURA, 0, 0.0f, 151},
        {"tenuto", ENUM_PAUSE_TYPE_TENUTO, 0, 0.0f, 152},
        {"breath mark", ENUM_PAUSE_TYPE_BREATH_MARK, 0, 0.0f, 153},
        {"none", ENUM_PAUSE_TYPE_NONE, 0, 0.0f, kBasicGlyphNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        addMarkGlyphs(bench);
        Core_packet packet(PACKET_PAUSE);
        // A 0 in the table leaves the property out of the packet. That differs from storing the
        // type "none": a missing type gives a fermata, while "none" gives no glyph at all.
        if (c.type != 0)
            packet.setEnumCode(PROP_PAUSE_TYPE, static_cast<std::uint16_t>(c.type));
        if (c.side != 0)
            packet.setEnumCode(PROP_STAFF_SIDE, static_cast<std::uint16_t>(c.side));
        if (c.staff_dis != 0.0f)
            packet.setFloat(PROP_STAFF_DISTANCE, c.staff_dis);
        const auto pause = processedMark<Score_obj_pause>(bench, packet, 4);
        EXPECT_EQ(pause->m_glyph_id, c.glyph);
        // The packet's distance is taken over unchanged, and a missing one reads as 0. Level and
        // alignment are the same for every type, even for "none".
        EXPECT_EQ(pause->m_staff_dis, c.staff_dis);
        EXPECT_EQ(pause->m_object_level, 3200);
        EXPECT_EQ(pause->m_alignment, kAlignTuck);
    }
}

// A caesura or breath mark is drawn at the end of the longest note that starts at its count, over
// all voices. A fermata keeps its own count, and so does any mark that finds no note to follow.
TEST(ObjPause, CaesuraAndBreathStandAfterTheLongestNote)
{
    // The duration is a fraction of a whole note, dur_count over dur_divis, so it lasts 16 *
    // dur_count / dur_divis sixteenths: 1/4 is 4 and 1/2 is 8. The divisor may be 0, which must
    // not be divided by.
    struct Item {
        std::uint32_t grace;
        std::uint8_t voice;
        std::uint32_t dur_count;
        std::uint32_t dur_divis;
    };
    struct Case {
        const char* what;
        std::int32_t type;
        std::vector<Item> items;
        // With a quarter in voice 1 and a half in voice 2, both at count 4, the ends are 8 and 12,
        // and the mark goes to 12. If the grace note in the fourth case counted, its whole-note
        // length would move the mark to 4 + 16 = 20.
        std::int32_t draw_count;
    };
    // Counts of 1/16 note; the mark is at count 4.
    const std::vector<Case> cases = {
        {"quarter in voice 1, half in voice 2: the end of the half",
         ENUM_PAUSE_TYPE_BREATH_MARK,
         {{0, 1, 1, 4}, {0, 2, 1, 2}},
         4 + 8},
        {"caesura after a quarter", ENUM_PAUSE_TYPE_CAESURA, {{0, 1, 1, 4}}, 4 + 4},
        {"no item at the count: its own position", ENUM_PAUSE_TYPE_BREATH_MARK, {}, 4},
        {"a grace note does not count", ENUM_PAUSE_TYPE_BREATH_MARK, {{1, 1, 1, 1}}, 4},
        {"a fermata stays on its note", ENUM_PAUSE_TYPE_FERMATA, {{0, 1, 1, 2}}, 4},
        {"an item with divisor 0 counts 0", ENUM_PAUSE_TYPE_BREATH_MARK, {{0, 1, 1, 0}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        addMarkGlyphs(bench);
        // The notes have to be on the staff before the mark is processed, because the draw count
        // is worked out in process().
        for (const Item& item : c.items)
            bench.addItem(4, item.grace, item.voice, item.dur_count, item.dur_divis, {{0}});
        Core_packet packet(PACKET_PAUSE);
        packet.setEnumCode(PROP_PAUSE_TYPE, static_cast<std::uint16_t>(c.type));
        const auto pause = processedMark<Score_obj_pause>(bench, packet, 4);
        EXPECT_EQ(pause->m_draw_count, c.draw_count);

        TBounds bounds;
        pause->getBounds(bench.ctx, bounds, false);
        // The expected edge comes from the draw count and not from the mark's own count, so this
        // also checks that getBounds() uses the moved position. The glyph is then shifted left by
        // its tuck, 3 units.
        const float x = bench.frame().xForPosition(static_cast<std::uint32_t>(c.draw_count), 0, 0) - kMarkTucked;
        EXPECT_FLOAT_EQ(bounds.left, x);
        EXPECT_FLOAT_EQ(bounds.right, x + kMarkWidth);
    }
}

TEST(ObjPause, BreathMarkDrawnAtTheEndOfTheHalfNote)
{
    Text_bench bench;
    addMarkGlyphs(bench);
    bench.addItem(4, 0, 1, 1, 4, {{0}});
    bench.addItem(4, 0, 2, 1, 2, {{0}});
    Core_packet packet(PACKET_PAUSE);
    packet.setEnumCode(PROP_PAUSE_TYPE, ENUM_PAUSE_TYPE_BREATH_MARK);
    // A positive distance puts the mark above the staff and fixes its height, so the dump does not
    // depend on the default distance.
    packet.setFloat(PROP_STAFF_DISTANCE, 3.0f);
    const auto pause = processedMark<Score_obj_pause>(bench, packet, 4);
    EXPECT_TRUE(matchesGolden("pause_breath_after_half", dumpOf(bench, *pause)));
}

TEST(ObjPause, FermataOverAMeasureRestStandsInTheMiddle)
{
    Text_bench bench;
    addMarkGlyphs(bench);
    // The flag belongs to the box, not to the pause or its packet. It is set before process(), so
    // that layout and bounds both see a measure rest.
    bench.ctx.m_box->m_rest_measure = true;
    const auto pause = processedMark<Score_obj_pause>(bench, Core_packet(PACKET_PAUSE), 0);
    TBounds bounds;
    pause->getBounds(bench.ctx, bounds, false);
    const float middle = bench.frame().restCentreX(bench.layout);
    EXPECT_FLOAT_EQ(bounds.left, middle - kMarkWidth - kMarkTucked);

    TBounds column;
    // Relative to the column, the glyph is placed by its centre, 5 units in, and not by its tuck
    // point. The left edge is therefore at -5, where a tucked glyph would start at -3.
    pause->getBounds(bench.ctx, column, true);
    EXPECT_FLOAT_EQ(column.left, -kMarkCentre) << "relative to the column: centred on 0";
}

TEST(ObjPause, HiddenPauseDrawsNothing)
{
    Text_bench bench;
    addMarkGlyphs(bench);
    auto pause = processedMark<Score_obj_pause>(bench, Core_packet(PACKET_PAUSE), 4);
    // Visibility is switched off after process(), with the glyph already chosen, so draw() itself
    // has to respect the flag.
    pause->m_object_visible = false;
    EXPECT_EQ(dumpOf(bench, *pause).find("showText"), std::string::npos);
}

TEST(ObjPause, TriggerStaffTakesItsColourOnScreen)
{
    for (const bool trigger : {false, true}) {
        SCOPED_TRACE(trigger);
        Text_bench bench;
        addMarkGlyphs(bench);
        bench.staff().m_is_trigger_staff = trigger;
        // The colour is checked in screen mode, with the trigger flag as the one difference
        // between the two rounds.
        bench.canvas.setScreenMode(true);
        const auto pause = processedMark<Score_obj_pause>(bench, Core_packet(PACKET_PAUSE), 4);
        // Processing may have used the same canvas, so the record is emptied first and holds what
        // draw() adds. The draw goes straight to the bench's canvas because the test reads this
        // record and not a dump.
        bench.canvas.m_elements.clear();
        pause->draw(bench.ctx, Score_draw_opts{});
        const bool coloured = std::find(bench.canvas.m_elements.begin(), bench.canvas.m_elements.end(), 6) !=
                              bench.canvas.m_elements.end();
        // Checked in both directions: the element must appear for a trigger staff and must be
        // absent for another staff.
        EXPECT_EQ(coloured, trigger);
    }
}

TEST(ObjRehearsal, LevelSetsTheStackingLevel)
{
    struct Case {
        const char* what;
        std::int32_t level;  // -1: no "Rehearsal level"
        std::int32_t object_level;
    };
    // The stacking level is 9010 less the rehearsal level: level 1 gives 9009 and level 2 gives
    // 9008. A more important mark thus gets the higher number.
    const Case cases[] = {
        {"level 1", 1, 9009},
        {"level 2", 2, 9008},
        {"no level is level 2", -1, 9008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        Core_packet packet = Text_bench::packet(PACKET_REHEARSAL, u"  B");
        // Level 0 can be stored as a real value, so -1 is the table's sign for leaving the
        // property out.
        if (c.level >= 0)
            packet.setUInt8(PROP_REHEARSAL_LEVEL, static_cast<std::uint8_t>(c.level));
        const auto mark = processedMark<Score_obj_rehearsal>(bench, packet);
        EXPECT_EQ(mark->m_object_level, c.object_level);
        EXPECT_EQ(mark->m_text, u"B") << "leading spaces dropped";
        EXPECT_FLOAT_EQ(bench.position.m_left_space, 0.0f);
        // One letter's width shows that the text was measured after the two leading spaces were
        // dropped; with them it would be 3 * kTextSize.
        EXPECT_FLOAT_EQ(mark->m_render_bounds.right, kTextSize);
    }
}

namespace {

// The archive classes are registered once for the suite and before its first test, as loading a
// box depends on them.
class FlowMarksArchive : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
    }
};

}  // namespace

TEST_F(FlowMarksArchive, EachClassRoundTripsInABox)
{
    // Each case holds a function and not an object, since a unique_ptr cannot be copied out of the
    // constant table. The function makes a mark of its own class with that class's members filled
    // in; the members shared through the base class are set in the loop.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Score_obj_basic>()> make;
    };
    const Case cases[] = {
        {"flow",
         [] {
             auto o = std::make_unique<Score_obj_flow>();
             o->m_flow_dir = 9;
             o->m_flow_string = u"D.S. al Fine";
             return o;
         }},
        {"pause",
         [] {
             auto o = std::make_unique<Score_obj_pause>();
             o->m_draw_count = 12;
             return o;
         }},
        {"rehearsal", [] { return std::make_unique<Score_obj_rehearsal>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Score_obj_basic> made = c.make();
        // Accented letters check that text outside ASCII survives being saved and loaded.
        made->m_text = u"\u00e9t\u00e9";
        made->m_object_level = 9008;
        made->m_alignment = kAlignRight;
        // -1.5 has an exact binary form, so the loaded value can be compared for equality.
        made->m_staff_dis = -1.5f;
        // The plain pointer is taken before the object moves into the box. It stays valid because
        // the box owns the object until the end of this round.
        const Score_obj_basic* original = made.get();
        Score_box box;
        box.m_objects.push_back(std::move(made));
        const std::vector<std::uint8_t> bytes = saved(box);

        Score_box loaded;
        std::string error;
        // ASSERT ends the test when loading fails or gives another number of objects, so the
        // indexing below cannot run on an empty list.
        ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
        ASSERT_EQ(loaded.m_objects.size(), 1u);
        const Score_object& back = *loaded.m_objects[0];
        // Comparing typeid asks for the very same class. The dynamic_cast to the base below would
        // also accept any other mark.
        EXPECT_EQ(typeid(back), typeid(*original)) << "comes back as its own class";
        const auto& basic = dynamic_cast<const Score_obj_basic&>(back);
        EXPECT_EQ(basic.m_text, original->m_text);
        EXPECT_EQ(basic.m_object_level, 9008);
        EXPECT_EQ(basic.m_alignment, kAlignRight);
        EXPECT_EQ(basic.m_staff_dis, -1.5f);
        // The cast gives null for the other classes, so the members of a class are compared just
        // in the round that made it. The type check above makes sure that a flow mark does not
        // slip past this block as something else.
        if (const auto* flow = dynamic_cast<const Score_obj_flow*>(&back)) {
            EXPECT_EQ(flow->m_flow_dir, 9);
            EXPECT_EQ(flow->m_flow_string, u"D.S. al Fine");
        }
        if (const auto* pause = dynamic_cast<const Score_obj_pause*>(&back)) {
            EXPECT_EQ(pause->m_draw_count, 12);
        }
        // Equal bytes also cover members that are not compared one by one: a value that was saved
        // but lost or changed on loading would show up here.
        EXPECT_EQ(saved(loaded), bytes) << "saving the loaded box gives the same bytes";

        // The copy is made from the loaded object and owned by the unique_ptr. A class that
        // inherited clone() from its base would come back as the base class and fail here.
        std::unique_ptr<Score_object> copy(back.clone());
        EXPECT_EQ(typeid(*copy), typeid(back)) << "clone keeps the class";
    }
}
