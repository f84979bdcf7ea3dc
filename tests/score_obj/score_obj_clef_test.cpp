// Clefs: the glyph of each type in and outside the system header, staff
// positions, spacing extents, bounds, and the drawing through the text-dump
// surface (glyph offsets added, as for every other object).
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/document/score_part_maps.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_clef.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/signs_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using signs_test::Signs_bench;

// Object number 31 goes into each packet, so a test can check that process() copies it into
// m_score_objnum. A packet that fails to take a value is reported by the EXPECT, but the packet is
// still returned.
Core_packet clefPacket(std::uint16_t type)
{
    Core_packet packet(PACKET_CLEF);
    EXPECT_EQ(packet.setEnumCode(PROP_CLEF_TYPE, type), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_SCORE_OBJNUM, 31), kPacketOk);
    return packet;
}

// The count is set on the object by hand, since process() takes no count, and it has to be there
// before bounds are asked for: it picks the column the clef stands in. process() also writes
// suborder and extents into the bench's position, which the tests read afterwards as
// bench.position.
std::unique_ptr<Score_obj_clef> processedClef(Signs_bench& bench, const Core_packet& packet, std::uint32_t count)
{
    auto clef = std::make_unique<Score_obj_clef>();
    clef->m_rh_count = static_cast<std::int32_t>(count);
    clef->process(bench.ctx, packet, bench.freshPosition());
    return clef;
}

std::string dumpOf(Signs_bench& bench, Score_obj_clef& clef)
{
    return dumpDrawing([&](Canvas_output& surface) {
        // The surface belongs to dumpDrawing, so the context points at it just for the draw and is
        // set back to null before the callback returns.
        bench.ctx.m_canvas = &surface;
        clef.draw(bench.ctx, Score_draw_opts{});
        bench.ctx.m_canvas = nullptr;
    });
}

