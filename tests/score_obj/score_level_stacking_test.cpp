// Level stacking and dynamics alignment over real objects and connectors
// built from packets: dynamics and a hairpin put on one line, lyric
// syllables lined up, a text with its own staff distance left in place, and
// a crescendo linked to a diminuendo moved as one.
//
// The bench: one measure (LCM 16, count c at x 10 + 5 c), a five-line staff
// of space 5 around y 0 (barlines at +-10), texts 8 units high per the dump
// surface. Below the staff, texts start to stack at -10 - 0.25 x 5.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_con_guitartech.h"
#include "score_obj/score_con_hairpin.h"
#include "score_obj/score_con_octave.h"
#include "score_obj/score_con_trill.h"
#include "score_obj/score_obj_dynamic.h"
#include "score_obj/score_obj_lyric.h"
#include "score_obj/score_obj_small_texts.h"
#include "tests/score_obj/text_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

using notes_test::kLcm;
using notes_test::kMarker;
using notes_test::kSpace;
using text_test::Text_bench;

constexpr std::uint16_t kDynamicP = ENUM_DYNAMIC_P;
constexpr std::uint16_t kDynamicF = ENUM_DYNAMIC_F;
// Their glyphs, "Dynamic p" and "Dynamic f".
constexpr std::int32_t kGlyphP = 97;
constexpr std::int32_t kGlyphF = 100;
constexpr float kGlyphRight = 6.0f;
constexpr float kGlyphLeft = 0.5f;
constexpr float kGlyphTucked = 3.0f;
// p reaches 6 above its baseline, f 8; both 1.5 below.
constexpr float kAboveP = 6.0f;
constexpr float kAboveF = 8.0f;
constexpr float kBelow = 1.5f;
// Texts below the staff stack from here; their padding is half a space.
constexpr float kStackLine = -10.0f - 0.25f * kSpace;
constexpr float kPadding = 0.5f * kSpace;
// A hairpin stands 1.625 spaces beyond the barline's end.
constexpr float kHairpinBelow = -10.0f - 1.625f * kSpace;

class Stacking_bench : public Text_bench {
public:
    Stacking_bench()
    {
        for (const auto& [id, above] : {std::pair{kGlyphP, kAboveP}, std::pair{kGlyphF, kAboveF}}) {
            Canvas_glyph_define g;
            g.m_glyph_id = id;
            g.m_glyph_text = u"d";
            g.m_font.m_font_family = u"Test Music";
            g.m_font.m_font_size = 20.0f;
            g.m_left_extent = kGlyphLeft;
            g.m_right_extent = kGlyphRight;
            g.m_above_extent = above;
            g.m_below_extent = kBelow;
            g.m_x_to_tucked = kGlyphTucked;
            layout.m_glyphset.m_glyphs[id] = g;
        }
        layout.m_glyphset.m_hairpin_min_height = 1.0f;
        layout.m_glyphset.m_hairpin_max_height = 3.0f;
        layout.m_glyphset.m_hairpin_thickness = 0.5f;
        for (const std::int32_t id : {ENUM_GLYPH_ID_8VA, ENUM_GLYPH_ID_TRNM}) {
            Canvas_glyph_define g;
            g.m_glyph_id = id;
            g.m_glyph_text = u"8";
            g.m_right_extent = 8.0f;
            g.m_above_extent = 6.0f;
            g.m_below_extent = 0.5f;
            layout.m_glyphset.m_glyphs[id] = g;
        }
    }

    // Processes the object at count (LCM units) and places it in the box.
    template <typename Object>
    Object& place(std::unique_ptr<Object> object, const Core_packet& packet, std::uint32_t count)
    {
        object->m_rh_count = static_cast<std::int32_t>(count);
        position = TPosition_info{};
        position.m_divis = static_cast<std::int32_t>(kLcm);
        object->process(ctx, packet, position);
        Object& result = *object;
        frame().m_boxes[0].m_objects.push_back(std::move(object));
        return result;
    }

    Score_obj_dynamic& dynamic(std::uint16_t code, std::uint32_t count)
    {
        Core_packet packet(PACKET_DYNAMIC);
        EXPECT_EQ(packet.setEnumCode(PROP_DYNAMIC, code), kPacketOk);
        EXPECT_EQ(packet.setUInt32(PROP_SPECIFIC_COUNT, count), kPacketOk);
        EXPECT_EQ(packet.setUInt32(PROP_SPECIFIC_DIVIS, kLcm), kPacketOk);
        return place(std::make_unique<Score_obj_dynamic>(), packet, count);
    }

