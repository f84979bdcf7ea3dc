// Guitar technique lines: reading a region, the side, the level offset,
// where the dashes begin, the drawing and outline, the ids that pick mode
// paints, and the archived form.
#include "score_obj/score_con_guitartech.h"

#include "core/core_property_ids.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score_obj/score_connectors_archive.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score/score_log_capture.h"
#include "tests/score_obj/endings_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace endings_test;

// Adds to the shared bench what a technique line needs: a region whose start packet carries the
// technique, and a way to put the attached line into the bench's system.
class Technique_bench : public Endings_bench {
public:
    // The technique is written to the start packet of an otherwise plain region. The EXPECT checks
    // don't stop a test, so a property that can't be set shows up as a failure here and the region
    // is still returned.
    TRegion_pair techniqueRegion(Score_pos start, Score_pos end, std::uint16_t technique,
                                 const char16_t* text = nullptr, std::int32_t side = kStaffSideNone) const
    {
        TRegion_pair r = region(PACKET_GUITAR_TECHNIQUE, start, end, side);
        EXPECT_EQ(r.m_start_pkt.setEnumCode(PROP_GUITAR_TECHNIQUE, technique), 0);
        // A null text leaves the property out altogether, which is how the tests get a packet
        // without "Score text".
        if (text != nullptr) {
            EXPECT_EQ(r.m_start_pkt.setString(PROP_SCORE_TEXT, text), 0);
        }
        return r;
    }
    // Attaches at frame 0 and hands ownership to the system. The returned reference stays valid as
    // long as the system keeps the connector, because moving the unique_ptr doesn't move the
    // object it owns. The line is added even if attachToFrame fails, since EXPECT_TRUE doesn't
    // return.
    Score_con_guitartech& attach(const TRegion_pair& r)
    {
        auto line = std::make_unique<Score_con_guitartech>();
        EXPECT_TRUE(line->attachToFrame(system, 0, r));
        // Has to be taken before the move below, after which the local pointer is null.
        Score_con_guitartech& result = *line;
        system.m_connectors.push_back(std::move(line));
        return result;
    }
};

