// The equaliser panel over generated "Plugin setting" packets.
#include "tests/ui-guis/console/effect_panel_support.h"
#include "ui-guis/console/ui_qfx_eq.h"

namespace {

using Equaliser = EffectPanelTest;

TEST_F(Equaliser, DefaultsShowEveryBand)
{
    addSlot(kEffectEqualizer);
    UI_qfx_eq panel(key(), &m_document);
    build(panel);
    EXPECT_TRUE(isButtonOn(panel.m_power));
    // The unit belongs to the band, not to the value: the third band shows 1400.0 Hz, while the
    // fourth shows the same frequency as 1.4 kHz.
    const char16_t* freqs[] = {u"130.0 Hz", u"320.0 Hz", u"1400.0 Hz", u"5.0 kHz"};
    for (std::size_t n = 0; n < 4; ++n) {
        const UI_qfx_eq_band& band = panel.m_bands[n];
        EXPECT_TRUE(isButtonOn(band.m_enable_button)) << n;
        EXPECT_EQ(text(band.m_freq_box), freqs[n]);
        EXPECT_EQ(text(band.m_gain_box), u"0.0 dB") << n;
        EXPECT_EQ(text(band.m_q_box), u"0.6") << n;
    }
    // Ids step by ten from band to band: the frequency is 224 in the first band, 244 in the third
    // and 254 in the fourth.
    EXPECT_EQ(panel.m_bands[2].m_freq_id, 244);
    EXPECT_EQ(panel.m_bands[3].m_freq_knob->m_label, u"HF");
    // Building and a commit that changes nothing leave the slot alone.
    drag(panel, panel.m_bands[0].m_gain_knob, {});
    EXPECT_TRUE(m_control.m_calls.empty());
}

TEST_F(Equaliser, FrequenciesAreClampedToTheirBands)
{
    addSlot(kEffectEqualizer, {{224, 20}, {254, 18000}});
    UI_qfx_eq panel(key(), &m_document);
    build(panel);
    EXPECT_EQ(text(panel.m_bands[0].m_freq_box), u"36.0 Hz");
    EXPECT_EQ(text(panel.m_bands[3].m_freq_box), u"18.0 kHz");
    // Clicking the power also commits the clamped frequency, so the stored 20 becomes 36.
    click(panel, panel.m_power);
    EXPECT_EQ(stored().getParameter(220), 0.0f);
    EXPECT_EQ(stored().getParameter(224), 36.0f);
    EXPECT_EQ(stored().getParameter(254), 18000.0f);
    // The fourth band's knob takes kilohertz: a typed 20 is cut to 18 kHz, and a typed 2 is stored
    // as 2000 Hz.
    type(panel, panel.m_bands[3].m_freq_knob, 20);
    EXPECT_EQ(stored().getParameter(254), 18000.0f);
    type(panel, panel.m_bands[3].m_freq_knob, 2);
    EXPECT_NEAR(stored().getParameter(254), 2000.0f, 0.01f);
}

TEST_F(Equaliser, TenPointsOfGainAndQ)
{
    addSlot(kEffectEqualizer);
    UI_qfx_eq panel(key(), &m_document);
    build(panel);
    drag(panel, panel.m_bands[1].m_gain_knob, {10});
    EXPECT_EQ(text(panel.m_bands[1].m_gain_box), u"3.0 dB");
    EXPECT_NEAR(stored().getParameter(232), 3.0f, 1e-4f);
    // Ten points add 0.39 to the Q, giving 0.99, which the box rounds to 1.0. The store keeps the
    // unrounded value.
    drag(panel, panel.m_bands[1].m_q_knob, {10});
    EXPECT_NEAR(stored().getParameter(233), 0.6f + 0.39f, 1e-4f);
    EXPECT_EQ(text(panel.m_bands[1].m_q_box), u"1.0");
}

TEST_F(Equaliser, SwitchingABandOffChangesOnlyItsEnabledValue)
{
    addSlot(kEffectEqualizer, {{241, 2}, {246, 3}, {243, 1.234f}, {244, 777.7f}});
    // Taken before the panel is built, so a rewrite by the build would show as well. The 1.234 is
    // finer than the box's one decimal and has to come back exact, not as the text shows it.
    const Score_effect_settings before = stored();
    UI_qfx_eq panel(key(), &m_document);
    build(panel);
    click(panel, panel.m_bands[2].m_enable_button);
    Score_effect_settings expected = before;
    expected.setParameter(245, 0);
    EXPECT_EQ(stored(), expected);
    ASSERT_EQ(m_control.m_calls.size(), 1u);
    EXPECT_EQ(m_control.m_calls[0].effect, expected);
}

TEST_F(Equaliser, NonFiniteValuesShowAndCommitAsTheMinimum)
{
    addSlot(kEffectEqualizer, {{222, kNaN}, {223, kInf}, {224, -kInf}, {254, kNaN}});
    UI_qfx_eq panel(key(), &m_document);
    build(panel);
    EXPECT_EQ(text(panel.m_bands[0].m_gain_box), u"-15.0 dB");
    EXPECT_EQ(text(panel.m_bands[0].m_q_box), u"0.1");
    EXPECT_EQ(text(panel.m_bands[0].m_freq_box), u"36.0 Hz");
    EXPECT_EQ(text(panel.m_bands[3].m_freq_box), u"1.4 kHz");
    // A click on the second band commits the others too: the first band's gain, Q and frequency
    // and the fourth band's frequency are replaced by their minimums.
    click(panel, panel.m_bands[1].m_enable_button);
    const Score_effect_settings after = stored();
    EXPECT_EQ(after.getParameter(222), -15.0f);
    EXPECT_NEAR(after.getParameter(223), 0.1f, 1e-6f);
    EXPECT_EQ(after.getParameter(224), 36.0f);
    EXPECT_NEAR(after.getParameter(254), 1400.0f, 1e-2f);
    for (auto [id, value] : after.parameters())
        EXPECT_TRUE(std::isfinite(value)) << id;
}

}  // namespace
