// Tempo changes: the text and the tweak that the builder makes, where the
// text stands, what a later system's segment shows, the outline with and
// without revealed hidden items, the id that pick mode paints, and the
// archived form.
#include "score_obj/score_con_tempochg.h"

#include "core/core_property_ids.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/document/score_document.h"
#include "score_obj/score_connectors_archive.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score/score_log_capture.h"
#include "tests/score_obj/endings_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace endings_test;

// Builds tempo changes from a region and a small document, then checks their text, placement,
// outline, pick id, archive and clone. Tempochg_bench adds a document with a tempo map to the
// shared bench; a test fills in the map and the region's start packet first, then calls build(),
// which reads both, and only then draws. The layout's reveal flag decides whether the tweak, the
// bpm in parentheses, takes part in drawing. Outline tests on built text draw on a surface first,
// because the outline uses bounds that are measured there. The archive and clone tests fill the
// members by hand and need no bench.
class Tempochg_bench : public Endings_bench {
public:
    TRegion_pair tempoRegion(Score_pos start, Score_pos end, std::int32_t side = kStaffSideAbove) const
    {
        TRegion_pair r = region(PACKET_TEMPO_CHANGE, start, end, side);
        // The packet setters return 0 on success.
        EXPECT_EQ(r.m_start_pkt.setUInt32(PROP_SCORE_OBJNUM, 52), 0);
        return r;
    }
    // Enters a tempo in the map at the given position; a second call for the same position
    // replaces the first. It has to come before build(), which turns the tempo into the tweak's
    // text.
    void setTempo(Score_pos at, double bpm)
    {
        TTempo_info info;
        info.m_bpm = bpm;
        document.timeMaps().m_tempo_map[at] = info;
    }
    // Builds the change for a region and hands it to the system. The returned reference stays good
    // when more connectors are added, since the vector holds pointers and the object itself does
    // not move.
    Score_con_tempochg& build(const TRegion_pair& r)
    {
        auto change = std::make_unique<Score_con_tempochg>();
        EXPECT_TRUE(change->build(document, system, 0, r));
        Score_con_tempochg& result = *change;
        system.m_connectors.push_back(std::move(change));
        return result;
    }
    Score_document document;
};