// Two independent results come from the region. The side decides above or below, and having a
// technique at all decides the level: 4000 without one, 4001 with any of the techniques listed,
// the user-defined one included.
TEST(GuitartechAttach, SideAndLevel)
{
    struct Case {
        const char* shows;
        std::int32_t side;
        std::uint16_t technique;
        bool above;
        std::int32_t level;
    };
    const Case cases[] = {
        {"side none is drawn above", kStaffSideNone, ENUM_GUITAR_TECHNIQUE_PALM_MUTE, true, 4001},
        {"side above", kStaffSideAbove, ENUM_GUITAR_TECHNIQUE_LET_RING, true, 4001},
        {"only side below puts it below", kStaffSideBelow, ENUM_GUITAR_TECHNIQUE_RAKE, false, 4001},
        {"a user-defined technique takes offset 1 like the others", kStaffSideNone, kGuitarTechniqueUserDefined, true,
         4001},
        {"no technique takes no offset", kStaffSideNone, kGuitarTechniqueNone, true, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        // A new bench for each case, because attach leaves its line in the system's connector
        // list.
        Technique_bench bench;
        const Score_con_guitartech& g =
            bench.attach(bench.techniqueRegion(Score_pos(11, 1, 4), Score_pos(12, 2, 4), c.technique, nullptr, c.side));
        EXPECT_EQ(g.m_conn_above, c.above);
        // The side is kept as it was read, while m_conn_above reduces it to two outcomes. A line
        // with side none is therefore drawn above but still reports none here.
        EXPECT_EQ(g.m_staff_side, c.side);
        EXPECT_EQ(g.m_object_level, c.level);
        EXPECT_EQ(g.m_technique, c.technique);
        // No case sets these three. They come from the bench's region and from the frame the line
        // is attached to, so they are the same in all five cases.
        EXPECT_EQ(g.m_score_objnum, 40);
        EXPECT_EQ(g.m_part_id, 1);
        EXPECT_EQ(g.m_staff_idx, 0);
        // Without "Score text" and "Style ID": no text, style 27.
        EXPECT_TRUE(g.m_text.empty());
        EXPECT_EQ(g.m_style_id, 27);
        EXPECT_STREQ(g.typeName(), "guitartechnique");
    }
}

// The region starts at measure 9, before the system, and ends at measure 15, after it, so both
// ends are detached. The two are stored differently: the start is pinned to the first frame, index
// 0, while the end has no frame at all.
TEST(GuitartechAttach, ReadsTextAndStyleAndClipsAtTheSystem)
{
    Technique_bench bench;
    TRegion_pair r =
        bench.techniqueRegion(Score_pos(9, 0, 1), Score_pos(15, 0, 1), ENUM_GUITAR_TECHNIQUE_SLAP, u"slap");
    // An explicit style replaces the 27 that the line takes when the packet has none.
    ASSERT_EQ(r.m_start_pkt.setEnumCode(PROP_STYLE_ID, ENUM_STYLE_ID_TEXT), 0);
    Score_con_guitartech& g = bench.attach(r);
    EXPECT_EQ(g.m_text, u"slap");
    EXPECT_EQ(g.m_style_id, ENUM_STYLE_ID_TEXT);
    EXPECT_TRUE(g.startDetached());
    EXPECT_TRUE(g.endDetached());
    EXPECT_EQ(g.m_start.cp_nframe, 0);
    EXPECT_EQ(g.m_end.cp_nframe, Score_connector::Pos::kNoFrame);
}

// Three ways for attachToFrame to return false. One line object serves all three attempts, so a
// refused attach must not get in the way of the next call.
TEST(GuitartechAttach, RefusesNoTechniqueADivisorOfZeroOrNoFrames)
{
    Technique_bench bench;
    TRegion_pair r = bench.techniqueRegion(Score_pos(11, 0, 1), Score_pos(12, 0, 1), ENUM_GUITAR_TECHNIQUE_RAKE);
    // The region is built complete and then loses this one property, so nothing else in it can be
    // the reason for the refusal.
    r.m_start_pkt.removeProperty(PROP_GUITAR_TECHNIQUE);
    Score_con_guitartech g;
    {
        // Each capture lives in its own block, so the count below covers one attempt and not the
        // messages of the other.
        const Score_log_capture log;
        EXPECT_FALSE(g.attachToFrame(bench.system, 0, r));
        // An ASSERT, because the next line indexes the list and must not run when it is empty.
        ASSERT_EQ(log.texts().size(), 1u);
        EXPECT_EQ(log.texts()[0], u"Guitar technique does not the PROP_GUITAR_TECHNIQUE set.");
    }
    {
        const Score_log_capture log;
        // The end position 12:0/0 has the divisor 0. The technique is present, so the refusal
        // comes from the position, and one message is expected for it.
        EXPECT_FALSE(g.attachToFrame(
            bench.system, 0,
            bench.techniqueRegion(Score_pos(11, 0, 1), Score_pos(12, 0, 0), ENUM_GUITAR_TECHNIQUE_RAKE)));
        EXPECT_EQ(log.texts().size(), 1u);
    }
    // A system without frames gives index 0 nothing to refer to. Here the return value alone is
    // checked, not the log.
    Score_system empty;
    EXPECT_FALSE(g.attachToFrame(
        empty, 0, bench.techniqueRegion(Score_pos(11, 0, 1), Score_pos(12, 0, 1), ENUM_GUITAR_TECHNIQUE_RAKE)));
}

// Checks the geometry without drawing the line. With no text the dashes start at 35 + 1.7 = 36.7,
// and at scaling 2 the gap doubles: 35 + 3.4 = 38.4. With "P.M." the text width comes first: 35 +
// 32 + 1.7 = 68.7. A line continued from an earlier system drops both text and gap, so its dashes
// start at 10, exactly where the line does.
TEST(GuitartechShape, WhereTheLineAndItsDashesGo)
{
    struct Case {
        const char* shows;
        const char16_t* text;
        float scaling;
        Score_pos start;
        float start_x;
        float dash_x;
    };
    // From 11:1/4 (x 35) to 12:2/4 less half a space (x 157.5); "P.M." is
    // 32 wide on the dump surface.
    const Case cases[] = {
        {"no Score text: the dashes start 1.7 x scaling in", nullptr, 1.0f, Score_pos(11, 1, 4), 35.0f, 36.7f},
        {"no Score text at scaling 2", nullptr, 2.0f, Score_pos(11, 1, 4), 35.0f, 38.4f},
        {"after the text and the gap", u"P.M.", 1.0f, Score_pos(11, 1, 4), 35.0f, 68.7f},
        {"continued from an earlier system: from the system's start, no text", u"P.M.", 1.0f, Score_pos(9, 0, 1), 10.0f,
         10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Technique_bench bench;
        bench.system.m_staves[0].m_scaling = c.scaling;
        Score_con_guitartech& g =
            bench.attach(bench.techniqueRegion(c.start, Score_pos(12, 2, 4), ENUM_GUITAR_TECHNIQUE_PALM_MUTE, c.text));
        // Measured on the dump surface.
        Score_guitartech_shape s;
        dumpDrawing([&](Canvas_output& surface) {
            bench.ctx.m_canvas = &surface;
            s = g.shape(bench.ctx, bench.system.m_staves[0], false);
            // The context must not keep a pointer to a surface that is lent for the length of this
            // callback.
            bench.ctx.m_canvas = nullptr;
        });
        EXPECT_FLOAT_EQ(s.start_x, c.start_x);
        // Position 12:2/4 is at x 160 and half a space is 2.5, which gives 157.5 in every case.
        // Neither the scaling nor the text moves the end.
        EXPECT_FLOAT_EQ(s.end_x, xAt(12, 2) - 0.5f * kSpace);
        EXPECT_FLOAT_EQ(s.dash_x, c.dash_x);
        // 10 + 1.625 x 5 = 18.125, the height that the drawing tests below also expect.
        EXPECT_FLOAT_EQ(s.y, 10.0f + 1.625f * kSpace);
    }
}

// The last argument of shape selects the cursor preview. With an adjustment of -3 the normal shape
// moves from -18.125 to -21.125, while the preview stays at -18.125. After the reset the normal
// shape is back there too.
TEST(GuitartechShape, AdjustmentExceptInCursorPreview)
{
    Technique_bench bench;
    Score_con_guitartech& g = bench.attach(bench.techniqueRegion(
        Score_pos(11, 0, 1), Score_pos(12, 0, 1), ENUM_GUITAR_TECHNIQUE_PALM_MUTE, nullptr, kStaffSideBelow));
    g.adjustY(-3.0f);
    const float below = -10.0f - 1.625f * kSpace;
    EXPECT_FLOAT_EQ(g.shape(bench.ctx, bench.system.m_staves[0], false).y, below - 3.0f);
    EXPECT_FLOAT_EQ(g.shape(bench.ctx, bench.system.m_staves[0], true).y, below);
    g.resetAdjustY();
    EXPECT_FLOAT_EQ(g.shape(bench.ctx, bench.system.m_staves[0], false).y, below);
}

// The case name is also the name of the stored dump, so renaming a case means renaming its golden.
// The four cases cover a line inside the system with and without text, one that starts before the
// system and one that runs past its end.
TEST(GuitartechDraw, GoldenDumps)
{
    struct Case {
        const char* name;
        Score_pos start;
        Score_pos end;
        const char16_t* text;
        std::int32_t side;
    };
    const Case cases[] = {
        {"guitartech_palm_mute_above", Score_pos(11, 1, 4), Score_pos(12, 2, 4), u"P.M.", kStaffSideNone},
        {"guitartech_without_text", Score_pos(11, 1, 4), Score_pos(11, 3, 4), nullptr, kStaffSideAbove},
        {"guitartech_let_ring_below_continued", Score_pos(9, 0, 1), Score_pos(12, 0, 1), u"let ring", kStaffSideBelow},
        {"guitartech_into_next_system", Score_pos(13, 0, 1), Score_pos(15, 0, 1), u"rake", kStaffSideNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Technique_bench bench;
        Score_con_guitartech& g =
            bench.attach(bench.techniqueRegion(c.start, c.end, ENUM_GUITAR_TECHNIQUE_PALM_MUTE, c.text, c.side));
        EXPECT_TRUE(matchesGolden(c.name, bench.drawn(g)));
    }
}

// The span is divided by the nominal period and rounded down to n, with 2 as the least, and n + 1
// dashes are drawn. For 23.4375 / 6.25 = 3.75, n is 3: 4 dashes and the closing stroke make 5
// paths. For 2.5 / 6.25 = 0.4, n is raised to 2: 3 dashes and the stroke make 4.
TEST(GuitartechDraw, DashCountFromTheSpan)
{
    struct Case {
        const char* shows;
        float span;
        // Dashes, then the closing stroke.
        std::size_t paths;
    };
    // The nominal dash period is 1.25 spaces (6.25); a line too short for
    // 2 x scaling draws neither dashes nor the stroke.
    const Case cases[] = {
        {"3.75 nominal periods: n 3, so 4 dashes", 3.75f * 6.25f, 5},
        {"under two periods still takes n 2", 2.5f, 4},
        {"exactly 2 is too short", 2.0f, 0},
        {"shorter still", 1.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Technique_bench bench;
        Score_con_guitartech& g = bench.attach(
            bench.techniqueRegion(Score_pos(11, 0, 1), Score_pos(12, 0, 1), ENUM_GUITAR_TECHNIQUE_PALM_MUTE));
        // From x 10 to 107.5; a text of this width leaves the span after the
        // 1.7 gap.
        g.m_text_bounds = TBounds{0.0f, 107.5f - 10.0f - 1.7f - c.span, 8.0f, 0.0f};
        const std::string dump = bench.drawn(g);
        std::size_t paths = 0;
        // Resuming at at + 1 steps past the match just found. Resuming at the match itself would
        // find it again without end.
        for (std::size_t at = dump.find("beginPath"); at != std::string::npos; at = dump.find("beginPath", at + 1))
            ++paths;
        EXPECT_EQ(paths, c.paths) << dump;
    }
}

// The line type and the start hook are read from the start packet, the end hook from the end
// packet. The drawing tells apart a line with none of them, which gets dashes and a stroke across
// the end, from one that names its hooks, where that stroke is gone. y grows upward, so a hook
// down ends at the smaller y.
TEST(GuitartechDraw, StrokeAndHooksFollowTheLineTypeAndTheEndsPackets)
{
    struct Case {
        const char* shows;
        Score_pos start;
        // 0: the property is not set.
        std::uint16_t type;
        std::uint16_t start_hook;
        std::uint16_t end_hook;
        // Lengths are in spaces, and 0 leaves the property out, which gives a hook of one space
        // (5). A length of 2 down runs from 18.125 to 8.125. For a hook both ways the length is
        // the whole stroke: 1.5 spaces are 7.5, from 21.875 to 14.375, centred on the line.
        float start_length;
        float end_length;
        std::size_t paths;
        // Pieces of the dump that must occur. A piece that spans two lines includes the dump's
        // line break and indentation, so it also proves that the lineTo follows its moveTo
        // directly.
        std::vector<const char*> drawn;
        std::vector<const char*> not_drawn;
    };
    // From x 36.7 to 82.5 at y 18.125; a space and a line spacing are 5.
    const char* const across_end = "moveTo (x=82.5,y=20.625)\n  lineTo (x=82.5,y=15.625)";
    // The span is 82.5 - 36.7 = 45.8, or 7.3 periods, so n is 7 and there are 8 dashes. Dashes and
    // gaps share it evenly in 15 parts of 3.0533, so the last dash starts at 79.4467. The path
    // counts follow: 8 dashes and the stroke make 9, a solid line with two hooks 3, a wavy line
    // with one hook 2.
    const Case cases[] = {
        {"none set: dashes, no start hook, the stroke across the end",
         Score_pos(11, 1, 4),
         0,
         0,
         0,
         0.0f,
         0.0f,
         9,
         {across_end},
         {"x=36.7,y=13.125", "x=36.7,y=23.125"}},
        {"solid, a hook down at the start and up at the end",
         Score_pos(11, 1, 4),
         ENUM_LINE_TYPE_SOLID,
         ENUM_LINE_HOOK_DOWN,
         ENUM_LINE_HOOK_UP,
         0.0f,
         0.0f,
         3,
         {"moveTo (x=36.7,y=18.125)\n  lineTo (x=82.5,y=18.125)",
          "moveTo (x=36.7,y=18.125)\n  lineTo (x=36.7,y=13.125)",
          "moveTo (x=82.5,y=18.125)\n  lineTo (x=82.5,y=23.125)"},
         {across_end}},
        {"dashed without hooks",
         Score_pos(11, 1, 4),
         ENUM_LINE_TYPE_DASHED,
         ENUM_LINE_HOOK_NONE,
         ENUM_LINE_HOOK_NONE,
         0.0f,
         0.0f,
         8,
         {"moveTo (x=79.4467,y=18.125)\n  lineTo (x=82.5,y=18.125)"},
         {across_end}},
        {"dotted, both ways 1.5 spaces at the start, an arrowhead at the end",
         Score_pos(11, 1, 4),
         ENUM_LINE_TYPE_DOTTED,
         ENUM_LINE_HOOK_BOTH,
         ENUM_LINE_HOOK_ARROW,
         1.5f,
         0.0f,
         21,
         {"setOption (opt=2)", "moveTo (x=36.7,y=18.125)\n  lineTo (x=36.7,y=18.125)",
          "moveTo (x=36.7,y=21.875)\n  lineTo (x=36.7,y=14.375)",
          "moveTo (x=78.5,y=19.875)\n  lineTo (x=82.5,y=18.125)\n  lineTo (x=78.5,y=16.375)"},
         {across_end}},
        {"wavy, a hook down two spaces at the end",
         Score_pos(11, 1, 4),
         ENUM_LINE_TYPE_WAVY,
         ENUM_LINE_HOOK_NONE,
         ENUM_LINE_HOOK_DOWN,
         0.0f,
         2.0f,
         2,
         {"lineTo (x=37.3361,y=19.0089)", "moveTo (x=82.5,y=18.125)\n  lineTo (x=82.5,y=8.125)"},
         {across_end}},
        {"continued from an earlier system: no start hook",
         Score_pos(9, 0, 1),
         ENUM_LINE_TYPE_SOLID,
         ENUM_LINE_HOOK_DOWN,
         ENUM_LINE_HOOK_UP,
         0.0f,
         0.0f,
         2,
         {"moveTo (x=10,y=18.125)\n  lineTo (x=82.5,y=18.125)"},
         {"x=10,y=13.125"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Technique_bench bench;
        TRegion_pair r = bench.techniqueRegion(c.start, Score_pos(11, 3, 4), ENUM_GUITAR_TECHNIQUE_PALM_MUTE);
        // One switch for all three properties. With type 0 neither hook is written, so the case
        // tests packets that lack them, which is different from hooks set to none.
        if (c.type != 0) {
            ASSERT_EQ(r.m_start_pkt.setEnumCode(PROP_LINE_TYPE, c.type), 0);
            ASSERT_EQ(r.m_start_pkt.setEnumCode(PROP_LINE_HOOK, c.start_hook), 0);
            ASSERT_EQ(r.m_end_pkt.setEnumCode(PROP_LINE_HOOK, c.end_hook), 0);
        }
        if (c.start_length > 0.0f) {
            ASSERT_EQ(r.m_start_pkt.setFloat(PROP_HOOK_LENGTH, c.start_length), 0);
        }
        if (c.end_length > 0.0f) {
            ASSERT_EQ(r.m_end_pkt.setFloat(PROP_HOOK_LENGTH, c.end_length), 0);
        }
        Score_con_guitartech& g = bench.attach(r);
        const std::string dump = bench.drawn(g);
        std::size_t paths = 0;
        for (std::size_t at = dump.find("beginPath"); at != std::string::npos; at = dump.find("beginPath", at + 1))
            ++paths;
        EXPECT_EQ(paths, c.paths) << dump;
        for (const char* part : c.drawn)
            EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
        for (const char* part : c.not_drawn)
            EXPECT_EQ(dump.find(part), std::string::npos) << part << "\n" << dump;
    }
}

// The outline has eight points: the four corners of the text's box, then the four of the line's.
// The line's box runs from x 35, where the text starts, and not from the start of the dashes.
TEST(GuitartechDraw, OutlineIsTheTextAndTheLine)
{
    Technique_bench bench;
    Score_con_guitartech& g = bench.attach(
        bench.techniqueRegion(Score_pos(11, 1, 4), Score_pos(12, 2, 4), ENUM_GUITAR_TECHNIQUE_PALM_MUTE, u"P.M."));
    // Set by hand after attaching, in the order left, right, above, below. The text's box thus
    // goes from 35 to 67 and from y + 8 down to y - 1.
    g.m_text_bounds = TBounds{0.0f, 32.0f, 8.0f, 1.0f};
    Score_draw_opts options;
    options.m_outline_only = true;
    g.draw(bench.ctx, options);
    const float y = 18.125f;
    // The line is 1 thick (the glyph set's slide thickness).
    const TPoint expected[] = {{35.0f, y + 8.0f},  {67.0f, y + 8.0f}, {67.0f, y - 1.0f}, {35.0f, y - 1.0f},
                               {157.5f, y + 1.0f}, {35.0f, y + 1.0f}, {35.0f, y - 1.0f}, {157.5f, y - 1.0f}};
    // Stops the test before the loop would index past a shorter outline.
    ASSERT_EQ(options.m_outline.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(options.m_outline[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(options.m_outline[i].y, expected[i].y) << i;
    }
}

// Pixels per score unit. The same factor scales the pick rectangle and goes to the surface, so the
// two agree: 320 units by 120 units become 1280 by 480 pixels.
constexpr float kTechniquePixels = 4.0f;
const Canvas_device_rect kTechniquePickRect{0, static_cast<std::int32_t>(-60 * kTechniquePixels),
                                            static_cast<std::int32_t>(320 * kTechniquePixels),
                                            static_cast<std::int32_t>(60 * kTechniquePixels)};

// Paints the line in pick mode and reads ids back at points in score coordinates. Text, line and
// closing stroke must all answer with the same id, and unpainted places with 0.
TEST(GuitartechDraw, PickModeReadsBackItsId)
{
    Technique_bench bench;
    Score_con_guitartech& g = bench.attach(bench.techniqueRegion(
        Score_pos(11, 1, 4), Score_pos(12, 2, 4), ENUM_GUITAR_TECHNIQUE_PALM_MUTE, u"P.M.", kStaffSideBelow));
    // Declared before the surface, which holds a pointer to it, so that it is destroyed after the
    // surface.
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, kTechniquePickRect, kTechniquePixels);
    surface.setPickMode(true);
    surface.clearToColor(255, 255, 255);
    bench.ctx.m_canvas = &surface;
    Score_draw_opts options;
    g.draw(bench.ctx, options);
    bench.ctx.m_canvas = nullptr;
    const float y = -10.0f - 1.625f * kSpace;
    struct Probe {
        const char* part;
        float x;
        float y;
        std::uint16_t id;
    };
    // The closing stroke is probed 2 below the line, within its reach of 2.5 but off the line
    // itself. The last probe is the mirror image of the line's own position, and reading 0 there
    // shows that side below painted nothing above the staff.
    const Probe probes[] = {
        {"text", 37.0f, y + 2.0f, 1},
        {"line", 120.0f, y, 1},
        {"closing stroke", 157.5f, y - 2.0f, 1},
        {"past the end", 200.0f, y, 0},
        {"above the staff", 120.0f, -y, 0},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(surface.pickIdAt(p.x, p.y), p.id) << p.part;
}

// Registers the archive classes once, before the first test of the suite. The system holds its
// connectors through base pointers, so the archive has to know the concrete class to write and
// recreate one.
class GuitartechArchive : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreConnectorArchiveClasses();
    }
};

// Saves a system that holds one line, checks the last bytes, loads the record into a second system
// and compares the members. The pointer g is empty after the move, so everything is checked on the
// loaded copy.
TEST_F(GuitartechArchive, RoundTripsAsAPolymorphicPointer)
{
    auto g = std::make_unique<Score_con_guitartech>();
    g->m_score_objnum = 77;
    g->m_pair_end = Score_pos(14, 1, 2);
    g->m_technique = ENUM_GUITAR_TECHNIQUE_LET_RING;
    g->m_text = u"let ring";
    g->m_text_bounds = TBounds{0.25f, 64.0f, 8.0f, -2.0f};
    g->m_style_id = ENUM_STYLE_ID_TEXT;
    g->m_staff_side = 3;
    g->m_adjust_y = -4.5f;
    Score_system system;
    system.m_connectors.push_back(std::move(g));

    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    // Style, side and adjustment end the archive, in member order.
    struct Tail {
        std::int32_t style;
        std::int32_t side;
        float adjust;
    };
    // Three 4-byte members without padding, compared as raw memory with the last 12 bytes. Adding
    // an archived member after these, or reordering them, breaks this check and changes the stored
    // format.
    const Tail tail{ENUM_STYLE_ID_TEXT, 3, -4.5f};
    // Keeps the pointer arithmetic below inside the buffer.
    ASSERT_GE(bytes.size(), sizeof tail);
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - sizeof tail, &tail, sizeof tail), 0);
    Score_system loaded;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_connectors.size(), 1u);
    // The cast succeeds if the concrete class was restored and not just some connector.
    const auto* back = dynamic_cast<const Score_con_guitartech*>(loaded.m_connectors[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_score_objnum, 77);
    EXPECT_TRUE(positionsEqual(back->m_pair_end, Score_pos(14, 1, 2)));
    EXPECT_EQ(back->m_technique, ENUM_GUITAR_TECHNIQUE_LET_RING);
    EXPECT_EQ(back->m_text, u"let ring");
    EXPECT_FLOAT_EQ(back->m_text_bounds.left, 0.25f);
    EXPECT_FLOAT_EQ(back->m_text_bounds.below, -2.0f);
    EXPECT_EQ(back->m_style_id, ENUM_STYLE_ID_TEXT);
    EXPECT_EQ(back->m_staff_side, 3);
    EXPECT_FLOAT_EQ(back->m_adjust_y, -4.5f);
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(saveArchiveRecord(loaded, again, error)) << error;
    // Saving the loaded system must give identical bytes, which also covers archived members that
    // have no check of their own above.
    EXPECT_EQ(again, bytes);
}

TEST(GuitartechClone, CopiesEveryMember)
{
    Score_con_guitartech g;
    g.m_technique = ENUM_GUITAR_TECHNIQUE_SLAP;
    g.m_text = u"slap";
    g.m_text_bounds = TBounds{0.0f, 32.0f, 8.0f, 0.0f};
    g.m_staff_side = 3;
    g.m_adjust_y = 2.0f;
    // The caller owns what clone returns. Wrapping it at once frees it even when the ASSERT below
    // leaves the test early.
    const std::unique_ptr<Score_connector> copy(g.clone());
    const auto* c = dynamic_cast<const Score_con_guitartech*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_technique, ENUM_GUITAR_TECHNIQUE_SLAP);
    EXPECT_EQ(c->m_text, u"slap");
    EXPECT_FLOAT_EQ(c->m_text_bounds.right, 32.0f);
    EXPECT_EQ(c->m_staff_side, 3);
    EXPECT_FLOAT_EQ(c->m_adjust_y, 2.0f);
}

}  // namespace
