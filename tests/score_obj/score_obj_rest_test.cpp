// Rests: the glyph, hooks and dots of a value, full-measure rests, the
// degree of each voice layer, hidden rests, and what is drawn.
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "graphics/canvas_glyph_define.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_rest.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/text_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using text_test::Text_bench;

// Builds a rest in two steps that must run in this order: addRest puts an item into the rhythm
// table, then rest or restOf processes a packet for the same count. The packet's duration is not
// enough on its own; without the item the object keeps the glyph of a new rest. Expectations can
// then be read from the object, the bench's position and the box in the context.
class Rest_bench : public Text_bench {
public:
    // A rest item of the voice at count with the stem code of its layer.
    Score_rhythm_item& addRest(std::uint32_t count, std::uint8_t voice, std::uint32_t dur_count,
                               std::uint32_t dur_divis, std::uint8_t stem_code = kStemUndecided)
    {
        // The note list is empty, so m_rest is what tells this item from a chord. The stem code
        // stands for the layer of the voice and decides whether the rest leaves the middle line.
        Score_rhythm_item& item = addItem(count, 0, voice, dur_count, dur_divis, {});
        item.m_rest = true;
        item.m_stem_code = stem_code;
        return item;
    }

    // The duration has to match the one given to addRest, because the table item and the packet
    // each carry their own copy.
    std::unique_ptr<Score_obj_rest> rest(std::uint32_t count, std::uint8_t voice, std::uint32_t dur_count,
                                         std::uint32_t dur_divis)
    {
        Core_packet packet(PACKET_REST);
        packet.setUInt8(PROP_VOICE, voice);
        packet.setUInt32(PROP_DURATION_COUNT, dur_count);
        packet.setUInt32(PROP_DURATION_DIVIS, dur_divis);
        return restOf(packet, count);
    }

    // Takes a ready packet, for tests that need properties rest does not write, such as a staff
    // distance or the hidden flag.
    std::unique_ptr<Score_obj_rest> restOf(const Core_packet& packet, std::uint32_t count)
    {
        auto rest = std::make_unique<Score_obj_rest>();
        // The count is set on the object before process, since the packets built here do not carry
        // it.
        rest->m_rh_count = static_cast<std::int32_t>(count);
        // Cleared so that the spacing read afterwards comes from this rest and not from one
        // processed earlier on the same bench.
        position = TPosition_info{};
        rest->process(ctx, packet, position);
        return rest;
    }

    // Has to be called before the rest is processed, because process compares the rest with the
    // measure length and stores the outcome in its fields.
    void setMeter(std::uint32_t count, std::uint32_t divis)
    {
        table.m_timesig_known = true;
        table.m_timesig.m_measure_length = Score_dur(count, divis);
    }
};

// Draws the rest on the surface that dumpDrawing hands in. The context points to that surface
// during the draw and goes back to the bench's canvas afterwards, so it keeps no pointer to a
// surface it does not own.
std::string dumpOf(Rest_bench& bench, Score_obj_rest& rest, bool screen, const Score_draw_opts& options = {})
{
    return dumpDrawing([&](Canvas_output& surface) {
        surface.setScreenMode(screen);
        bench.ctx.m_canvas = &surface;
        rest.draw(bench.ctx, options);
        bench.ctx.m_canvas = &bench.canvas;
    });
}

}  // namespace