TEST(TempochgBuild, TextAndTweak)
{
    struct Case {
        const char* shows;
        std::optional<std::uint16_t> type;
        const char16_t* score_text;
        std::optional<double> tempo_at_11;
        std::optional<double> adjust_bpm;
        const char16_t* text;
        const char16_t* tweak;
    };
    // The tweak is the tempo in force at the start times the Adjust bpm factor, if there is one:
    // 120 * 1.5 gives (180), and the fallback 90 * 0.5 gives (45).
    const Case cases[] = {
        {"no type: both words, and 90 without a tempo entry", std::nullopt, nullptr, std::nullopt, std::nullopt,
         u"accel./rit.", u"(90)"},
        {"accel.", kTempoChangeAccel, nullptr, 100.0, std::nullopt, u"accel.", u"(100)"},
        {"rit. with Adjust bpm 1.5 at 120", kTempoChangeRitard, nullptr, 120.0, 1.5, u"rit.", u"(180)"},
        {"the packet's own text wins", kTempoChangeRitard, u"poco rit.", std::nullopt, 0.5, u"poco rit.", u"(45)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Tempochg_bench bench;
        TRegion_pair r = bench.tempoRegion(Score_pos(11, 1, 4), Score_pos(12, 2, 4));
        // Without a type the property is left unset, and the built change must then report
        // kTempoChangeNone.
        if (c.type) {
            ASSERT_EQ(r.m_start_pkt.setEnumCode(PROP_TEMPO_CHANGE_TYPE, *c.type), 0);
        }
        if (c.score_text != nullptr) {
            ASSERT_EQ(r.m_start_pkt.setString(PROP_SCORE_TEXT, c.score_text), 0);
        }
        if (c.adjust_bpm) {
            ASSERT_EQ(r.m_start_pkt.setDouble(PROP_ADJUST_BPM, *c.adjust_bpm), 0);
        }
        // The entry stands at the start of measure 11 and the change at 11:1/4, so the entry is
        // already in force there. Cases without one have no tempo at or before the start and fall
        // back to 90.
        if (c.tempo_at_11)
            bench.setTempo(Score_pos(11, 0, 1), *c.tempo_at_11);
        // A tempo after the change's start is not in force there.
        bench.setTempo(Score_pos(12, 0, 1), 200.0);
        const Score_con_tempochg& t = bench.build(r);
        EXPECT_EQ(t.m_tempochg_type, c.type.value_or(kTempoChangeNone));
        EXPECT_EQ(t.m_text, c.text);
        EXPECT_EQ(t.m_tweak_text, c.tweak);
        EXPECT_EQ(t.m_score_objnum, 40);
        EXPECT_TRUE(t.isLevelInRange(6, 0));
        EXPECT_TRUE(t.m_conn_above);
        EXPECT_TRUE(t.isSystemWide());
        EXPECT_TRUE(t.marksPlaybackFlow());
        EXPECT_STREQ(t.typeName(), "tempochg");
    }
}

// Both refusals return false from build(). The first start position has a divisor of 0; the second
// region is valid, but the system has no frames to place it in.
TEST(TempochgBuild, RefusesADivisorOfZeroAndASystemWithoutFrames)
{
    Tempochg_bench bench;
    Score_con_tempochg change;
    {
        // The capture lives only in this block, so the single message counted is the one from the
        // refused divisor.
        const Score_log_capture log;
        EXPECT_FALSE(
            change.build(bench.document, bench.system, 0, bench.tempoRegion(Score_pos(11, 1, 0), Score_pos(12, 0, 1))));
        EXPECT_EQ(log.texts().size(), 1u);
    }
    Score_system empty;
    EXPECT_FALSE(change.build(bench.document, empty, 0, bench.tempoRegion(Score_pos(11, 0, 1), Score_pos(12, 0, 1))));
}

TEST(TempochgDraw, GoldenDumps)
{
    struct Case {
        const char* name;
        std::int32_t side;
        std::uint16_t type;
        bool reveal;
        float horizontal_offset;
    };
    // The two cases differ in every setting at once: side, type, reveal and horizontal offset.
    // Each name is also the name of the golden dump it is compared with.
    const Case cases[] = {
        {"tempochg_rit_revealed", kStaffSideAbove, kTempoChangeRitard, true, 0.0f},
        {"tempochg_accel_below_offset", kStaffSideBelow, kTempoChangeAccel, false, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tempochg_bench bench;
        bench.layout.m_reveal_hidden = c.reveal;
        // In force at the change's start, so the tweak built in both cases is (120), whether or
        // not it is revealed.
        bench.setTempo(Score_pos(11, 0, 1), 120.0);
        TRegion_pair r = bench.tempoRegion(Score_pos(11, 1, 4), Score_pos(12, 2, 4), c.side);
        ASSERT_EQ(r.m_start_pkt.setEnumCode(PROP_TEMPO_CHANGE_TYPE, c.type), 0);
        ASSERT_EQ(r.m_start_pkt.setFloat(PROP_HORIZONTAL_OFFSET, c.horizontal_offset), 0);
        Score_con_tempochg& t = bench.build(r);
        EXPECT_TRUE(matchesGolden(c.name, bench.drawn(t)));
    }
}

TEST(TempochgDraw, ShowsNothing)
{
    struct Case {
        const char* shows;
        Score_pos start;
        std::uint8_t draw_flag;
    };
    // The first change starts in measure 9, before this system, and ends in measure 12, so what is
    // drawn here is its continuation. The second starts in this system and is held back by its
    // flag alone.
    const Case cases[] = {
        {"the segment in a later system", Score_pos(9, 0, 1), 1},
        {"with the draw flag clear", Score_pos(11, 0, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Tempochg_bench bench;
        Score_con_tempochg& t = bench.build(bench.tempoRegion(c.start, Score_pos(12, 0, 1)));
        // Set after build(), directly on the mark, so the flag has this value when drawing starts.
        t.m_draw_flag = c.draw_flag;
        const std::string dump = bench.drawn(t);
        // The dump itself need not be empty; it must only hold no text.
        EXPECT_EQ(dump.find("showText"), std::string::npos) << dump;
        Score_draw_opts options;
        options.m_outline_only = true;
        t.draw(bench.ctx, options);
        // The outline has to stay empty too, so that a mark which shows nothing offers no box
        // either.
        EXPECT_TRUE(options.m_outline.empty());
    }
}

TEST(TempochgDraw, OutlineCoversTheTweakOnlyWhileRevealing)
{
    struct Case {
        const char* shows;
        bool reveal;
        float width;
    };
    // "rit." is 32 wide, "(120)" 40; both 8 high, so the box's height is the
    // text's either way.
    const Case cases[] = {
        {"the text alone", false, 32.0f},
        {"text and tweak", true, 72.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Tempochg_bench bench;
        bench.layout.m_reveal_hidden = c.reveal;
        bench.setTempo(Score_pos(11, 0, 1), 120.0);
        TRegion_pair r = bench.tempoRegion(Score_pos(11, 1, 4), Score_pos(12, 2, 4));
        ASSERT_EQ(r.m_start_pkt.setEnumCode(PROP_TEMPO_CHANGE_TYPE, kTempoChangeRitard), 0);
        Score_con_tempochg& t = bench.build(r);
        // The bounds are measured on a surface first.
        bench.drawn(t);
        // The tweak is measured only while hidden items are revealed; otherwise its bounds stay at
        // zero and add nothing to the width.
        EXPECT_FLOAT_EQ(t.m_tweak_bounds.right, c.reveal ? 40.0f : 0.0f);
        Score_draw_opts options;
        options.m_outline_only = true;
        t.draw(bench.ctx, options);
        // At 11:1/4 (x 35); the line 1.625 spaces over the top barline, the
        // baseline half the text's height under it.
        const float x = xAt(11, 1);
        // With a space of 5 the line is at 10 + 8.125 = 18.125, and half of the height 8 below it
        // puts the baseline at 14.125. The box then reaches up to 22.125, and from x 35 to 67 for
        // the text alone or to 107 with the tweak.
        const float baseline = 10.0f + 1.625f * kSpace - 4.0f;
        // The corners run from top left through top right and bottom right to bottom left. Other
        // tests rely on this order when they read one corner by index.
        const TPoint expected[] = {
            {x, baseline + 8.0f}, {x + c.width, baseline + 8.0f}, {x + c.width, baseline}, {x, baseline}};
        ASSERT_EQ(options.m_outline.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(options.m_outline[i].x, expected[i].x) << i;
            EXPECT_FLOAT_EQ(options.m_outline[i].y, expected[i].y) << i;
        }
    }
}

TEST(TempochgDraw, StaffDistanceReplacesTheDefaultLine)
{
    Tempochg_bench bench;
    TRegion_pair r = bench.tempoRegion(Score_pos(11, 0, 1), Score_pos(12, 0, 1));
    ASSERT_EQ(r.m_start_pkt.setFloat(PROP_STAFF_DISTANCE, -5.0f), 0);
    Score_con_tempochg& t = bench.build(r);
    // Drawn once so that the text has its measured height before the outline is taken.
    bench.drawn(t);
    t.adjustY(1.0f);
    Score_draw_opts options;
    options.m_outline_only = true;
    t.draw(bench.ctx, options);
    ASSERT_EQ(options.m_outline.size(), 4u);
    // -5 spaces from the centre (0), the adjustment, half the text's height.
    EXPECT_FLOAT_EQ(options.m_outline[3].y, -25.0f + 1.0f - 4.0f);
    // Cleared so that corner 3 can only come from the second draw.
    options.m_outline.clear();
    options.m_cursor_preview = true;
    t.draw(bench.ctx, options);
    // A cursor preview leaves the adjustment out, which gives -25 - 4 = -29.
    EXPECT_FLOAT_EQ(options.m_outline[3].y, -25.0f - 4.0f);
}

TEST(TempochgDraw, TweakBesideTextsOfOtherHeights)
{
    struct Case {
        const char* shows;
        TBounds text;
        TBounds tweak;
        // The box's top and bottom over the line, the tweak's baseline.
        float top;
        float bottom;
        float tweak_baseline;
    };
    // The line at y 18.125; the baseline half the box's top under it.
    const Case cases[] = {
        {"a taller text centres the tweak beside it",
         {0, 30, 10, -2},
         {0, 20, 6, 0},
         10.0f,
         -2.0f,
         18.125f - 5.0f - 2.0f + 3.0f},
        {"a taller tweak widens the box and sits on the text's bottom",
         {0, 30, 10, -2},
         {0, 20, 12, -4},
         12.0f,
         -4.0f,
         18.125f - 6.0f - 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Tempochg_bench bench;
        bench.layout.m_reveal_hidden = true;
        Score_con_tempochg& t = bench.build(bench.tempoRegion(Score_pos(11, 1, 4), Score_pos(12, 2, 4)));
        // Bounds set by hand stand in for measured ones, so no surface is needed before the
        // outline is taken.
        t.m_text_bounds = c.text;
        t.m_tweak_bounds = c.tweak;
        Score_draw_opts options;
        options.m_outline_only = true;
        t.draw(bench.ctx, options);
        ASSERT_EQ(options.m_outline.size(), 4u);
        const float baseline = 18.125f - c.top * 0.5f;
        EXPECT_FLOAT_EQ(options.m_outline[0].y, baseline + c.top);
        EXPECT_FLOAT_EQ(options.m_outline[2].y, baseline + c.bottom);
        // The widths 30 and 20 add up with no gap between text and tweak.
        EXPECT_FLOAT_EQ(options.m_outline[1].x - options.m_outline[0].x, 50.0f);
        // The position below matches only if drawing keeps the bounds set by hand and does not
        // measure the text again.
        const std::string dump = bench.drawn(t);
        char expected[64];
        // %g drops trailing zeros, so the first case looks for "textPos (x=65,y=14.125,scale=1)".
        // The tweak starts at the text's right edge, 35 + 30.
        std::snprintf(expected, sizeof expected, "textPos (x=%g,y=%g,scale=1)", double{xAt(11, 1) + 30.0f},
                      double{c.tweak_baseline});
        EXPECT_NE(dump.find(expected), std::string::npos) << expected << "\n" << dump;
    }
}

constexpr float kTempoChangePixels = 4.0f;
// At 4 pixels a unit this covers x from 0 to 320 and y from -60 to 60, which leaves room around a
// text that starts at x 35 near y 14.
const Canvas_device_rect kTempoChangePickRect{0, static_cast<std::int32_t>(-60 * kTempoChangePixels),
                                              static_cast<std::int32_t>(320 * kTempoChangePixels),
                                              static_cast<std::int32_t>(60 * kTempoChangePixels)};

TEST(TempochgDraw, PickModeReadsBackItsId)
{
    Tempochg_bench bench;
    TRegion_pair r = bench.tempoRegion(Score_pos(11, 1, 4), Score_pos(12, 2, 4));
    ASSERT_EQ(r.m_start_pkt.setEnumCode(PROP_TEMPO_CHANGE_TYPE, kTempoChangeRitard), 0);
    Score_con_tempochg& t = bench.build(r);
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, kTempoChangePickRect, kTempoChangePixels);
    // Pick mode is switched on before drawing, so that the mark paints an id instead of its
    // colour.
    surface.setPickMode(true);
    surface.clearToColor(255, 255, 255);
    bench.ctx.m_canvas = &surface;
    Score_draw_opts options;
    t.draw(bench.ctx, options);
    // The surface is destroyed before the bench, so the context must not keep a pointer to it.
    bench.ctx.m_canvas = nullptr;
    // Drawing measured the text with a real font, so the points below are worked out from the
    // bounds and not from fixed widths. A zero width would make them meaningless, hence the fatal
    // check.
    ASSERT_GT(t.m_text_bounds.right, 0.0f);
    const float x = xAt(11, 1);
    const float baseline = 18.125f - t.m_text_bounds.above * 0.5f;
    EXPECT_EQ(surface.pickIdAt(x + t.m_text_bounds.right * 0.5f, baseline + t.m_text_bounds.above * 0.5f), 1);
    // A point 20 units past the text's right edge was not painted and reads back as 0. The tweak
    // is not revealed here, so it does not reach into that space.
    EXPECT_EQ(surface.pickIdAt(x + t.m_text_bounds.right + 20.0f, baseline), 0);
}

class TempochgArchive : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreConnectorArchiveClasses();
    }
};

TEST_F(TempochgArchive, RoundTripsAsAPolymorphicPointer)
{
    auto t = std::make_unique<Score_con_tempochg>();
    t->m_score_objnum = 52;
    t->m_staff_side = 3;
    t->m_adjust_y = 1.5f;
    t->m_tempochg_type = kTempoChangeAccel;
    t->m_text = u"accel.";
    t->m_text_bounds = TBounds{0.0f, 48.0f, 8.0f, -1.0f};
    t->m_tweak_text = u"(132)";
    t->m_tweak_bounds = TBounds{0.5f, 40.0f, 7.0f, -2.0f};
    // Set to true, which is not the default, so that the check after loading can tell an
    // unarchived member from an archived one.
    t->m_has_staff_distance = true;
    Score_system system;
    system.m_connectors.push_back(std::move(t));

    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    // The tweak's bounds end the archive, left to below.
    const float tail[] = {0.5f, 40.0f, 7.0f, -2.0f};
    ASSERT_GE(bytes.size(), sizeof tail);
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - sizeof tail, tail, sizeof tail), 0);
    Score_system loaded;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_connectors.size(), 1u);
    const auto* back = dynamic_cast<const Score_con_tempochg*>(loaded.m_connectors[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_score_objnum, 52);
    EXPECT_EQ(back->m_staff_side, 3);
    EXPECT_FLOAT_EQ(back->m_adjust_y, 1.5f);
    EXPECT_EQ(back->m_tempochg_type, kTempoChangeAccel);
    EXPECT_EQ(back->m_text, u"accel.");
    EXPECT_FLOAT_EQ(back->m_text_bounds.right, 48.0f);
    EXPECT_FLOAT_EQ(back->m_text_bounds.below, -1.0f);
    EXPECT_EQ(back->m_tweak_text, u"(132)");
    EXPECT_FLOAT_EQ(back->m_tweak_bounds.left, 0.5f);
    EXPECT_FLOAT_EQ(back->m_tweak_bounds.above, 7.0f);
    // The staff distance is not archived.
    EXPECT_FALSE(back->m_has_staff_distance);
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(saveArchiveRecord(loaded, again, error)) << error;
    // Equal bytes although the staff distance flag was true in the first system and is false in
    // the loaded one.
    EXPECT_EQ(again, bytes);
}

TEST(TempochgClone, CopiesTheBoundsAndTheStretchmarksMembers)
{
    Score_con_tempochg t;
    t.m_score_objnum = 3;
    t.m_horizontal_offset = 1.5f;
    t.m_text = u"rit.";
    t.m_text_bounds = TBounds{0.0f, 32.0f, 8.0f, 0.0f};
    t.m_tweak_text = u"(60)";
    t.m_tweak_bounds = TBounds{0.0f, 32.0f, 8.0f, 0.0f};
    // Set to 0 so that the copy's 1 can only be the default of a new object.
    t.m_draw_flag = 0;
    const std::unique_ptr<Score_connector> copy(t.clone());
    const auto* c = dynamic_cast<const Score_con_tempochg*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_score_objnum, 3);
    EXPECT_FLOAT_EQ(c->m_horizontal_offset, 1.5f);
    EXPECT_EQ(c->m_text, u"rit.");
    EXPECT_FLOAT_EQ(c->m_text_bounds.right, 32.0f);
    EXPECT_EQ(c->m_tweak_text, u"(60)");
    EXPECT_FLOAT_EQ(c->m_tweak_bounds.right, 32.0f);
    // The draw flag is not copied.
    EXPECT_EQ(c->m_draw_flag, 1);
}

}  // namespace