    Score_obj_lyric& lyric(const char16_t* text, std::uint32_t count)
    {
        Core_packet packet(PACKET_LYRIC);
        EXPECT_EQ(packet.setString(PROP_LYRIC_TEXT, ustring(text)), kPacketOk);
        return place(std::make_unique<Score_obj_lyric>(), packet, count);
    }

    // A text below the staff; with distance, at that many spaces.
    Score_obj_text& text(std::uint32_t count, const float* distance)
    {
        Core_packet packet = Text_bench::packet(PACKET_TEXT, u"txt");
        EXPECT_EQ(packet.setEnumCode(PROP_STAFF_SIDE, static_cast<std::uint16_t>(kStaffSideBelow)), kPacketOk);
        if (distance != nullptr) {
            EXPECT_EQ(packet.setFloat(PROP_STAFF_DISTANCE, *distance), kPacketOk);
        }
        return place(std::make_unique<Score_obj_text>(), packet, count);
    }

    // A hairpin region of the measure, counts in LCM units.
    Score_con_hairpin& hairpin(std::uint32_t objnum, std::uint32_t from, std::uint32_t to, std::int32_t direction,
                               std::int32_t side, std::uint32_t link_forw = 0, std::uint32_t link_back = 0)
    {
        TRegion_pair region;
        region.m_start_pos = Score_pos(kMarker, from, kLcm, 0);
        region.m_end_pos = Score_pos(kMarker, to, kLcm, 0);
        region.m_objnum = objnum;
        region.m_staff_side = side;
        region.m_link_forw = link_forw;
        region.m_link_back = link_back;
        region.m_start_pkt = Core_packet(PACKET_HAIRPIN);
        EXPECT_EQ(region.m_start_pkt.setEnumCode(PROP_HAIRPIN_DIRECTION, static_cast<std::uint16_t>(direction)),
                  kPacketOk);
        region.m_end_pkt = Core_packet(PACKET_HAIRPIN);
        auto connector = std::make_unique<Score_con_hairpin>();
        EXPECT_TRUE(connector->attachToFrame(system, 0, region));
        Score_con_hairpin& result = *connector;
        system.m_connectors.push_back(std::move(connector));
        return result;
    }

    // The lowest y of the connector's outline segments that reach into
    // [from, to] (page x).
    float outlineBottom(Score_connector& connector, float from, float to)
    {
        Score_draw_opts options;
        options.m_outline_only = true;
        connector.draw(ctx, options);
        float bottom = 1000.0f;
        for (std::size_t i = 1; i < options.m_outline.size(); ++i) {
            const TPoint& a = options.m_outline[i - 1];
            const TPoint& b = options.m_outline[i];
            if (std::max(a.x, b.x) >= from && std::min(a.x, b.x) <= to)
                bottom = std::min({bottom, a.y, b.y});
        }
        return bottom;
    }

    void stack() { system.stackLevels(&canvas, layout, false); }

    float hairpinY(const Score_con_hairpin& hairpin) { return hairpin.shape(ctx, staff(), false).y; }
};

}  // namespace

