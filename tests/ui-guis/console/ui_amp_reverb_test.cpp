// The shared frame through the amp simulator and the reverb: reading a slot,
// committing on every change and nothing when nothing was stored.
#include "tests/ui-guis/console/effect_panel_support.h"
#include "ui-guis/console/ui_amp_simulator.h"
#include "ui-guis/console/ui_reverb.h"

namespace {

using AmpSimulator = EffectPanelTest;
using Reverb = EffectPanelTest;
using EffectFrame = EffectPanelTest;

TEST_F(AmpSimulator, DefaultsShowModelOneAndTheFourKnobs)
{
    addSlot(kEffectAmpSimulator);
    UI_amp_simulator panel(key(), &m_document);
    build(panel);
    // The buttons carry the stored model numbers 3 to 6, so the default 3 is the first of them.
    EXPECT_EQ(panel.m_model, 3);
    EXPECT_TRUE(isButtonOn(panel.m_model_buttons.at(3)));
    for (std::int32_t model : {4, 5, 6})
        EXPECT_FALSE(isButtonOn(panel.m_model_buttons.at(model))) << model;
    // The box does not show the stored number: drive starts at 0.5 and each 0.05 above it counts
    // as 1.0, so the default 0.75 reads 5.0.
    EXPECT_EQ(text(panel.m_drive_box), u"5.0");
    EXPECT_EQ(text(panel.m_level_box), u"7.5");
    EXPECT_EQ(text(panel.m_hpf_freq_box), u"0.0");
    EXPECT_EQ(text(panel.m_hpf_reso_box), u"0.5");
    EXPECT_EQ(panel.m_model_buttons.at(4)->m_uicmd, 1347);
}

TEST_F(AmpSimulator, ModelOutsideTheButtonsSelectsNoneAndIsKept)
{
    for (float model : {7.0f, 0.0f}) {
        SetUp();
        // SetUp has just added another document packet, and in the second round the first round's
        // slot is still there. Clearing leaves one document packet and one slot.
        m_document.headerPackets().clear();
        m_document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
        addSlot(kEffectAmpSimulator, {{110, model}});
        UI_amp_simulator panel(key(), &m_document);
        build(panel);
        for (auto& [number, button] : panel.m_model_buttons)
            EXPECT_FALSE(isButtonOn(button)) << number;
        // The commit comes from another knob, so the checks show that a model without a button is
        // written back as it was read and not moved to the nearest button.
        drag(panel, panel.m_drive, {4});
        EXPECT_FLOAT_EQ(stored().getParameter(110), model);
        EXPECT_GT(stored().getParameter(111), 0.75f);
        click(panel, panel.m_model_buttons.at(4));
        EXPECT_EQ(stored().getParameter(110), 4.0f);
        EXPECT_TRUE(isButtonOn(panel.m_model_buttons.at(4)));
    }
}

TEST_F(AmpSimulator, TenPointsOfGainRaiseTheShownValueByOne)
{
    addSlot(kEffectAmpSimulator);
    UI_amp_simulator panel(key(), &m_document);
    build(panel);
    // One point is worth 0.005: 0.75 goes to 0.77 after 4 points and to 0.80 after 6 more, which
    // reads (0.80 - 0.5) / 0.05 = 6.0.
    drag(panel, panel.m_drive, {4, 6});
    EXPECT_EQ(text(panel.m_drive_box), u"6.0");
    EXPECT_NEAR(stored().getParameter(111), 0.80f, 1e-5f);
    ASSERT_EQ(m_control.m_calls.size(), 2u);  // one commit per movement
    EXPECT_NEAR(m_control.m_calls[0].effect.getParameter(111), 0.77f, 1e-5f);
    EXPECT_EQ(m_control.m_calls[1].effect, stored());
    EXPECT_EQ(m_control.m_calls[1].document, m_document.documentId());
    EXPECT_EQ(m_control.m_calls[1].track, std::int32_t(kTrack));
    EXPECT_EQ(m_control.m_calls[1].slot, std::int32_t(kSlot));
}

TEST_F(AmpSimulator, DriveBelowTheRangeIsRewrittenByTheNextCommit)
{
    // 0.2 lies below drive's minimum of 0.5. The box shows the minimum at once, but the packet
    // keeps 0.2 until something is committed.
    addSlot(kEffectAmpSimulator, {{111, 0.2f}, {115, 0.3f}});
    UI_amp_simulator panel(key(), &m_document);
    build(panel);
    EXPECT_EQ(text(panel.m_drive_box), u"0.0");
    // Moving the level knob is enough, because a commit writes the other parameters too and not
    // only the one that moved.
    drag(panel, panel.m_level, {1});
    EXPECT_EQ(stored().getParameter(111), 0.5f);
    EXPECT_FLOAT_EQ(stored().getParameter(115), 0.3f);  // bias, not shown, written back
}

TEST_F(AmpSimulator, NonFiniteValuesShowAndCommitAsTheMinimum)
{
    // Positive infinity also falls to the minimum and not to the maximum.
    addSlot(kEffectAmpSimulator, {{110, kNaN}, {111, kNaN}, {112, kInf}, {113, -kInf}, {114, kNaN}});
    UI_amp_simulator panel(key(), &m_document);
    build(panel);
    // A model that is not finite becomes 0, which belongs to no button, so none is selected.
    EXPECT_EQ(panel.m_model, 0);
    EXPECT_EQ(text(panel.m_drive_box), u"0.0");
    EXPECT_EQ(text(panel.m_level_box), u"0.0");
    EXPECT_EQ(text(panel.m_hpf_freq_box), u"0.0");
    EXPECT_EQ(text(panel.m_hpf_reso_box), u"0.0");
    // The box text alone would not reveal a knob that still holds a NaN.
    for (const UI_interface_area* knob : {panel.m_drive, panel.m_level, panel.m_hpf_freq, panel.m_hpf_reso})
        EXPECT_TRUE(std::isfinite(knob->value()));
    click(panel, panel.m_model_buttons.at(5));
    const Score_effect_settings after = stored();
    EXPECT_EQ(after.getParameter(110), 5.0f);
    // Drive's minimum is 0.5 although its box reads 0.0; for the three parameters below, the
    // stored minimum is 0 as well.
    EXPECT_EQ(after.getParameter(111), 0.5f);
    EXPECT_EQ(after.getParameter(112), 0.0f);
    EXPECT_EQ(after.getParameter(113), 0.0f);
    EXPECT_EQ(after.getParameter(114), 0.0f);
}

TEST_F(Reverb, DefaultsDragAndTypedValue)
{
    addSlot(kEffectReverb);
    UI_reverb panel(key(), &m_document);
    build(panel);
    EXPECT_EQ(text(panel.m_boxes[0]), u"50.0");
    EXPECT_EQ(text(panel.m_boxes[1]), u"88.1%");
    EXPECT_EQ(text(panel.m_boxes[2]), u"0.2%");
    EXPECT_EQ(text(panel.m_boxes[3]), u"25.0 ms");

    // The knobs are not in the order of the ids: knobs 0, 2 and 3 write 100, 103 and 101. Ten
    // points add 0.05 to the stored value, and the box shows it times 100.
    drag(panel, panel.m_knobs[0], {10});
    EXPECT_EQ(text(panel.m_boxes[0]), u"55.0");
    EXPECT_NEAR(stored().getParameter(100), 0.55f, 1e-5f);
    drag(panel, panel.m_knobs[2], {10});
    // The same ten points add only 0.045 here, so this knob covers a smaller range than knob 0.
    EXPECT_NEAR(stored().getParameter(103), 0.00152f + 0.045f, 1e-4f);

    // Typed values are in the unit shown, here milliseconds, and 150 is cut to the knob's maximum
    // of 100.
    type(panel, panel.m_knobs[3], 150);
    EXPECT_EQ(stored().getParameter(101), 100.0f);
    EXPECT_EQ(text(panel.m_boxes[3]), u"100.0 ms");
}

TEST_F(Reverb, NonFiniteValuesShowAndCommitAsTheMinimum)
{
    addSlot(kEffectReverb, {{100, kNaN}, {101, kInf}, {102, -kInf}, {103, kNaN}});
    UI_reverb panel(key(), &m_document);
    build(panel);
    // Only the number is compared, since the boxes end in different units.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(text(panel.m_boxes[i]).substr(0, 3), u"0.0") << i;
    drag(panel, panel.m_knobs[0], {2});
    const Score_effect_settings after = stored();
    EXPECT_NEAR(after.getParameter(100), 0.01f, 1e-5f);
    for (std::uint32_t id : {101u, 102u, 103u})
        EXPECT_EQ(after.getParameter(id), 0.0f) << id;
}

TEST_F(EffectFrame, CommitKeepsBypassAddsNoUndoStepAndAddsMissingIds)
{
    // Leaves two ids out of the packet. The missing 101 must read as 0.0 ms below and not as its
    // default of 25.0 ms.
    addSlot(kEffectReverb, {}, {101, 103});
    setPluginBypass(m_document, kTrack, kSlot, true);
    // Counted after the setup, so the comparison covers the panel's commit alone.
    const std::size_t undo = m_document.undoCount();
    UI_reverb panel(key(), &m_document);
    build(panel);
    EXPECT_EQ(text(panel.m_boxes[3]), u"0.0 ms");
    // Building a panel only reads; the mark appears with the first commit.
    EXPECT_FALSE(m_document.settingsChanged());
    drag(panel, panel.m_knobs[0], {2});
    EXPECT_TRUE(isPluginBypassed(m_document, kTrack, kSlot));
    EXPECT_EQ(m_document.undoCount(), undo);
    EXPECT_TRUE(m_document.settingsChanged());
    // Still 0: not added.
    EXPECT_EQ(stored().parameters().count(101), 0u);
    // Four points at 0.5 ms each give 2.0. Now that the value is no longer 0, the commit adds the
    // missing id.
    drag(panel, panel.m_knobs[3], {4});
    EXPECT_EQ(stored().getParameter(101), 2.0f);
}

TEST_F(EffectFrame, NoPacketOrNoEffectMeansNoDispatcherCallAndNothingMarked)
{
    // Without a packet the slot does not exist; with a bare one it exists but names no effect.
    // Input must have no result in either case.
    for (bool withPacket : {false, true}) {
        m_document.headerPackets().clear();
        m_document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
        if (withPacket)
            m_document.headerPackets().pushBack(makePluginSetting(kTrack, kSlot));
        m_document.setSettingsChanged(false);
        UI_amp_simulator panel(key(), &m_document);
        build(panel);
        click(panel, panel.m_model_buttons.at(4));
        drag(panel, panel.m_drive, {5, 5});
        EXPECT_TRUE(m_control.m_calls.empty()) << withPacket;
        EXPECT_FALSE(m_document.settingsChanged()) << withPacket;
    }
}

TEST_F(EffectFrame, PressOnAButtonAloneWritesNothingAndBuildingTwiceGivesOneSet)
{
    addSlot(kEffectAmpSimulator);
    UI_amp_simulator panel(key(), &m_document);
    build(panel);
    const std::size_t areas = panel.m_layout.m_areas.size();
    // A second build has to replace the areas; adding to them would leave two sets that both take
    // the pointer.
    build(panel);
    EXPECT_EQ(panel.m_layout.m_areas.size(), areas);
    EXPECT_EQ(panel.m_model_buttons.size(), 4u);
    // Pressing the selected model and moving on it commits nothing.
    const UI_point at = centreOf(panel.m_model_buttons.at(3));
    // Model 3 is the default and so already selected. Neither the press nor the small moves change
    // a value, and a commit here would mark the document for nothing.
    panel.onPointerDown(at.x, at.y, 1, 0);
    panel.onPointerMove(at.x + 1, at.y, 1);
    panel.onPointerMove(at.x + 2, at.y, 1);
    panel.onPointerUp(at.x + 2, at.y, 1);
    EXPECT_TRUE(m_control.m_calls.empty());
    EXPECT_FALSE(m_document.settingsChanged());
}

}  // namespace