TEST(ObjRest, GlyphHooksAndDotsOfAValue)
{
    // For a plain value 1/2^n the hooks are n - 2 from the 8th on: 1/128 is 2^7 and has 5, 1/2048
    // is 2^11 and has 9. The count goes on where the glyph stays at 47. Dots come from the
    // numerator: 7/16 is 1/4 + 1/8 + 1/16, a quarter rest with two dots.
    struct Case {
        const char* what;
        std::uint32_t count;
        std::uint32_t divis;
        std::int32_t glyph;
        std::uint8_t hooks;
        std::uint8_t dots;
        bool whole_ledger;
        bool half_ledger;
    };
    const Case cases[] = {
        {"1/8 is an 8th rest with one hook", 1, 8, 43, 1, 0, false, false},
        {"3/8 a quarter rest and a dot", 3, 8, 42, 0, 1, false, false},
        {"2/16 is reduced first: an 8th rest", 2, 16, 43, 1, 0, false, false},
        {"7/16 a quarter rest and two dots", 7, 16, 42, 0, 2, false, false},
        {"1/2 a half rest on a line", 1, 2, 41, 0, 0, false, true},
        {"1/1 a whole rest hanging from a line", 1, 1, 40, 0, 0, true, false},
        {"2/1 a double whole rest", 2, 1, 39, 0, 0, true, false},
        {"1/128 a 128th rest", 1, 128, 47, 5, 0, false, false},
        {"1/256 borrows the 128th rest's glyph with six hooks", 1, 256, 47, 6, 0, false, false},
        {"1/1024 borrows it with eight hooks", 1, 1024, 47, 8, 0, false, false},
        {"1/2048 has no glyph: the fallback with nine hooks", 1, 2048, 2, 9, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rest_bench bench;
        bench.addRest(4, 1, c.count, c.divis);
        // A chord in the same voice keeps the rest from being alone there. A lone rest may turn
        // into a measure rest, which takes glyph 40 without dots whatever its value.
        bench.addItem(0, 0, 1, 1, 4, {{0}});
        const auto rest = bench.rest(4, 1, c.count, c.divis);
        EXPECT_EQ(rest->m_glyph_id, c.glyph);
        EXPECT_EQ(rest->flagCount(), c.hooks);
        EXPECT_EQ(rest->m_dot_count, c.dots);
        EXPECT_EQ(rest->m_ledger_whole, c.whole_ledger);
        EXPECT_EQ(rest->m_ledger_half, c.half_ledger);
        EXPECT_FALSE(rest->m_is_meas_rest) << "not alone in its voice";
    }
}

TEST(ObjRest, RestsShorterThanA128thDrawTheMusicFontsOwnRests)
{
    // The glyph set's 128th rest is the font's U+E4EA; the 256th, 512th and
    // 1024th rests follow it in the font.
    Canvas_glyph_define rest128;
    rest128.m_glyph_text = ustring(1, char16_t(0xE4EA));
    const struct {
        std::uint32_t divis;
        char16_t drawn;
    } cases[] = {{128, 0xE4EA}, {256, 0xE4EB}, {512, 0xE4EC}, {1024, 0xE4ED}};
    // The same glyph goes in each time, so the character has to be derived from the value: 512 is
    // two doublings past 128, and 0xE4EA + 2 is 0xE4EC. For 128 the text comes back as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.divis);
        Rest_bench bench;
        bench.addRest(4, 1, 1, c.divis);
        bench.addItem(0, 0, 1, 1, 4, {{0}});
        EXPECT_EQ(bench.rest(4, 1, 1, c.divis)->restText(rest128), ustring(1, c.drawn));
    }
}

TEST(ObjRest, LoneRestFillingTheMeasureIsACentredWholeRest)
{
    Rest_bench bench;
    // The rest lasts exactly as long as this measure and nothing else is in its voice; the next
    // test shows that being alone is not enough.
    bench.setMeter(3, 4);
    bench.addRest(0, 1, 3, 4);
    const auto rest = bench.rest(0, 1, 3, 4);
    EXPECT_TRUE(rest->m_is_meas_rest);
    EXPECT_EQ(rest->m_glyph_id, 40) << "a whole rest, not a dotted half";
    EXPECT_EQ(rest->m_dot_count, 0);
    EXPECT_TRUE(rest->m_ledger_whole);
    EXPECT_TRUE(bench.ctx.m_box->m_rest_measure);

    const float centre = bench.frame().restCentreX(bench.layout);
    TBounds bounds;
    rest->getBounds(bench.ctx, bounds, false);
    // Taking the middle of left and right keeps the check free of the glyph's width.
    EXPECT_FLOAT_EQ((bounds.left + bounds.right) / 2.0f, centre) << "the glyph's centre on the measure's";
}

