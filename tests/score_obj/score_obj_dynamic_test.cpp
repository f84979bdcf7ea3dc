// Dynamics: glyph or own text, the tweak value shown with hidden items
// revealed, the part view's minimum width, a zero position divisor, and the
// drawing of a dynamic with its tweak.
#include "core/core_property_ids.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_dynamic.h"
#include "score_tools/score_glyph_ids.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/text_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using text_test::kTextSize;
using text_test::Text_bench;

// Dynamic glyph extents (page units).
constexpr float kDynRight = 10.0f;
// The five glyph measures all differ, so a mix-up between two of them changes the bounds or the
// dump.
constexpr float kDynAbove = 6.0f;
constexpr float kDynBelow = 2.0f;
constexpr float kDynTucked = 3.0f;
constexpr float kDynYOffset = 1.0f;

// A text bench whose glyph set also holds the fall-back glyph and the dynamic glyphs the cases
// below expect. They share the same extents, so a test can compare widths without caring which
// dynamic is shown.
class Dynamic_bench : public Text_bench {
public:
    explicit Dynamic_bench(bool reveal)
    {
        for (std::int32_t id : {kGlyphFallback, 93, 98, 100, 104}) {
            Canvas_glyph_define g;
            g.m_glyph_id = id;
            // The fall-back has its own character, so a drawing that uses it differs from one with
            // a real dynamic.
            g.m_glyph_text = id == kGlyphFallback ? u"?" : u"d";
            g.m_font.m_font_family = u"Test Music";
            g.m_font.m_font_size = 20.0f;
            g.m_right_extent = kDynRight;
            g.m_above_extent = kDynAbove;
            g.m_below_extent = kDynBelow;
            g.m_x_to_tucked = kDynTucked;
            g.m_y_offset = kDynYOffset;
            layout.m_glyphset.m_glyphs[id] = g;
        }
        // This must be settled before process(), because the tweak text is made there and not at
        // drawing time.
        layout.m_reveal_hidden = reveal;
    }
};

// Tweak and text are pointers so that null can mean "no such property", which is not the same as a
// tweak of 0 or an empty text.
Core_packet dynamicPacket(std::uint16_t code, const float* tweak = nullptr, const char16_t* text = nullptr)
{
    Core_packet packet = Text_bench::packet(PACKET_DYNAMIC, text);
    EXPECT_EQ(packet.setEnumCode(PROP_DYNAMIC, code), kPacketOk);
    if (tweak != nullptr) {
        EXPECT_EQ(packet.setFloat(PROP_DYNAMIC_TWEAK, *tweak), kPacketOk);
    }
    return packet;
}

std::unique_ptr<Score_obj_dynamic> processed(Text_bench& bench, const Core_packet& packet)
{
    auto dynamic = std::make_unique<Score_obj_dynamic>();
    dynamic->m_rh_count = 4;
    // The position is cleared on each call, so spacing left by an earlier object on the same bench
    // cannot leak in. The divisor is then set to the fixture's common one before process() sees
    // it.
    bench.position = TPosition_info{};
    bench.position.m_divis = static_cast<std::int32_t>(notes_test::kLcm);
    dynamic->process(bench.ctx, packet, bench.position);
    return dynamic;
}

// Bounds relative to the column, so that results from two different benches can be compared
// directly.
TBounds boundsOf(Text_bench& bench, Score_obj_dynamic& dynamic)
{
    TBounds bounds;
    dynamic.getBounds(bench.ctx, bounds, true);
    return bounds;
}

}  // namespace