// p < f below the staff: f, taller, is stacked lower than p; the hairpin
// from p to f puts all three on f's line, the dynamics 2 units under it and
// the forte 0.75 more, and leaves room for each glyph at its ends.
TEST(LevelStacking, CrescendoFromPianoToForteLiesOnOneLine)
{
    Stacking_bench bench;
    Score_obj_dynamic& piano = bench.dynamic(kDynamicP, 0);
    Score_obj_dynamic& forte = bench.dynamic(kDynamicF, 12);
    Score_con_hairpin& hairpin = bench.hairpin(40, 0, 12, kHairpinCresc, kStaffSideBelow);
    bench.stack();

    const float piano_stacked = kStackLine - (kAboveP + kPadding);
    const float forte_stacked = kStackLine - (kAboveF + kPadding);
    EXPECT_FLOAT_EQ(piano.m_min_y_offset, piano_stacked);
    EXPECT_FLOAT_EQ(forte.m_min_y_offset, forte_stacked);

    const float line = std::min({piano_stacked, forte_stacked, kHairpinBelow});
    ASSERT_NE(hairpin.m_dynamics_line, 0);
    EXPECT_EQ(piano.dynamicsLine(), hairpin.m_dynamics_line);
    EXPECT_EQ(forte.dynamicsLine(), hairpin.m_dynamics_line);
    EXPECT_FLOAT_EQ(bench.hairpinY(hairpin), line);
    EXPECT_FLOAT_EQ(piano.m_y_offset, line - 2.0f);
    EXPECT_FLOAT_EQ(forte.m_y_offset, line - 2.0f - 0.75f);
    // The wedge stands half a space clear of each glyph's ink.
    Score_pasteup_ctx box = bench.system.boxContext(nullptr, bench.layout, bench.frame(), 0);
    TBounds piano_ink;
    TBounds forte_ink;
    piano.getBounds(box, piano_ink, false);
    forte.getBounds(box, forte_ink, false);
    const Score_hairpin_shape wedge = hairpin.shape(bench.ctx, bench.staff(), false);
    const float half_space = 0.5f * bench.staff().m_spc;
    EXPECT_NEAR(wedge.start_x - (bench.frame().m_x + piano_ink.right), half_space, 0.01f);
    EXPECT_NEAR((bench.frame().m_x + forte_ink.left) - wedge.end_x, half_space, 0.01f);

    // A second paste-up of the same system finds the same line, not one
    // moved again by the first run's offsets.
    bench.stack();
    EXPECT_FLOAT_EQ(bench.hairpinY(hairpin), line);
    EXPECT_FLOAT_EQ(forte.m_y_offset, line - 2.75f);
}

// A dynamic above the staff is not joined to a hairpin below it, and keeps
// the offset the stacking gave it.
TEST(LevelStacking, DynamicAboveIsNotJoinedToHairpinBelow)
{
    Stacking_bench bench;
    Score_obj_dynamic& piano = bench.dynamic(kDynamicP, 0);
    piano.m_staff_side = kStaffSideAbove;
    Score_con_hairpin& hairpin = bench.hairpin(40, 0, 12, kHairpinCresc, kStaffSideBelow);
    bench.stack();

    EXPECT_EQ(piano.dynamicsLine(), 0);
    EXPECT_EQ(hairpin.m_dynamics_line, 0);
    EXPECT_FLOAT_EQ(piano.m_y_offset, piano.m_min_y_offset);
    EXPECT_FLOAT_EQ(hairpin.m_squeeze_start, 0.0f);
    EXPECT_FLOAT_EQ(bench.hairpinY(hairpin), kHairpinBelow);
}

// Two syllables of verse 1 (level 7150): the one over a dynamic must go 2
// spaces lower than the other; the line-up gives both that offset.
TEST(LevelStacking, LyricSyllablesLineUpAtTheLowest)
{
    Stacking_bench bench;
    // The dynamic's bottom ends 10 under where a syllable's top would go.
    Score_obj_dynamic& below = bench.dynamic(kDynamicP, 8);
    Score_obj_lyric& free = bench.lyric(u"la", 0);
    Score_obj_lyric& over = bench.lyric(u"la", 8);
    ASSERT_EQ(free.m_object_level, 7150);
    bench.stack();

    const float dynamic_bottom = below.m_y_offset - kBelow;
    ASSERT_FLOAT_EQ(dynamic_bottom, kStackLine - 2.0f * kSpace);
    const float alone = kStackLine - (text_test::kTextSize + kPadding);
    EXPECT_FLOAT_EQ(free.m_min_y_offset, alone);
    EXPECT_FLOAT_EQ(over.m_min_y_offset, alone - 2.0f * kSpace);
    EXPECT_FLOAT_EQ(free.m_y_offset, alone - 2.0f * kSpace);
    EXPECT_FLOAT_EQ(over.m_y_offset, alone - 2.0f * kSpace);
}