TEST(ObjRest, RestShorterThanTheMeasureIsNoMeasureRest)
{
    Rest_bench bench;
    bench.setMeter(3, 4);
    // Set beforehand, so that the last expectation proves that processing clears the flag. On a
    // flag that is already false it would prove nothing.
    bench.ctx.m_box->m_rest_measure = true;
    bench.addRest(0, 1, 1, 2);
    const auto rest = bench.rest(0, 1, 1, 2);
    EXPECT_FALSE(rest->m_is_meas_rest);
    EXPECT_EQ(rest->m_glyph_id, 41);
    EXPECT_FALSE(bench.ctx.m_box->m_rest_measure) << "the box's flag is cleared";
}

TEST(ObjRest, LowerLayerRestsClearTheOtherVoice)
{
    // The other voice's chord reaches down to degree -7 (its column top);
    // a glyph 1 high keeps 4 degrees from it: -11. Rests on a line move on
    // to an even degree. A chord that starts after the rest has ended leaves
    // it at 4 degrees under the middle line.
    struct Case {
        const char* what;
        std::uint32_t count;
        std::uint32_t divis;
        std::uint32_t chord_at;
        std::int32_t degree;
    };
    // The half rest comes twice with only the chord's start changed: at 4 the two overlap and it
    // goes to -12, at 8 it stays at -4. The quarter rest does the same with 2 and 8, going to -11
    // and -4.
    const Case cases[] = {
        {"a whole rest never ends on an odd degree", 1, 1, 8, -12},
        {"nor does a half rest", 1, 2, 4, -12},
        {"a quarter rest may", 1, 4, 2, -11},
        {"a chord after the rest", 1, 4, 8, -4},
        {"a chord after the half rest", 1, 2, 8, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rest_bench bench;
        bench.addRest(0, 2, c.count, c.divis, kStemLowerVoice);
        Score_rhythm_item& chord = bench.addItem(c.chord_at, 0, 1, 1, 2, {{-7}});
        // The rest keeps its distance from this field, so it gets the same degree as the chord's
        // single head.
        chord.m_column_top = -7;
        const auto rest = bench.rest(0, 2, c.count, c.divis);
        EXPECT_EQ(rest->m_staff_deg, c.degree);
    }
}

TEST(ObjRest, StaffDistanceReplacesTheLayerDegree)
{
    Rest_bench bench;
    // The lower layer's stem code would move the rest below the middle line. The staff distance in
    // the packet overrides that and leaves the degree at 0, so the height comes from the distance
    // alone: 3 spaces of 5 page units are 15.
    bench.addRest(0, 2, 1, 4, kStemLowerVoice);
    Core_packet packet(PACKET_REST);
    packet.setUInt8(PROP_VOICE, 2);
    packet.setFloat(PROP_STAFF_DISTANCE, 3.0f);
    const auto rest = bench.restOf(packet, 0);
    EXPECT_EQ(rest->m_staff_deg, 0);
    EXPECT_TRUE(rest->m_fixed_staff_dis);
    EXPECT_FLOAT_EQ(rest->anchorY(bench.ctx), 15.0f);
}

TEST(ObjRest, BadDurationsAreLoggedAndDrawNothing)
{
    struct Case {
        const char* what;
        std::uint32_t count;
        std::uint32_t divis;
    };
    for (const Case& c : {Case{"a zero duration", 0, 4}, Case{"a zero divisor from the file", 1, 0}}) {
        SCOPED_TRACE(c.what);
        Rest_bench bench;
        // With no table there is no rhythm item to supply a value in place of the bad one. Both
        // durations must leave the rest as new and claim no space to its right.
        bench.record.m_rhythm_table = nullptr;
        const auto rest = bench.rest(0, 1, c.count, c.divis);
        EXPECT_EQ(rest->m_glyph_id, 1) << "a new rest keeps no glyph";
        EXPECT_EQ(bench.position.m_right_space, 0.0f);
    }
}

TEST(ObjRest, MissingRhythmItemKeepsTheRestEmpty)
{
    Rest_bench bench;
    // The quarter in the packet is valid and would give glyph 42, but no addRest came before it,
    // so the glyph stays at 1.
    const auto rest = bench.rest(4, 1, 1, 4);
    EXPECT_EQ(rest->m_glyph_id, 1);
}

TEST(ObjRest, HiddenRestOnlyOnScreenWithRevealHiddenItems)
{
    struct Case {
        const char* what;
        bool screen;
        bool reveal;
        bool drawn;
    };
    // Both conditions are needed, and each of the first two rows takes away one of them.
    const Case cases[] = {
        {"never on paper", false, true, false},
        {"not on screen without the setting", true, false, false},
        {"on screen with the setting", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rest_bench bench;
        bench.layout.m_reveal_hidden = c.reveal;
        bench.addRest(4, 1, 1, 4);
        Core_packet packet(PACKET_REST);
        packet.setUInt32(PROP_DURATION_COUNT, 1);
        packet.setUInt32(PROP_DURATION_DIVIS, 4);
        packet.setBool(PROP_HIDDEN_REST, true);
        const auto rest = bench.restOf(packet, 4);
        const std::string dump = dumpOf(bench, *rest, c.screen);
        // The rest's glyph is drawn as text, so a showText line in the dump means that it was
        // drawn.
        EXPECT_EQ(dump.find("showText") != std::string::npos, c.drawn) << dump;
    }

    // The second half asks for the colour. It draws on the bench's own canvas, which records the
    // requested elements in m_elements.
    Rest_bench bench;
    bench.layout.m_reveal_hidden = true;
    bench.addRest(4, 1, 1, 4);
    Core_packet packet(PACKET_REST);
    packet.setBool(PROP_HIDDEN_REST, true);
    const auto rest = bench.restOf(packet, 4);
    bench.canvas.setScreenMode(true);
    rest->draw(bench.ctx, Score_draw_opts{});
    // This must stop the test when the list is empty, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(bench.canvas.m_elements.empty());
    EXPECT_EQ(bench.canvas.m_elements.back(), kElementRevealedHidden) << "in the revealed-hidden colour";
}

TEST(ObjRest, RegionsOfGlyphAndDots)
{
    Rest_bench bench;
    bench.addRest(4, 1, 7, 16);
    bench.addItem(0, 0, 1, 1, 4, {{0}});
    const auto rest = bench.rest(4, 1, 7, 16);
    Score_draw_opts options;
    options.m_collect_regions = true;
    rest->draw(bench.ctx, options);
    // One region for the glyph and one for each of the two dots of 7/16. The glyph's region
    // carries the glyph id as its code, and the dots count up from 2250.
    ASSERT_EQ(options.m_regions.size(), 3u);
    EXPECT_EQ(options.m_regions[0].m_objsub, 906);
    EXPECT_EQ(options.m_regions[0].m_code, 42);
    EXPECT_EQ(options.m_regions[1].m_objsub, 2250);
    EXPECT_EQ(options.m_regions[2].m_objsub, 2251);
}

TEST(ObjRest, GoldenDumps)
{
    struct Case {
        const char* name;
        std::uint32_t count;
        std::uint32_t divis;
        float staff_dis;
    };
    // The name selects the stored dump to compare with, so renaming a case means renaming its
    // golden data too.
    const Case cases[] = {
        {"rest_dotted_quarter", 3, 8, 0.0f},
        {"rest_whole_above_staff", 1, 1, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rest_bench bench;
        bench.addRest(4, 1, c.count, c.divis);
        bench.addItem(0, 0, 1, 1, 4, {{0}});
        Core_packet packet(PACKET_REST);
        packet.setUInt32(PROP_DURATION_COUNT, c.count);
        packet.setUInt32(PROP_DURATION_DIVIS, c.divis);
        // Here 0 means that the property is left out. Writing a distance of 0 would be a different
        // case, since a staff distance in the packet fixes the rest's height.
        if (c.staff_dis != 0.0f)
            packet.setFloat(PROP_STAFF_DISTANCE, c.staff_dis);
        const auto rest = bench.restOf(packet, 4);
        EXPECT_TRUE(matchesGolden(c.name, dumpOf(bench, *rest, false)));
    }
}
