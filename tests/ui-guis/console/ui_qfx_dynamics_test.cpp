// The compressor and limiter panels over generated "Plugin setting" packets.
#include "tests/ui-guis/console/effect_panel_support.h"
#include "ui-guis/console/ui_qfx_compressor.h"
#include "ui-guis/console/ui_qfx_limiter.h"

namespace {

using Compressor = EffectPanelTest;
using Limiter = EffectPanelTest;

TEST_F(Compressor, DefaultsShowButtonsRatioAndCurves)
{
    addSlot(kEffectCompressor);
    UI_qfx_compressor panel(key(), &m_document);
    build(panel);
    EXPECT_TRUE(isButtonOn(panel.m_power));
    EXPECT_TRUE(isButtonOn(panel.m_soft_knee));
    EXPECT_FALSE(isButtonOn(panel.m_auto));
    EXPECT_EQ(text(panel.m_ratio_box), u"1:2");
    EXPECT_EQ(text(panel.m_threshold_box), u"0.0 dB");
    EXPECT_EQ(text(panel.m_gain_box), u"0.0 dB");
    EXPECT_EQ(text(panel.m_attack_box), u"20.0 ms");
    EXPECT_EQ(text(panel.m_release_box), u"150.0 ms");
    // The knobs stand where their curves give 20 and 150 ms.
    EXPECT_NEAR(panel.m_attack->value(), std::pow((20 - 0.2) / 149.8, 1 / 2.8), 1e-4);
    // The release curve is 2.5 + 897.5 * v^2.5 ms, from 2.5 ms at v = 0 to 900 ms at v = 1. Solved
    // for 150 ms it is (147.5 / 897.5)^(1 / 2.5), about 0.486.
    EXPECT_NEAR(panel.m_release->value(), std::pow((150 - 2.5) / 897.5, 1 / 2.5), 1e-4);
    EXPECT_FALSE(panel.m_ratio->m_editable);
    for (const UI_interface_area* knob : {panel.m_threshold, panel.m_gain, panel.m_attack, panel.m_release})
        EXPECT_TRUE(knob->m_editable);
}

TEST_F(Compressor, RatioIsRoundedHalfUpAndStoredWhole)
{
    // Each case drags from the default ratio of 2. Five points reach the half-way mark and show 3;
    // four fall back to 2 and send nothing. Steps of 2 and 3 add up to the same five, so the knob
    // has to keep its unrounded value between moves, and the whole drag still sends one call.
    struct Case {
        std::vector<float> steps;
        const char16_t* shown;
        float stored;
        std::size_t calls;
    };
    for (const Case& c : {Case{{5}, u"1:3", 3, 1}, Case{{4}, u"1:2", 2, 0}, Case{{2, 3}, u"1:3", 3, 1}}) {
        // The fixture's document and control outlive each turn. Without the reset the call count
        // would include earlier cases and the new slot would join the old one.
        m_control.m_calls.clear();
        m_document.headerPackets().clear();
        m_document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
        addSlot(kEffectCompressor);
        UI_qfx_compressor panel(key(), &m_document);
        build(panel);
        drag(panel, panel.m_ratio, c.steps);
        EXPECT_EQ(text(panel.m_ratio_box), c.shown);
        EXPECT_EQ(stored().getParameter(214), c.stored);
        EXPECT_EQ(m_control.m_calls.size(), c.calls);
        // The attack and release, shown in another unit, are not rewritten.
        EXPECT_EQ(stored().getParameter(215), 0.02f);
        // The store holds seconds and the box milliseconds, 0.15 against 150.0. The comparison is
        // exact, so even a rounding error from a trip through the knob's curve would fail it.
        EXPECT_EQ(stored().getParameter(216), 0.15f);
    }
}

TEST_F(Compressor, AutoModeSurvivesAnotherCommitAndReleaseIsClampedWhenTyped)
{
    addSlot(kEffectCompressor, {{212, 1}});
    UI_qfx_compressor panel(key(), &m_document);
    build(panel);
    EXPECT_TRUE(isButtonOn(panel.m_auto));
    // Parameter 212 is the auto mode, which has to survive the commit made by the gain. Ten points
    // raise the gain by 1 dB.
    drag(panel, panel.m_gain, {10});
    EXPECT_EQ(stored().getParameter(212), 1.0f);
    EXPECT_NEAR(stored().getParameter(217), 1.0f, 1e-5f);
    // The typed number is in milliseconds: 1000 is cut to the curve's top of 900 and stored as 0.9
    // s.
    type(panel, panel.m_release, 1000);
    EXPECT_NEAR(stored().getParameter(216), 0.9f, 1e-6f);
    EXPECT_EQ(text(panel.m_release_box), u"900.0 ms");
}

TEST_F(Compressor, EachButtonWritesItsStateAtOnce)
{
    addSlot(kEffectCompressor);
    UI_qfx_compressor panel(key(), &m_document);
    build(panel);
    click(panel, panel.m_power);
    EXPECT_EQ(stored().getParameter(210), 0.0f);
    EXPECT_FALSE(isButtonOn(panel.m_power));
    click(panel, panel.m_auto);
    EXPECT_EQ(stored().getParameter(212), 1.0f);
    click(panel, panel.m_soft_knee);
    EXPECT_EQ(stored().getParameter(211), 0.0f);
    EXPECT_EQ(m_control.m_calls.size(), 3u);
    EXPECT_EQ(stored().getParameter(214), 2.0f);
}

TEST_F(Compressor, NonFiniteValuesShowAndCommitAsTheMinimum)
{
    // Infinity goes to the minimum as NaN does, even when it is positive: the infinite ratio shows
    // 1:1, not the top of its range.
    addSlot(kEffectCompressor, {{213, kNaN}, {214, kInf}, {215, kNaN}, {216, -kInf}, {217, kNaN}, {211, kNaN}});
    UI_qfx_compressor panel(key(), &m_document);
    build(panel);
    EXPECT_EQ(text(panel.m_ratio_box), u"1:1");
    EXPECT_EQ(text(panel.m_threshold_box), u"-56.0 dB");
    EXPECT_EQ(text(panel.m_gain_box), u"0.0 dB");
    EXPECT_EQ(text(panel.m_attack_box), u"0.2 ms");
    EXPECT_EQ(text(panel.m_release_box), u"2.5 ms");
    // A click on one button writes the other values back too, which replaces the bad ones in the
    // slot with the minimums shown.
    click(panel, panel.m_auto);
    const Score_effect_settings after = stored();
    EXPECT_EQ(after.getParameter(214), 1.0f);
    EXPECT_EQ(after.getParameter(213), -56.0f);
    EXPECT_EQ(after.getParameter(217), 0.0f);
    EXPECT_NEAR(after.getParameter(215), 0.0002f, 1e-6f);
    EXPECT_NEAR(after.getParameter(216), 0.0025f, 1e-6f);
    for (auto [id, value] : after.parameters())
        EXPECT_TRUE(std::isfinite(value)) << id;
}

TEST_F(Limiter, ThresholdTextsAndRewrite)
{
    // The box shows the stored threshold, but the commit writes the clamped one: 3 reads as 3.0 dB
    // and is written as 0. NaN is already shown as -28, the value then written. The number is
    // padded to five characters.
    struct Case {
        float stored;
        const char16_t* shown;
        float written;
    };
    for (const Case& c : {Case{0, u"  0.0 dB", 0}, Case{3, u"  3.0 dB", 0}, Case{-3.5f, u" -3.5 dB", -3.5f},
                          Case{-12, u"-12.0 dB", -12}, Case{kNaN, u"-28.0 dB", -28}}) {
        m_document.headerPackets().clear();
        m_document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
        addSlot(kEffectLimiter, {{201, c.stored}, {202, 4.5f}});
        UI_qfx_limiter panel(key(), &m_document);
        build(panel);
        EXPECT_TRUE(isButtonOn(panel.m_power));
        EXPECT_EQ(text(panel.m_threshold_box), c.shown);
        click(panel, panel.m_power);  // the power writes at once, the threshold with it
        EXPECT_EQ(stored().getParameter(200), 0.0f);
        EXPECT_EQ(stored().getParameter(201), c.written);
        EXPECT_FLOAT_EQ(stored().getParameter(202), 4.5f);  // reduction kept
    }
}

TEST_F(Limiter, DragAndTypedThreshold)
{
    addSlot(kEffectLimiter, {{201, -10}});
    UI_qfx_limiter panel(key(), &m_document);
    build(panel);
    // Ten points move the threshold by 1 dB, from -10 to -9. The typed 6 lies above the range and
    // is stored as 0.
    drag(panel, panel.m_threshold, {10});
    EXPECT_NEAR(stored().getParameter(201), -9.0f, 1e-4f);
    EXPECT_EQ(text(panel.m_threshold_box), u" -9.0 dB");
    type(panel, panel.m_threshold, 6);
    EXPECT_EQ(stored().getParameter(201), 0.0f);
}

}  // namespace