// A text with its own "Staff distance" stays where it is over a dynamic that
// pushes its twin down; a syllable a drag fixed still lines up with its verse.
TEST(LevelStacking, FixedStaffDistanceKeepsOffsetYetLinesUp)
{
    Stacking_bench bench;
    bench.dynamic(kDynamicP, 0);
    const float distance = -1.0f;
    Score_obj_text& fixed = bench.text(0, &distance);
    Score_obj_text& twin = bench.text(0, nullptr);
    ASSERT_TRUE(fixed.m_fixed_staff_dis);
    fixed.m_y_offset = -1.5f;
    bench.stack();
    EXPECT_FLOAT_EQ(fixed.m_y_offset, -1.5f);
    EXPECT_LT(twin.m_y_offset, -1.5f);

    Stacking_bench lyrics;
    Score_obj_lyric& dragged = lyrics.lyric(u"la", 0);
    Score_obj_lyric& other = lyrics.lyric(u"la", 8);
    dragged.m_fixed_staff_dis = true;
    lyrics.stack();
    EXPECT_FLOAT_EQ(dragged.m_min_y_offset, 0.0f) << "not stacked itself";
    EXPECT_FLOAT_EQ(dragged.m_y_offset, other.m_y_offset);
    EXPECT_LT(other.m_y_offset, 0.0f);
}

// A crescendo linked to the diminuendo that follows it: a high note under
// the diminuendo lifts both by one amount; unlinked, the crescendo stays.
TEST(LevelStacking, LinkedHairpinsMoveTogether)
{
    struct Case {
        const char* what;
        bool linked;
    };
    for (const Case& c : {Case{"linked pair", true}, Case{"unlinked", false}}) {
        SCOPED_TRACE(c.what);
        Stacking_bench bench;
        Score_con_hairpin& cresc = bench.hairpin(40, 0, 8, kHairpinCresc, kStaffSideAbove, c.linked ? 41 : 0);
        Score_con_hairpin& dim = bench.hairpin(41, 8, 16, kHairpinDim, kStaffSideAbove, 0, c.linked ? 40 : 0);
        bench.frame().m_boxes[0].m_objects.push_back(bench.chord(12, 1, 4, {notes_test::Note{14}}));
        bench.stack();

        EXPECT_GT(dim.m_adjust_y, 0.0f);
        if (c.linked)
            EXPECT_FLOAT_EQ(cresc.m_adjust_y, dim.m_adjust_y);
        else
            EXPECT_FLOAT_EQ(cresc.m_adjust_y, 0.0f);
    }
}

// Line connectors above the staff built from their regions: a high note
// under them lifts each until its outline clears the note by half a space.
TEST(LevelStacking, LinesAboveClearAHighNote)
{
    struct Case {
        const char* what;
        std::int32_t packet_type;
        std::int32_t property;
        std::uint16_t code;
        std::unique_ptr<Score_connector> (*make)();
    };
    const Case cases[] = {
        {"8va line", PACKET_OCTAVE, PROP_OCTAVE_TYPE, static_cast<std::uint16_t>(kOctaveType8va),
         [] { return std::unique_ptr<Score_connector>(new Score_con_octave()); }},
        {"trill line", PACKET_TRILL, 0, 0, [] { return std::unique_ptr<Score_connector>(new Score_con_trill()); }},
        {"let ring", PACKET_GUITAR_TECHNIQUE, PROP_GUITAR_TECHNIQUE, ENUM_GUITAR_TECHNIQUE_LET_RING,
         [] { return std::unique_ptr<Score_connector>(new Score_con_guitartech()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stacking_bench bench;
        auto note = bench.chord(8, 1, 4, {notes_test::Note{14}});
        TBounds head;
        note->getBounds(bench.ctx, head, false);
        bench.frame().m_boxes[0].m_objects.push_back(std::move(note));

        TRegion_pair region;
        region.m_start_pos = Score_pos(kMarker, 0, 1, 0);
        region.m_end_pos = Score_pos(kMarker, 3, 4, 0);
        region.m_objnum = 40;
        region.m_staff_side = kStaffSideAbove;
        region.m_start_pkt = Core_packet(c.packet_type);
        region.m_end_pkt = Core_packet(c.packet_type);
        if (c.property != 0) {
            ASSERT_EQ(region.m_start_pkt.setEnumCode(c.property, c.code), kPacketOk);
        }
        std::unique_ptr<Score_connector> line = c.make();
        ASSERT_TRUE(line->attachToFrame(bench.system, 0, region));
        Score_connector& attached = *line;
        bench.system.m_connectors.push_back(std::move(line));
        const float from = bench.frame().m_x + head.left;
        const float to = bench.frame().m_x + head.right;
        ASSERT_LT(bench.outlineBottom(attached, from, to), head.above) << "starts over the note";

        bench.stack();
        EXPECT_NEAR(bench.outlineBottom(attached, from, to), head.above + 0.5f * kSpace, 1e-3f);
    }
}
