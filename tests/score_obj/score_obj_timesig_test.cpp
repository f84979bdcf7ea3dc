// Time signatures: which glyphs each meter shows (common and cut time,
// additive meters, meters side by side, several digits), widths and
// spacing extents in and outside the header, bounds, the hidden flag, and
// the drawing through the text-dump surface.
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_timesig.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/signs_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using signs_test::Signs_bench;
using Glyphs = std::vector<std::uint32_t>;

// The two lists may differ in length or be empty, which the tests use for uneven and unshowable
// meters. Without as_common the property is absent from the packet, not written as false.
Core_packet meterPacket(const std::vector<std::uint32_t>& counts, const std::vector<std::uint32_t>& divisors,
                        bool as_common = false)
{
    Core_packet packet(PACKET_TIME_SIGNATURE);
    EXPECT_EQ(packet.setUInt32Vector(PROP_METER_COUNTS, counts), kPacketOk);
    EXPECT_EQ(packet.setUInt32Vector(PROP_METER_DIVISORS, divisors), kPacketOk);
    if (as_common) {
        // Failures are reported without stopping, because a function that returns a value cannot
        // use the fatal checks.
        EXPECT_EQ(packet.setBool(PROP_METER_AS_COMMON, true), kPacketOk);
    }
    return packet;
}

// Takes the packet by value and returns the changed copy, so it can wrap a meterPacket() call
// inside a table of cases.
Core_packet singleNumber(Core_packet packet)
{
    EXPECT_EQ(packet.setBool(PROP_METER_SINGLE_NUMBER, true), kPacketOk);
    return packet;
}

// The given left space is what earlier signs are taken to have claimed. process() works on the
// bench's own position record, so callers read the resulting extents from bench.position.
std::unique_ptr<Score_obj_timesig> processed(Signs_bench& bench, const Core_packet& packet, float left_space = 0)
{
    auto timesig = std::make_unique<Score_obj_timesig>();
    timesig->process(bench.ctx, packet, bench.freshPosition(left_space));
    return timesig;
}

// The surface is only borrowed for the draw() call, so the context's pointer is cleared before the
// dump returns.
std::string dumpOf(Signs_bench& bench, Score_obj_timesig& timesig)
{
    return dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        timesig.draw(bench.ctx, Score_draw_opts{});
        bench.ctx.m_canvas = nullptr;
    });
}