TEST(Clef, GoldenDumps)
{
    struct Case {
        const char* golden;
        std::uint16_t type;
        bool header;
    };
    const Case cases[] = {
        {"clef_bass_header", ENUM_CLEF_TYPE_BASS, true},
        {"clef_bass_inside", ENUM_CLEF_TYPE_BASS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        Signs_bench bench;
        // The header flag has to be set before process(), which already chooses between the full
        // and the small glyph.
        bench.setHeader(c.header);
        const auto clef = processedClef(bench, clefPacket(c.type), 4);
        EXPECT_TRUE(matchesGolden(c.golden, dumpOf(bench, *clef)));
    }
}

TEST(Clef, UnknownTypeDrawsTheFallback)
{
    // The clef map's record can hold a type that no clef has.
    Signs_bench bench;
    bench.setHeader(true);
    TClef_info info;
    // The empty packet given to process() below names no clef type, so 40 stays in place and the
    // glyph lookup has to cope with it. It ends at glyph 2, the same number the lookup gives for
    // types 0, 13 and -1.
    info.m_clef_type = 40;
    Score_obj_clef clef;
    clef.setClefInfo(info);
    clef.process(bench.ctx, Core_packet(), bench.freshPosition());
    EXPECT_EQ(clef.m_glyph_id, 2);
    EXPECT_TRUE(matchesGolden("clef_unknown_fallback", dumpOf(bench, clef)));
}

TEST(Clef, GlyphOfEachTypeInAndOutsideTheHeader)
{
    struct Case {
        std::int32_t type;
        std::int32_t header;
        std::int32_t mini;
    };
    // For a known type the small glyph is the header glyph plus 10: type 1 gives 3 and 13, type 12
    // gives 12 and 22. Types 5, 6 and 7 share one pair. Types 0, 13 and -1 lie just outside the
    // known range and give 2 in both places, without the 10 added.
    const Case cases[] = {
        {1, 3, 13}, {4, 6, 16},   {5, 7, 17}, {6, 7, 17}, {7, 7, 17}, {8, 8, 18},
        {9, 9, 19}, {12, 12, 22}, {0, 2, 2},  {13, 2, 2}, {-1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Score_obj_clef::clefGlyph(c.type), c.header);
        EXPECT_EQ(Score_obj_clef::clefMiniGlyph(c.type), c.mini);
    }
}

TEST(Clef, ProcessReadsTypeAndStaffPosition)
{
    struct Case {
        const char* what;
        std::uint16_t type;
        bool set_pos;
        std::int8_t pos;
        std::int8_t expected;
    };
    // Positions count two steps to a space, positive upwards from the centre line, so one space
    // above the centre is 2. The fourth case shows that a stored 0 is a real position: it moves
    // the treble clef from -2 to 0 and is not taken for "no value".
    const Case cases[] = {
        {"treble on its line", ENUM_CLEF_TYPE_TREBLE, false, 0, -2},
        {"bass one space above the centre", ENUM_CLEF_TYPE_BASS, false, 0, 2},
        {"alto on the centre line", ENUM_CLEF_TYPE_ALTO, false, 0, 0},
        {"\"Clef staff pos\" 0 moves a treble clef to the centre", ENUM_CLEF_TYPE_TREBLE, true, 0, 0},
        {"\"Clef staff pos\" 4 on a bass clef", ENUM_CLEF_TYPE_BASS, true, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Signs_bench bench;
        Core_packet packet = clefPacket(c.type);
        // The property is left out altogether unless the case asks for it, because its presence,
        // not its value, switches off the type's default.
        if (c.set_pos) {
            ASSERT_EQ(packet.setInt8(PROP_CLEF_STAFF_POS, c.pos), kPacketOk);
        }
        const auto clef = processedClef(bench, packet, 4);
        EXPECT_EQ(clef->m_clef_type, c.type);
        EXPECT_EQ(clef->m_staffpos, c.expected);
        EXPECT_EQ(clef->m_score_objnum, 31);
    }
}

TEST(Clef, HeaderAndChangeExtents)
{
    // Glyph 8: left 1, right 12; glyph 18: left 1, right 8; space 5.
    struct Case {
        bool header;
        std::int16_t suborder;
        float left;
        float right;
    };
    // In the header the left side is 1 + 0.75 * 5 = 4.75 and the right side is the bare glyph
    // extent, 12. Inside the system the small glyph gets a whole space on the left, 1 + 5 = 6, and
    // half a space on the right, 8 + 2.5 = 10.5.
    const Case cases[] = {
        {true, -1002, 1 + 0.75f * 5, 12},
        {false, -900, 1 + 5, 8 + 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header ? "header" : "inside");
        Signs_bench bench;
        bench.setHeader(c.header);
        const auto clef = processedClef(bench, clefPacket(ENUM_CLEF_TYPE_BASS), 4);
        EXPECT_EQ(clef->m_suborder, c.suborder);
        // The suborder has to reach the position as well as the clef; the two must agree.
        EXPECT_EQ(bench.position.m_suborder, c.suborder);
        EXPECT_FLOAT_EQ(bench.position.m_left_space, c.left);
        EXPECT_FLOAT_EQ(bench.position.m_right_space, c.right);
    }
}

TEST(Clef, MapRecordWithoutPacketKeepsItsFields)
{
    Signs_bench bench;
    TClef_info info;
    info.m_objnum = 12;
    info.m_clef_type = ENUM_CLEF_TYPE_TENOR;
    // Staff position 4 differs from the tenor default of 2, so the check below can tell a kept
    // value from one filled in again by process().
    info.m_staff_pos = 4;
    Score_obj_clef clef;
    clef.setClefInfo(info);
    bench.setHeader(true);
    clef.process(bench.ctx, Core_packet(), bench.freshPosition());
    EXPECT_EQ(clef.m_score_objnum, 12);
    EXPECT_EQ(clef.clefType(), ENUM_CLEF_TYPE_TENOR);
    EXPECT_EQ(clef.m_staffpos, 4) << "not replaced by the type's default 2";
    EXPECT_EQ(clef.m_glyph_id, 7);
}

TEST(Clef, BoundsStartAtTheColumn)
{
    Signs_bench bench;
    // No header is set here, so the bounds are those of the small glyph.
    const auto clef = processedClef(bench, clefPacket(ENUM_CLEF_TYPE_BASS), 4);
    TBounds bounds;
    // With false as the last argument the result is in page coordinates: 20 to 28 across, and 5 +
    // 10 = 15 down to 5 - 10 = -5. With true it is relative to the column, so the same 8 units run
    // from 0 to 8.
    clef->getBounds(bench.ctx, bounds, false);
    // Column of count 4 at x 20; reference line at y 5; mini glyph 8 wide, 10 up and down.
    EXPECT_FLOAT_EQ(bounds.left, 20.0f) << "the left extent is not subtracted";
    EXPECT_FLOAT_EQ(bounds.right, 28.0f);
    EXPECT_FLOAT_EQ(bounds.above, 15.0f);
    EXPECT_FLOAT_EQ(bounds.below, -5.0f);
    clef->getBounds(bench.ctx, bounds, true);
    EXPECT_FLOAT_EQ(bounds.left, 0.0f);
    EXPECT_FLOAT_EQ(bounds.right, 8.0f);
}

}  // namespace
