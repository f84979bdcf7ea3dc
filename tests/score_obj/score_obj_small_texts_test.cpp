// The small text objects: where their text comes from, their stacking
// levels, the adjustment's full-size drawing on a scaled staff and the
// measure number's fixed anchor.
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/document/score_part.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_small_texts.h"
#include "score_tools/score_tables.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/text_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using text_test::kTextSize;
using text_test::Text_bench;

// Builds an object and runs process() on a fresh position. The position stays in the bench
// afterwards, so a test can read what room the object claimed; the next call resets it. The count
// is set before process() so that it is in place when the text is laid out.
template <class T>
std::unique_ptr<T> processed(Text_bench& bench, const Core_packet& packet, std::int32_t count = 0)
{
    auto object = std::make_unique<T>();
    object->m_rh_count = count;
    bench.position = TPosition_info{};
    bench.position.m_divis = static_cast<std::int32_t>(notes_test::kLcm);
    object->process(bench.ctx, packet, bench.position);
    return object;
}

}  // namespace

TEST(ObjSmallTexts, UseRulesShowTheNameInBrackets)
{
    // A null group leaves the property out of the packet, and null in_force adds no rules to the
    // part. The order tried is the rules in force, then the group, then the question marks.
    struct Case {
        const char* what;
        const char16_t* group;
        const char16_t* in_force;
        const char16_t* shown;
    };
    const Case cases[] = {
        {"no group and no named rules", nullptr, nullptr, u"[????]"},
        {"the packet's group", u"Swing", nullptr, u"[Swing]"},
        {"the rules in force win over the group", u"Swing", u"Legato", u"[Legato]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        Score_part part;
        // The context holds a plain pointer, so the part must stay alive until process() has run.
        // It is set for each row, including the one with no rules.
        bench.ctx.m_part = &part;
        if (c.in_force != nullptr) {
            TRules_info rules;
            rules.m_rules_name = c.in_force;
            // "Apply to voice" All: the first voice's map is read.
            part.maps().rulesInfoMap(1).setValue(Score_pos(notes_test::kMarker, 0, 1), rules);
        }
        Core_packet packet(PACKET_USE_RULES);
        if (c.group != nullptr)
            packet.setString(PROP_RULES_GROUP, ustring(c.group));
        const auto rules = processed<Score_obj_use_rules>(bench, packet);
        EXPECT_EQ(rules->m_text, ustring(c.shown));
        EXPECT_EQ(rules->m_staff_side, kStaffSideAbove);
        EXPECT_EQ(bench.position.m_right_space, 0.0f) << "claims no room";
        EXPECT_EQ(bench.position.m_left_space, 0.0f);
    }
}

TEST(ObjSmallTexts, UseRulesWithoutAPartStayEmpty)
{
    Text_bench bench;
    const auto rules = processed<Score_obj_use_rules>(bench, Core_packet(PACKET_USE_RULES));
    // Without a part the text is empty, not the bracketed question marks, which stand for a part
    // that has no name to show.
    EXPECT_TRUE(rules->m_text.empty());
}

TEST(ObjSmallTexts, AdjustmentLevelByPacketType)
{
    // One class serves all three packet types; the type decides both the stacking level and the
    // wording. The reset flag is set for each row, and the texts expected here are those for a
    // reset.
    struct Case {
        std::int32_t type;
        std::int32_t kind;
        const char16_t* text;
    };
    const Case cases[] = {
        {PACKET_ADJUST_VOLUME, 2, u"default vol."},
        {PACKET_ADJUST_PITCH, 3, u"end transpose"},
        {PACKET_ADJUST_TEMPO, 4, u"[notated tempo]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Text_bench bench;
        Core_packet packet(c.type);
        packet.setBool(PROP_ADJUST_RESET, true);
        const auto adjust = processed<Score_obj_adjust>(bench, packet);
        // The level is looked up by kind instead of being written out, so the test follows a
        // change in the level table.
        EXPECT_EQ(adjust->m_object_level, static_cast<std::int32_t>(defaultObjectLevel(c.kind)));
        EXPECT_EQ(adjust->m_text, ustring(c.text));
    }
}

TEST(ObjSmallTexts, AdjustmentOnAScaledStaffDrawsFullSize)
{
    Text_bench bench;
    bench.staff().m_scaling = 0.7f;
    Core_packet packet(PACKET_ADJUST_VOLUME);
    packet.setBool(PROP_ADJUST_RESET, true);
    const auto adjust = processed<Score_obj_adjust>(bench, packet);
    // The text "default vol." has 12 characters, each kTextSize wide in this bench, and the staff
    // scale of 0.7 applies to the measured width though not to the drawing.
    const float width = 12.0f * kTextSize * 0.7f;
    EXPECT_FLOAT_EQ(adjust->m_render_bounds.right - adjust->m_render_bounds.left, width) << "measured scaled";
    const std::string dump = dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        adjust->draw(bench.ctx, Score_draw_opts{});
    });
    // The closing bracket belongs to the search: without it a scale such as 1.5 would match too.
    // The second search makes sure that nothing else in the drawing uses the staff's scale.
    EXPECT_NE(dump.find("scale=1)"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("scale=0.7"), std::string::npos) << dump;
}

TEST(ObjSmallTexts, MeasureNumberAnchorsAtThreeWhateverItsOffset)
{
    Text_bench bench;
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setString(PROP_MEASNUM_TEXT, ustring(u"12"));
    auto measnum = processed<Score_obj_measnum>(bench, packet, 8);
    // Set after process(), so the anchor is asked for while an offset is present. It must still
    // give 3 and not 8, and the left bound must agree with it.
    measnum->m_horizontal_offset = 5.0f;
    EXPECT_EQ(measnum->m_text, u"12");
    EXPECT_TRUE(measnum->isMeasureNumber());
    EXPECT_EQ(measnum->anchorX(bench.ctx), 3.0f);
    TBounds bounds;
    measnum->getBounds(bench.ctx, bounds, false);
    EXPECT_FLOAT_EQ(bounds.left, 3.0f);
    EXPECT_EQ(bench.position.m_left_space, 0.0f) << "pushes left only, from the text's left";
    EXPECT_EQ(bench.position.m_right_space, 0.0f);
}

TEST(ObjSmallTexts, NamesLevelsAndPaddings)
{
    struct Case {
        const char* type_name;
        std::int32_t packet_type;
        // Each row needs a different template argument for processed(), so the call is wrapped in
        // a function that returns the common base class.
        std::function<std::unique_ptr<Score_obj_basic>(Text_bench&, const Core_packet&)> make;
        std::int32_t kind;
        float padding;
    };
    // Audio file and text objects share the type name "text" and differ in kind, 20 against 17, so
    // the name does not identify the class. The measure number is the one row with 0.75 padding.
    const Case cases[] = {
        {"text", PACKET_AUDIO_FILE,
         [](Text_bench& b, const Core_packet& p) { return processed<Score_obj_audio_file>(b, p); }, 20, 0.5f},
        {"usertech", PACKET_USER_TECHNIQUE,
         [](Text_bench& b, const Core_packet& p) { return processed<Score_obj_user_technique>(b, p); }, 14, 0.5f},
        {"text", PACKET_TEXT, [](Text_bench& b, const Core_packet& p) { return processed<Score_obj_text>(b, p); }, 17,
         0.5f},
        {"measure number", PACKET_MARKER_POINT,
         [](Text_bench& b, const Core_packet& p) { return processed<Score_obj_measnum>(b, p); }, 10, 0.75f},
    };
    for (const Case& c : cases) {
        // Traces the packet type because two rows have the same type name.
        SCOPED_TRACE(c.packet_type);
        Text_bench bench;
        const auto object = c.make(bench, Core_packet(c.packet_type));
        EXPECT_STREQ(object->typeName(), c.type_name);
        EXPECT_EQ(object->m_object_level, static_cast<std::int32_t>(defaultObjectLevel(c.kind)));
        EXPECT_EQ(object->m_padding_top, c.padding);
        EXPECT_EQ(object->m_padding_bottom, c.padding);
        // Cloned through the base class, as code that knows no concrete type would do it.
        const std::unique_ptr<Score_object> copy(object->clone());
        EXPECT_STREQ(copy->typeName(), c.type_name) << "clone keeps the class";
    }
}