TEST(ObjDynamic, GlyphOrTextByPacket)
{
    struct Case {
        const char* what;
        std::uint16_t code;
        const char16_t* text;
        std::int32_t glyph;
        bool forte;
    };
    // For the dynamics listed, the glyph is the code plus 91: 2 gives 93, 7 gives 98, 9 gives 100
    // and 13 gives 104. Code 1 does not follow the sum and gets the fall-back. In the last case
    // code 9 alone would be forte, but with a text there is no glyph, so isForteGlyph() is false
    // too.
    const Case cases[] = {
        {"ppppp", 2, nullptr, 93, false},
        {"mf is not forte", 7, nullptr, 98, false},
        {"f is the first forte glyph", 9, nullptr, 100, true},
        {"fffff", 13, nullptr, 104, true},
        {"\"none\" draws the fall-back", 1, nullptr, kGlyphFallback, false},
        {"a text wins over the glyph", 9, u"sfz", kBasicGlyphNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dynamic_bench bench(false);
        const auto dynamic = processed(bench, dynamicPacket(c.code, nullptr, c.text));
        EXPECT_EQ(dynamic->m_glyph_id, c.glyph);
        EXPECT_EQ(dynamic->isForteGlyph(), c.forte);
        // The guard is needed because building a ustring from a null pointer is undefined.
        if (c.text != nullptr) {
            EXPECT_EQ(dynamic->m_text, ustring(c.text));
        }
        // Side, level and marker do not depend on how the dynamic is shown: glyph, fall-back and
        // text must all give the same values.
        EXPECT_EQ(dynamic->m_staff_side, kStaffSideBelow);
        EXPECT_EQ(dynamic->m_object_level, 6300);
        EXPECT_EQ(dynamic->m_score_pos.m_marker, notes_test::kMarker);
    }
}

TEST(ObjDynamic, PacketWithoutADynamicValueIsLeftAlone)
{
    Dynamic_bench bench(true);
    // The packet has its type and nothing else. The level is compared with that of a fresh object,
    // which shows that process() returned before setting the level a normal dynamic gets.
    const auto dynamic = processed(bench, Core_packet(PACKET_DYNAMIC));
    EXPECT_EQ(dynamic->m_object_level, Score_obj_dynamic().m_object_level);
    EXPECT_EQ(dynamic->m_glyph_id, kBasicGlyphNone);
}

TEST(ObjDynamic, TweakShownOnlyWithHiddenItemsRevealed)
{
    const float quarter = 0.25f;
    const float minus_three = -3.0f;
    // One third has no finite decimal form, so it exercises the rounding: +0.333 keeps three
    // digits after the leading zero.
    const float third = 1.0f / 3.0f;
    struct Case {
        const char* what;
        bool reveal;
        const float* tweak;
        const char16_t* shown;
    };
    const Case cases[] = {
        {"a sign is always shown", true, &quarter, u"+0.25"},
        {"no decimals for a whole value", true, &minus_three, u"-3"},
        {"three significant digits", true, &third, u"+0.333"},
        {"no tweak value adds nothing", true, nullptr, u""},
        {"hidden items not revealed", false, &quarter, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reference has the same dynamic without a tweak. Its bounds are subtracted out below,
        // so the expectations depend on the tweak alone.
        Dynamic_bench plain(false);
        const auto reference = processed(plain, dynamicPacket(9));
        const TBounds glyph_only = boundsOf(plain, *reference);

        Dynamic_bench bench(c.reveal);
        const auto dynamic = processed(bench, dynamicPacket(9, c.tweak));
        EXPECT_EQ(dynamic->m_tweak_text, ustring(c.shown));
        const TBounds bounds = boundsOf(bench, *dynamic);
        const ustring shown(c.shown);
        // The bench makes each character kTextSize wide, which is 8 here: "+0.25" adds 5 * 8 = 40,
        // "-3" adds 16, and an empty text adds nothing.
        const float tweak_width = kTextSize * static_cast<float>(shown.size());
        EXPECT_FLOAT_EQ(bounds.right, glyph_only.right + tweak_width) << "the tweak follows the glyph";
        EXPECT_FLOAT_EQ(bounds.left, glyph_only.left);
        // The tweak can raise the top but not lower it: the higher of glyph and text counts.
        // Without a tweak the text height must not enter at all.
        EXPECT_FLOAT_EQ(bounds.above, shown.empty() ? glyph_only.above : std::max(glyph_only.above, kTextSize));
    }
}

TEST(ObjDynamic, PartBoundsAtLeast25Wide)
{
    struct Case {
        const char* what;
        const char16_t* text;
        float width;
    };
    const Case cases[] = {
        {"a 10-unit glyph widens to 25", nullptr, 25.0f},
        {"a 4-letter text, 32 wide, keeps its width", u"subp", 4 * kTextSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dynamic_bench bench(false);
        const auto dynamic = processed(bench, dynamicPacket(9, nullptr, c.text));
        TBounds bounds;
        // The part view may widen the bounds but must keep the left edge, so the extra room goes
        // to the right: the glyph's 10 units become 25. The text is already 4 * 8 = 32 wide and is
        // not cut down to the minimum.
        dynamic->getPartBounds(bench.ctx, bounds, 0);
        TBounds plain;
        dynamic->getBounds(bench.ctx, plain, false);
        EXPECT_FLOAT_EQ(bounds.left, plain.left);
        EXPECT_FLOAT_EQ(bounds.right - bounds.left, c.width);
    }
}

TEST(ObjDynamic, ZeroPositionDivisorSkipsThePacket)
{
    Dynamic_bench bench(true);
    Core_packet packet = dynamicPacket(9);
    // Overrides the position divisor of an otherwise valid packet, so the missing glyph can be due
    // to nothing but the zero. The object's own position must still end with divisor 1, a value
    // that can be divided by.
    ASSERT_EQ(packet.setUInt32(PROP_SPECIFIC_DIVIS, 0), kPacketOk);
    const auto dynamic = processed(bench, packet);
    EXPECT_EQ(dynamic->m_glyph_id, kBasicGlyphNone) << "nothing was laid out";
    EXPECT_EQ(dynamic->m_score_pos.m_divis, 1u);
}

TEST(ObjDynamic, CloneKeepsTweakPositionAndGroup)
{
    Dynamic_bench bench(true);
    const float tweak = 0.25f;
    const auto dynamic = processed(bench, dynamicPacket(9, &tweak));
    // Unlike a layout archive, a clone has to carry the line-up group, so it is set to a value
    // that a fresh object would not have.
    dynamic->m_lineup_group = 7;
    dynamic->m_mid_space = 1.5f;
    // clone() returns a raw pointer that the caller owns. The cast to a reference on the next line
    // throws if the copy is of another class, which fails the test.
    std::unique_ptr<Score_object> copy(dynamic->clone());
    const auto& back = dynamic_cast<const Score_obj_dynamic&>(*copy);
    EXPECT_EQ(back.m_tweak_text, u"+0.25");
    EXPECT_EQ(back.m_tweak_bounds.right, dynamic->m_tweak_bounds.right);
    EXPECT_EQ(back.m_mid_space, 1.5f);
    EXPECT_EQ(back.m_lineup_group, 7u);
    EXPECT_EQ(back.m_score_pos.m_marker, dynamic->m_score_pos.m_marker);
    EXPECT_EQ(back.m_glyph_id, 100);
}

TEST(ObjDynamic, GoldenDumps)
{
    const float quarter = 0.25f;
    const float minus_three = -3.0f;
    struct Case {
        const char* golden;
        const float* tweak;
        const char16_t* text;
    };
    // Both packets carry code 9. The first draws the glyph followed by +0.25; in the second the
    // text "sfz" takes the glyph's place and -3 follows it. The bench reveals hidden items,
    // without which no tweak would be in the dump.
    const Case cases[] = {
        {"dynamic_glyph_tweak_plus", &quarter, nullptr},
        {"dynamic_text_tweak_minus", &minus_three, u"sfz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        Dynamic_bench bench(true);
        const auto dynamic = processed(bench, dynamicPacket(9, c.tweak, c.text));
        const std::string dump = dumpDrawing([&](Canvas_output& surface) {
            bench.ctx.m_canvas = &surface;
            dynamic->draw(bench.ctx, Score_draw_opts{});
            bench.ctx.m_canvas = nullptr;
        });
        EXPECT_TRUE(matchesGolden(c.golden, dump));
    }
}