TEST(Timesig, GoldenDumps)
{
    struct Case {
        const char* golden;
        Core_packet packet;
    };
    const Case cases[] = {
        {"timesig_common", meterPacket({4}, {4}, true)},
        {"timesig_additive", meterPacket({3, 2}, {8})},
        {"timesig_two_meters", meterPacket({3, 6}, {4, 8})},
        {"timesig_three_digits", meterPacket({105}, {4})},
        {"timesig_single_number", singleNumber(meterPacket({3}, {8}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // A new bench for each meter keeps extents and suborder of one case out of the next.
        Signs_bench bench;
        const auto timesig = processed(bench, c.packet);
        EXPECT_TRUE(matchesGolden(c.golden, dumpOf(bench, *timesig)));
    }
}

TEST(Timesig, GlyphsOfEachMeter)
{
    // A signature shows either one symbol or rows of digits. The value 1 in common goes with
    // digits, and each group pairs the glyphs of its upper row with those of its lower row.
    struct Case {
        const char* what;
        Core_packet packet;
        std::int32_t common;
        std::vector<std::pair<Glyphs, Glyphs>> groups;
        float width;
    };
    // One divisor puts all counts over it as a single sum; several divisors pair with the counts
    // by index, so the 9 in 3, 6, 9 over 4, 8 is dropped. Widths follow the wider row: 12 over 8
    // is 2 * 6 = 12, and 3+2 is 16, which leaves 4 for the plus. Two groups of 6 have 5 between
    // them, 17 in all.
    const Case cases[] = {
        {"4/4 as common", meterPacket({4}, {4}, true), 79, {}, 10},
        {"2/2 as common is cut time", meterPacket({2}, {2}, true), 80, {}, 10},
        {"4/4 without the flag shows digits", meterPacket({4}, {4}), 1, {{{85}, {85}}}, 6},
        {"3/4 with the flag still shows digits", meterPacket({3}, {4}, true), 1, {{{84}, {85}}}, 6},
        {"3+2 over 8 is one group", meterPacket({3, 2}, {8}), 1, {{{84, 91, 83}, {89}}}, 16},
        {"3/4 + 6/8 two groups and a plus", meterPacket({3, 6}, {4, 8}), 1, {{{84}, {85}}, {{87}, {89}}}, 17},
        {"only indexes both lists have", meterPacket({3, 6, 9}, {4, 8}), 1, {{{84}, {85}}, {{87}, {89}}}, 17},
        {"12 has two digits", meterPacket({12}, {8}), 1, {{{82, 83}, {89}}}, 12},
        {"105 has three digits", meterPacket({105}, {4}), 1, {{{82, 81, 86}, {85}}}, 18},
        {"a single number shows the count alone", singleNumber(meterPacket({3}, {8})), 1, {{{84}, {}}}, 6},
        {"a single number of 3+2 shows the counts",
         singleNumber(meterPacket({3, 2}, {8})),
         1,
         {{{84, 91, 83}, {}}},
         16},
        {"single numbers of two fractions show both counts",
         singleNumber(meterPacket({3, 6}, {4, 8})),
         1,
         {{{84}, {}}, {{87}, {}}},
         17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Signs_bench bench;
        const auto timesig = processed(bench, c.packet);
        EXPECT_EQ(timesig->m_common_glyph, c.common);
        // Fatal, since the loop below indexes both lists by the expected size.
        ASSERT_EQ(timesig->m_timesigs.size(), c.groups.size());
        for (std::size_t i = 0; i < c.groups.size(); ++i) {
            EXPECT_EQ(timesig->m_timesigs[i].m_uppers, c.groups[i].first);
            // Empty for a single number. The group itself stays, so two fractions still give two
            // groups and the width of 17.
            EXPECT_EQ(timesig->m_timesigs[i].m_downers, c.groups[i].second);
        }
        EXPECT_FLOAT_EQ(timesig->m_width, c.width);
        // Given to every meter that can be shown; one that cannot leaves the suborder at 0.
        EXPECT_EQ(timesig->m_suborder, -1000);
    }
}

TEST(Timesig, MeterThatCannotBeShownLeavesNoGlyphs)
{
    struct Case {
        const char* what;
        Core_packet packet;
    };
    // One divisor of 0 rejects the whole signature: 3 and 2 over 4 and 0 does not even show the
    // valid 3/4.
    const Case cases[] = {
        {"empty counts", meterPacket({}, {4})},
        {"no divisors", meterPacket({3}, {})},
        {"a divisor of 0 from a file", meterPacket({3}, {0})},
        {"a divisor of 0 among others", meterPacket({3, 2}, {4, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Signs_bench bench;
        // An incoming left space of 7, unlike the default 0, makes it visible when the position
        // record is left alone.
        const auto timesig = processed(bench, c.packet, 7.0f);
        EXPECT_TRUE(timesig->m_timesigs.empty());
        // No symbol and no groups together mean there is nothing to draw.
        EXPECT_EQ(timesig->m_common_glyph, 1);
        EXPECT_EQ(timesig->m_width, 0.0f);
        EXPECT_EQ(timesig->m_suborder, 0) << "suborder untouched";
        EXPECT_EQ(bench.position.m_left_space, 7.0f) << "position record untouched";
        EXPECT_EQ(bench.position.m_suborder, 0);
    }
}

TEST(Timesig, ExtentsInAndOutsideTheHeader)
{
    // 3/4: 6 wide; layout space 5; incoming left extent 2.
    struct Case {
        const char* what;
        bool header;
        bool trailer;
        bool has_spaces;
        float left;
        float right;
    };
    // A plain measure gives 2 + 0.75 * 5 = 5.75 on the left and 6 + 1.75 * 5 = 14.75 on the right.
    // The property replaces the left value outright, 1.5 * 5 = 7.5, so the incoming 2 is not
    // added. The header row has the property set as well and still gets 2 + 5 = 7.
    const Case cases[] = {
        {"header: one space more on the left, nothing on the right", true, false, true, 2 + 5, 6},
        {"measure: three quarters of a space more, 1.75 on the right", false, false, false, 2 + 3.75f, 6 + 8.75f},
        {"measure: \"Left extent spaces\" replaces the left extent", false, false, true, 1.5f * 5, 6 + 8.75f},
        {"trailer ignores \"Left extent spaces\"", false, true, true, 2 + 3.75f, 6 + 8.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Signs_bench bench;
        // Header and trailer are set before processed() runs, because the extents are worked out
        // there.
        bench.setHeader(c.header);
        bench.setTrailer(c.trailer);
        Core_packet packet = meterPacket({3}, {4});
        // Written only where the case asks for it, since an absent value and a given one lead to
        // different extents.
        if (c.has_spaces) {
            ASSERT_EQ(packet.setFloat(PROP_LEFT_EXTENT_SPACES, 1.5f), kPacketOk);
        }
        const auto timesig = processed(bench, packet, 2.0f);
        EXPECT_FLOAT_EQ(bench.position.m_left_space, c.left);
        EXPECT_FLOAT_EQ(bench.position.m_right_space, c.right);
        EXPECT_EQ(bench.position.m_suborder, -1000);
        // The final left extent is also kept in spaces, whichever rule produced it: 5.75 / 5 =
        // 1.15 in the plain measure.
        EXPECT_FLOAT_EQ(timesig->m_left_extent_spaces, c.left / 5.0f);
    }
}

TEST(Timesig, ScaledStaffScalesWidthAndDigitSpacing)
{
    Signs_bench bench;
    // Must be set before the layout, which is where the scaled width is computed.
    bench.staff().m_scaling = 0.5f;
    const auto timesig = processed(bench, meterPacket({12}, {8}));
    // Two digits of 6 units at half scale: 12 * 0.5 = 6.
    EXPECT_FLOAT_EQ(timesig->m_width, 6.0f);
    EXPECT_FLOAT_EQ(timesig->m_timesigs.at(0).m_upper_width, 12.0f) << "row widths stay unscaled";
    const std::string dump = dumpOf(bench, *timesig);
    // The column x is 0; the "2" follows the "1" by half its 6 units, and
    // the single lower digit is centred under both.
    EXPECT_NE(dump.find("textPos (x=0,y=0,scale=0.5)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("textPos (x=3,y=0,scale=0.5)"), std::string::npos) << dump;
    // The lower row is 6 narrower than the upper one; half of that is 3, and at half scale the
    // digit starts at 1.5.
    EXPECT_NE(dump.find("textPos (x=1.5,y=-2.5,scale=0.5)"), std::string::npos) << dump;
}

TEST(Timesig, BoundsOfDigitsAndOfTheSymbol)
{
    struct Case {
        const char* what;
        Core_packet packet;
        float right;
        float above;
        float below;
    };
    // With a space of 5, digits reach 10 both ways. The symbol's margins are uneven, 5 above and 3
    // below, so its box runs from -8 to 10.
    const Case cases[] = {
        {"digits: two spaces up and down", meterPacket({3}, {4}), 6, 10, -10},
        {"symbol: one space and a margin", meterPacket({4}, {4}, true), 10, 5 + 5, -5 - 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Signs_bench bench;
        const auto timesig = processed(bench, c.packet);
        TBounds bounds;
        timesig->getBounds(bench.ctx, bounds, true);
        EXPECT_FLOAT_EQ(bounds.left, 0.0f);
        // The column is at x 0, so the right edge equals the signature's width: 6 for one digit,
        // 10 for the symbol.
        EXPECT_FLOAT_EQ(bounds.right, c.right);
        EXPECT_FLOAT_EQ(bounds.above, c.above);
        EXPECT_FLOAT_EQ(bounds.below, c.below);
    }
}

TEST(Timesig, HiddenSignatureIsRevealedOnlyWhenTheLayoutRevealsHiddenItems)
{
    // The packet is hidden in both passes, so only the layout's flag can change the answer. It is
    // set before process(), and isRevealed() is asked afterwards.
    for (const bool reveal : {false, true}) {
        SCOPED_TRACE(reveal ? "revealing" : "not revealing");
        Signs_bench bench;
        bench.layout.m_reveal_hidden = reveal;
        Core_packet packet = meterPacket({3}, {4});
        ASSERT_EQ(packet.setBool(PROP_HIDDEN, true), kPacketOk);
        const auto timesig = processed(bench, packet);
        EXPECT_EQ(timesig->isRevealed(), reveal);
    }
}

}  // namespace
