// Key signatures: the accidentals of a key and the naturals that cancel the
// previous one, their staff degrees for the clef in force, the display
// transposition of a transposing staff, spacing extents, bounds, regions,
// and the drawing through the text-dump surface (glyph offsets added).
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/document/score_part_maps.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_keysig.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/signs_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using signs_test::Signs_bench;

constexpr std::int32_t kN = 59;  // natural
constexpr std::int32_t kB = 60;  // flat
constexpr std::int32_t kS = 61;  // sharp

// Spelled indexes of tonics.
constexpr std::uint16_t kTonicD = 5;
// The cases reckon in fifths, positive for sharps and negative for flats: D is 2, A 3, F sharp 6,
// B flat -2, C sharp 7 and B 5.
constexpr std::uint16_t kTonicA = 17;
constexpr std::uint16_t kTonicFSharp = 12;
constexpr std::uint16_t kTonicBFlat = 19;
constexpr std::uint16_t kTonicCSharp = 3;
constexpr std::uint16_t kTonicB = 20;

// The two parts of a draw item that the tables compare. Degree 0 is the middle line and each step
// up adds 1, so an F sharp on the top line of the treble staff is 4. The defaulted comparison lets
// whole vectors be compared, order included.
struct Item {
    std::int32_t glyph;
    std::int32_t degree;
    bool operator==(const Item&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Item& item)
{
    return out << "{" << item.glyph << ", " << item.degree << "}";
}

Core_packet keyPacket(std::uint16_t tonic)
{
    Core_packet packet(PACKET_KEY_SIGNATURE);
    EXPECT_EQ(packet.setEnumCode(PROP_TONIC, tonic), kPacketOk);
    EXPECT_EQ(packet.setEnumCode(PROP_TONIC_MODE, ENUM_TONIC_MODE_MAJOR), kPacketOk);
    return packet;
}

// A key after a previous one (fifths), with cancellation asked for.
std::unique_ptr<Score_obj_keysig> keyAfter(Signs_bench& bench, std::uint16_t tonic, std::int32_t prev_fifths,
                                           bool has_prev = true, bool show_cancel = true)
{
    // m_fifths is left alone here, so the new key has to come from the packet's tonic; the info
    // supplies what went before. It must be set before process(), which works out the items from
    // both.
    TKeysig_info info;
    info.m_objnum = 40;
    info.m_fifths_prev = prev_fifths;
    info.m_has_prev = has_prev;
    info.m_show_cancel = show_cancel;
    auto keysig = std::make_unique<Score_obj_keysig>();
    keysig->setKeyInfo(info);
    keysig->process(bench.ctx, keyPacket(tonic), bench.freshPosition());
    return keysig;
}

std::vector<Item> itemsOf(const Score_obj_keysig& keysig)
{
    std::vector<Item> items;
    for (const TKeysig_draw_item& item : keysig.m_draw_items)
        items.push_back(Item{item.glyph_id, item.staffpos});
    return items;
}

std::string dumpOf(Signs_bench& bench, Score_obj_keysig& keysig)
{
    return dumpDrawing([&](Canvas_output& surface) {
        // The surface belongs to the dumpDrawing call, so the context may hold its address only
        // while drawing. Cleared afterwards, the bench is left without a dangling pointer.
        bench.ctx.m_canvas = &surface;
        keysig.draw(bench.ctx, Score_draw_opts{});
        bench.ctx.m_canvas = nullptr;
    });
}

TEST(Keysig, GoldenDumps)
{
    Signs_bench bench;
    const auto keysig = keyAfter(bench, kTonicD, -3);
    EXPECT_TRUE(matchesGolden("keysig_d_after_e_flat", dumpOf(bench, *keysig)));
}

TEST(Keysig, AccidentalsOnTheTrebleStaff)
{
    // The bench's treble clef; "c" is C major, 2 the spelled index of C.
    struct Case {
        const char* what;
        std::uint16_t tonic;
        std::int32_t prev;
        bool has_prev;
        bool show_cancel;
        std::vector<Item> items;
    };
    // Naturals follow the order of the old key: flats B, E, A lie at 0, 3, -1 and sharps F, C, G
    // at 4, 1, 5. Going from two sharps to three cancels nothing, while seven sharps to two flats
    // cancel all seven, even on the lines where a flat follows. A new key without accidentals
    // shows its naturals even with show_cancel false, since the change would otherwise be
    // invisible.
    const Case cases[] = {
        {"D after E flat: naturals on the B, E and A lines, then two sharps",
         kTonicD,
         -3,
         true,
         true,
         {{kN, 0}, {kN, 3}, {kN, -1}, {kS, 4}, {kS, 1}}},
        {"A after D: the first two slots hold sharps in both keys",
         kTonicA,
         2,
         true,
         true,
         {{kS, 4}, {kS, 1}, {kS, 5}}},
        {"C after D cancels although not asked: only naturals", ENUM_TONIC_C, 2, true, false, {{kN, 4}, {kN, 1}}},
        {"C without a previous key shows nothing", ENUM_TONIC_C, 2, false, true, {}},
        {"no cancellation asked: the new key only", kTonicD, -3, true, false, {{kS, 4}, {kS, 1}}},
        {"B flat after C sharp: seven naturals, two flats",
         kTonicBFlat,
         7,
         true,
         true,
         {{kN, 4}, {kN, 1}, {kN, 5}, {kN, 2}, {kN, -1}, {kN, 3}, {kN, 0}, {kB, 0}, {kB, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Signs_bench bench;
        const auto keysig = keyAfter(bench, c.tonic, c.prev, c.has_prev, c.show_cancel);
        EXPECT_EQ(itemsOf(*keysig), c.items);
        EXPECT_EQ(keysig->m_suborder, -1001);
    }
}

TEST(Keysig, KeyAtSystemStartShowsNoNaturals)
{
    Signs_bench bench;
    TKeysig_info info;
    info.m_fifths = 2;
    info.m_fifths_prev = -3;
    info.m_has_prev = true;
    info.m_show_cancel = true;
    Score_obj_keysig keysig;
    keysig.setKeyInfo(info);
    // Replaces the previous three flats by the current two sharps. Both keys then agree, so
    // nothing is left to cancel although m_show_cancel is on; without this call naturals at 0, 3
    // and -1 would come first. The empty packet below leaves the key at the info's two sharps.
    keysig.takeCurrentAsPrevious();
    keysig.process(bench.ctx, Core_packet(), bench.freshPosition());
    EXPECT_EQ(itemsOf(keysig), (std::vector<Item>{{kS, 4}, {kS, 1}}));
}

TEST(Keysig, DisplayTranspositionWrapsBeyondSevenAccidentals)
{
    struct Case {
        const char* what;
        std::uint16_t concert;
        std::int32_t fifths;
    };
    // A B flat staff is written two fifths above concert pitch: C gives 0 + 2 = 2 and B flat -2 +
    // 2 = 0. F sharp gives 6 + 2 = 8, more than the seven sharps there are, and drops by twelve
    // fifths to -4, which sounds the same.
    const Case cases[] = {
        {"concert C on a B flat staff: two sharps", ENUM_TONIC_C, 2},
        {"concert F sharp would be eight sharps: four flats", kTonicFSharp, -4},
        {"concert B flat: C", kTonicBFlat, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Signs_bench bench;
        bench.record.m_transposition_tonic = kTonicBFlat;
        const auto keysig = keyAfter(bench, c.concert, 0, false);
        EXPECT_EQ(keysig->m_fifths, c.fifths);
        std::size_t accidentals = 0;
        for (const TKeysig_draw_item& item : keysig->m_draw_items)
            accidentals += item.glyph_id == (c.fifths > 0 ? kS : kB);
        EXPECT_EQ(accidentals, static_cast<std::size_t>(std::abs(c.fifths)));
    }
}

TEST(Keysig, ClefOffsetZeroFoldsDegreesIntoTheirRange)
{
    Signs_bench bench;
    bench.record.m_clef.m_clef_offset = 0;
    // The fifth sharp of B major has base degree 5, above its highest allowed 3, so it drops an
    // octave, seven degrees, to -2. The seventh sharp of C sharp major drops from 6 to -1 in the
    // same way, its own limit being 4.
    const auto b_major = keyAfter(bench, kTonicB, 0, false);
    ASSERT_EQ(b_major->m_draw_items.size(), 5u);
    EXPECT_EQ(b_major->m_draw_items[4].staffpos, -2) << "base 5, highest 3";
    const auto c_sharp = keyAfter(bench, kTonicCSharp, 0, false);
    ASSERT_EQ(c_sharp->m_draw_items.size(), 7u);
    EXPECT_EQ(c_sharp->m_draw_items[6].staffpos, -1) << "base 6, highest 4";
}

TEST(Keysig, WithoutMeasureRecordTheKeyIsPlacedForOffsetZeroUntransposed)
{
    Signs_bench bench;
    // Clef and transposition are both reached through this pointer, so the tonic written into the
    // record below has no effect. With the record in place D would show 2 + 2 = 4 sharps on a B
    // flat staff; here it keeps two, at 3 and 0 instead of the treble clef's 4 and 1.
    bench.ctx.m_measure = nullptr;
    bench.record.m_transposition_tonic = kTonicBFlat;
    const auto keysig = keyAfter(bench, kTonicD, 0, false);
    EXPECT_EQ(itemsOf(*keysig), (std::vector<Item>{{kS, 3}, {kS, 0}}));
}

TEST(Keysig, PlacesAndExtents)
{
    // D after E flat: three naturals (3 wide) then two sharps (5 wide);
    // staff space 5, incoming left extent 2.
    struct Case {
        const char* what;
        bool header;
        bool trailer;
        bool has_spaces;
        float left;
        float right;
    };
    // The glyphs follow each other without gaps: naturals at 0, 3 and 6, sharps at 9 and 14, the
    // last one ending at 19. Outside the header one staff space of 5 is added to that, which makes
    // 24.
    const Case cases[] = {
        {"header: 1.25 spaces more on the left", true, false, false, 2 + 6.25f, 19},
        {"measure: 0.75 spaces more, one space on the right", false, false, false, 2 + 3.75f, 19 + 5},
        {"measure: \"Left extent spaces\" replaces the left extent", false, false, true, 0.5f * 5, 19 + 5},
        {"trailer ignores \"Left extent spaces\"", false, true, true, 2 + 3.75f, 19 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Signs_bench bench;
        bench.setHeader(c.header);
        bench.setTrailer(c.trailer);
        Core_packet packet = keyPacket(kTonicD);
        if (c.has_spaces) {
            ASSERT_EQ(packet.setFloat(PROP_LEFT_EXTENT_SPACES, 0.5f), kPacketOk);
        }
        TKeysig_info info;
        info.m_fifths_prev = -3;
        info.m_has_prev = true;
        info.m_show_cancel = true;
        Score_obj_keysig keysig;
        keysig.setKeyInfo(info);
        keysig.process(bench.ctx, packet, bench.freshPosition(2.0f));
        std::vector<float> places;
        for (const TKeysig_draw_item& item : keysig.m_draw_items)
            places.push_back(item.xplace);
        EXPECT_EQ(places, (std::vector<float>{0, 3, 6, 9, 14}));
        EXPECT_FLOAT_EQ(bench.position.m_left_space, c.left);
        EXPECT_FLOAT_EQ(bench.position.m_right_space, c.right);
        EXPECT_EQ(bench.position.m_suborder, -1001);
        EXPECT_FLOAT_EQ(keysig.m_left_extent_spaces, c.left / 5.0f);
    }
}

TEST(Keysig, BoundsAndRegions)
{
    Signs_bench bench;
    const auto keysig = keyAfter(bench, kTonicD, 0, false);
    TBounds bounds;
    keysig->getBounds(bench.ctx, bounds, true);
    EXPECT_FLOAT_EQ(bounds.left, 0.0f);
    EXPECT_FLOAT_EQ(bounds.right, 10.0f) << "second sharp at 5, 5 wide";
    // Three and a half line spacings of 5 to each side of the middle line. The upper sharp, on
    // degree 4, reaches only 10 + 6 = 16, so the height is not simply that of the glyphs.
    EXPECT_FLOAT_EQ(bounds.above, 17.5f);
    EXPECT_FLOAT_EQ(bounds.below, -17.5f);

    Score_draw_opts options;
    options.m_collect_regions = true;
    keysig->draw(bench.ctx, options);
    ASSERT_EQ(options.m_regions.size(), 2u);
    EXPECT_TRUE(options.m_region_rects.empty()) << "the rectangle list is not touched";
    const Score_draw_region& second = options.m_regions[1];
    EXPECT_EQ(second.m_objsub, 1250);
    EXPECT_EQ(second.m_code, kS);
    // Degree 1 at line spacing 5: y 2.5; sharp left 1, right 5, 6 up and down.
    EXPECT_FLOAT_EQ(second.m_rect.x, 5.0f - 1.0f);
    EXPECT_FLOAT_EQ(second.m_rect.y, 2.5f - 6.0f);
    EXPECT_FLOAT_EQ(second.m_rect.width, 6.0f);
    EXPECT_FLOAT_EQ(second.m_rect.height, 12.0f);
}

}  // namespace
