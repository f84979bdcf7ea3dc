// The strip list over a document and a recording control.
#include "ui-guis/console/ui_mixer_strips.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "score/tracks/score_plugins.h"
#include "tests/playback/quiet_control.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Member-wise equality lets a test compare the whole recorded list, order included, in a single
// EXPECT_EQ.
struct Bypass_call {
    std::int32_t document, track, slot;
    bool bypass;
    bool operator==(const Bypass_call&) const = default;
};

// Stands in for the playback side: the setters append what they receive to the m_ vectors, and the
// getters answer from fields a test sets beforehand. Tests can therefore check both what was sent
// and that nothing was sent.
class Mixer_control final : public Quiet_control {
public:
    std::int32_t playingDocument() const override { return m_playing; }
    bool copyMeters(std::vector<MeterReading>& readings) override
    {
        // The readings are handed over even when the result is false, so a caller that ignores the
        // result would show them and be caught.
        readings = m_readings;
        return m_meters_ready;
    }
    void resetMeterClip(std::int32_t track_ref) override { m_clip_resets.push_back(track_ref); }
    void updateTrack(std::int32_t document_id, const Score_track& track) override
    {
        // Checked on each update, so every test that writes a track also proves that the right
        // document id travels with it.
        EXPECT_EQ(document_id, m_expected_document);
        m_updated.push_back(track);
    }
    void setInsertBypass(std::int32_t document_id, std::int32_t track_ref, std::int32_t slot, bool bypass) override
    {
        m_bypasses.push_back({document_id, track_ref, slot, bypass});
    }
    void updateBuiltinEffect(std::int32_t, std::int32_t track_ref, std::int32_t slot,
                             const Score_effect_settings& effect) override
    {
        m_effects.push_back({track_ref, slot, effect});
    }

    struct Effect_call {
        std::int32_t track, slot;
        Score_effect_settings effect;
    };
    std::int32_t m_playing = 0;
    std::int32_t m_expected_document = 0;
    bool m_meters_ready = true;
    std::vector<MeterReading> m_readings;
    std::vector<std::int32_t> m_clip_resets;
    std::vector<Score_track> m_updated;
    std::vector<Bypass_call> m_bypasses;
    std::vector<Effect_call> m_effects;
};

// A document with the master, eight buses and two instruments, and the
// control registered as the dispatcher.
class MixerStrips : public ::testing::Test {
protected:
    // The control is registered last, after the instruments exist, and its expected id has to be
    // taken from the document before any strip writes a track.
    void SetUp() override
    {
        m_document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
        ensureDefaultChannels(m_document, Core_packet_list());
        rebuildChannelTable(m_document);
        m_piano = addInstrument(m_document, Score_instrument(), 0);
        m_violin = addInstrument(m_document, Score_instrument(), 0);
        m_control.m_expected_document = m_document.documentId();
        registerDispatcher(&m_control);
        // Eight is the ceiling for one test: a ninth push_back could reallocate the vector and
        // leave earlier UI_mixer_strip references dangling. The largest test here adds five.
        m_strips.m_strips.reserve(8);  // the strips addStrip hands out stay put
    }
    // The registered pointer refers to a member of the fixture, so it has to be withdrawn before
    // the fixture is destroyed.
    void TearDown() override { registerDispatcher(nullptr); }

    // The strip holds its own copy of the track, taken at this moment. A test that wants special
    // stored settings must update the track packet before calling this, and later changes to
    // strip.m_track do not reach the document by themselves.
    UI_mixer_strip& addStrip(std::uint32_t ref, std::int32_t kind)
    {
        UI_mixer_strip strip;
        EXPECT_TRUE(getTrack(m_document, ref, strip.m_track)) << ref;
        strip.m_kind = kind;
        m_strips.m_strips.push_back(strip);
        return m_strips.m_strips.back();
    }
    // A fader over the strips' table at the track's gain, as a panel builds it.
    void addFader(UI_mixer_strip& strip, float value)
    {
        strip.m_fader = std::make_shared<UI_mixer_fader>(nullptr, strip.m_kind, u"", u"", u"");
        strip.m_fader->configureRange(0, 1, 0.005f);
        strip.m_fader->setUserPoints(mixerFaderPoints());
        strip.m_fader->setValue(value);
        // Has to follow setValue: it marks the starting position as already seen, so the first
        // sync does not take it for a move. A fader at 1.0 over a 12 dB track relies on this to
        // leave the gain alone.
        strip.noteFaderValue();
    }
    void addPanKnob(UI_mixer_strip& strip)
    {
        strip.m_pan_knob = std::make_shared<UI_mixer_rotary_control>(nullptr, 0, u"");
        strip.m_pan_knob->configureRange(-1, 1, 0.01f);
    }
    // Solo and mute buttons of the strip at column x (each 20 by 10).
    void addButtons(UI_mixer_strip& strip, float x)
    {
        // Solo covers y 100 to 110 and mute y 80 to 90, so a click at y 105 hits solo and one at y
        // 85 hits mute, with x + 10 in the middle of either.
        auto solo = std::make_shared<UI_interface_area>();
        solo->setFrame({x, 100, 20, 10});
        auto mute = std::make_shared<UI_interface_area>();
        mute->setFrame({x, 80, 20, 10});
        mute->addItem(std::make_shared<UI_item_image>());
        strip.m_solo_areas.push_back(solo);
        strip.m_mute_areas.push_back(mute);
    }
    // Reads the track back from the document rather than from the strip's copy, so an expectation
    // on it proves that the change was really written.
    Score_track stored(std::uint32_t ref)
    {
        Score_track track;
        getTrack(m_document, ref, track);
        return track;
    }
    std::int32_t click(float x, float y, bool shift = false, bool control = false)
    {
        // Starting from kCommandNone means that a returned kCommandNone shows the click left no
        // command behind.
        std::int32_t pending = kCommandNone;
        m_strips.handlePointerDown(&m_document, x, y, 1, false, shift, control, pending);
        return pending;
    }

    Score_model m_document;
    Mixer_control m_control;
    UI_mixer_strips m_strips;
    std::uint32_t m_piano = 0, m_violin = 0;
};

// The meter starts with a level and a clip flag so that the reset is visible. It must also be
// invalidated, or the old level would stay on screen.
TEST_F(MixerStrips, AnotherDocumentPlayingShowsSilence)
{
    UI_mixer_strip& strip = addStrip(m_piano, kStripInstrument);
    strip.m_meter = std::make_shared<UI_mixer_meter>(nullptr);
    strip.m_meter->m_levels.track_ref = std::int32_t(m_piano);
    strip.m_meter->m_levels.peak_left = 0.5f;
    strip.m_meter->m_levels.clip_right = true;
    m_control.m_playing = m_document.documentId() + 1;
    m_strips.updateMeters(m_document.documentId());
    EXPECT_TRUE(sameLevels(strip.m_meter->m_levels, MeterReading{}));
    EXPECT_TRUE(strip.m_meter->isInvalidated());
}

TEST_F(MixerStrips, ReadingsGoToTheirTracksMeters)
{
    UI_mixer_strip& piano = addStrip(m_piano, kStripInstrument);
    piano.m_meter = std::make_shared<UI_mixer_meter>(nullptr);
    UI_mixer_strip& violin = addStrip(m_violin, kStripInstrument);
    violin.m_meter = std::make_shared<UI_mixer_meter>(nullptr);
    m_control.m_playing = m_document.documentId();
    // The flag right after the track ref is set in live and clear in stale, and the violin's meter
    // must ignore its 0.75 for that reason. The stranger's ref belongs to no strip and has to be
    // passed over.
    MeterReading live{std::int32_t(m_piano), true, true, false, 0.25f, 0.5f};
    MeterReading stale{std::int32_t(m_violin), false, false, false, 0.75f, 0.75f};
    MeterReading stranger{4711, true, false, false, 1.0f, 1.0f};
    m_control.m_readings = {live, stale, stranger};
    // The first pass returns false although the readings are filled in, so the piano's meter must
    // stay at 0 until the second pass.
    m_control.m_meters_ready = false;
    m_strips.updateMeters(m_document.documentId());
    EXPECT_EQ(piano.m_meter->m_levels.peak_left, 0);  // the dispatcher's data was locked
    m_control.m_meters_ready = true;
    m_strips.updateMeters(m_document.documentId());
    EXPECT_TRUE(sameLevels(piano.m_meter->m_levels, live));
    EXPECT_TRUE(piano.m_meter->isInvalidated());
    EXPECT_EQ(violin.m_meter->m_levels.peak_left, 0);
    EXPECT_FALSE(violin.m_meter->isInvalidated());
}

// A sync without a real change must neither send a track nor mark the document. The false
// settingsChanged also shows that building the fixture does not raise the flag, which gives the
// other tests' checks of it their meaning.
TEST_F(MixerStrips, EqualGainWritesNothing)
{
    UI_mixer_strip& strip = addStrip(m_piano, kStripInstrument);
    addFader(strip, 0.747f);  // 0 dB, the track's gain
    strip.m_fader->setValue(0.747f);
    m_strips.syncFromControls(&m_document);
    EXPECT_TRUE(m_control.m_updated.empty());
    EXPECT_FALSE(m_document.settingsChanged());
}

TEST_F(MixerStrips, FaderWritesGainAndShowsIt)
{
    UI_mixer_strip& strip = addStrip(m_piano, kStripInstrument);
    addFader(strip, 0.747f);
    strip.m_gain_display = std::make_shared<UI_interface_area>();
    strip.m_gain_display->addItem(std::make_shared<UI_item_text>());
    // Four fifths of the way from 0.493 to 0.602, which is 0.5802, reads as -6 dB in the fader
    // table.
    strip.m_fader->setValue(0.493f + (0.602f - 0.493f) * 0.8f);  // -6 dB
    m_strips.syncFromControls(&m_document);
    EXPECT_EQ(strip.m_gain_display->firstTextItem()->m_text, u"-6.0 dB");
    EXPECT_TRUE(strip.m_gain_display->isInvalidated());
    ASSERT_EQ(m_control.m_updated.size(), 1u);
    // Compared with a tolerance because the gain comes out of float interpolation, while the
    // display rounds to one decimal.
    EXPECT_NEAR(m_control.m_updated[0].m_track_gain, -6, 1e-4);
    EXPECT_NEAR(stored(m_piano).m_track_gain, -6, 1e-4);
    EXPECT_TRUE(m_document.settingsChanged());
}

// The fader cannot show 12 dB and rests at its top. If a sync copied the fader's gain whenever any
// control moved, turning the pan knob would pull the track down to 10 dB.
TEST_F(MixerStrips, GainAboveTheFaderTableSurvivesOtherControls)
{
    Score_track loud = stored(m_piano);
    loud.setGain(12);
    updateTrackPacket(m_document, loud);
    UI_mixer_strip& strip = addStrip(m_piano, kStripInstrument);
    addFader(strip, 1.0f);  // the table's top: +10 dB
    addPanKnob(strip);
    strip.m_pan_knob->setValue(0.5f);
    m_strips.syncFromControls(&m_document);
    ASSERT_EQ(m_control.m_updated.size(), 1u);
    EXPECT_EQ(stored(m_piano).m_track_gain, 12);
    EXPECT_EQ(stored(m_piano).m_track_panR, 1);
    // the fader itself moving writes its gain
    strip.m_fader->setValue(0.747f);
    m_strips.syncFromControls(&m_document);
    EXPECT_EQ(stored(m_piano).m_track_gain, 0);
}

// The held spread is 0.5 - (-0.5) = 1, half of it on each side of the centre. At 0.5 that gives 0
// and 1. At 0.8 only 0.2 is left up to the right end, so both sides move in to 0.6 and 1 and their
// mean stays 0.8.
TEST_F(MixerStrips, PowerPanCentreKeepsSpreadUntilAnEnd)
{
    Score_track track = stored(m_piano);
    track.setPanL(-0.5f);
    track.setPanR(0.5f);
    updateTrackPacket(m_document, track);
    UI_mixer_strip& strip = addStrip(m_piano, kStripInstrument);
    strip.m_power_pan = std::make_shared<UI_mixer_powerpan>(nullptr, nullptr, strip);
    strip.m_power_pan->setFrame({0, 0, 60, 50});
    for (auto& dot : strip.m_power_pan->m_areas)
        dot->setFrame({0, 0, 60, 50});
    // a pointer-down on the control takes the spread
    std::int32_t pending = kCommandNone;
    m_strips.handlePointerDown(&m_document, 5, 5, 0, false, false, false, pending);
    EXPECT_FLOAT_EQ(strip.m_power_pan->m_spread, 1);
    const std::pair<float, std::pair<float, float>> steps[] = {{0.5f, {0, 1}}, {0.8f, {0.6f, 1}}};
    for (const auto& [centre, sides] : steps) {
        strip.m_power_pan->m_centre_dot->setValue(centre);
        m_strips.syncFromControls(&m_document);
        EXPECT_NEAR(stored(m_piano).m_track_panL, sides.first, 1e-5) << centre;
        EXPECT_NEAR(stored(m_piano).m_track_panR, sides.second, 1e-5) << centre;
        // The side dots have to follow the centre dot, so that the control shows the same pans as
        // the document.
        EXPECT_NEAR(strip.m_power_pan->m_left_dot->value(), sides.first, 1e-5);
    }
}

// The sides open as far as the nearer end allows while their mean stays at the knob: -0.25 leaves
// 0.75 on the left, giving -1 and 0.5. The last case returns to -1 and 1, so the width is not
// taken from the narrowed pans of the case before.
TEST_F(MixerStrips, SinglePanKnobUsesFullSpread)
{
    UI_mixer_strip& strip = addStrip(m_piano, kStripInstrument);
    addPanKnob(strip);
    const std::pair<float, std::pair<float, float>> cases[] = {{0.5f, {0, 1}}, {-0.25f, {-1, 0.5f}}, {0.0f, {-1, 1}}};
    for (const auto& [u, sides] : cases) {
        strip.m_pan_knob->setValue(u);
        m_strips.syncFromControls(&m_document);
        EXPECT_NEAR(stored(m_piano).m_track_panL, sides.first, 1e-5) << u;
        EXPECT_NEAR(stored(m_piano).m_track_panR, sides.second, 1e-5) << u;
    }
}

TEST_F(MixerStrips, ShiftOrControlSoloClearsTheOthers)
{
    struct Solo_case {
        bool shift, control, first_stays;
    };
    for (const Solo_case c :
         {Solo_case{false, false, true}, Solo_case{true, false, false}, Solo_case{false, true, false}}) {
        // Each round leaves solos in the document, so they are cleared there before the strips are
        // rebuilt. The other order would copy the old solo state into the new strips.
        m_strips.clear();
        for (const std::uint32_t ref : {m_piano, m_violin}) {
            Score_track track = stored(ref);
            track.setSolo(false);
            updateTrackPacket(m_document, track);
        }
        addButtons(addStrip(m_piano, kStripInstrument), 0);
        addButtons(addStrip(m_violin, kStripInstrument), 30);
        EXPECT_EQ(click(10, 105), kCommandNone);
        EXPECT_EQ(m_strips.m_hit_track, std::int32_t(m_piano));
        // x 40 lies in the violin's button, which spans 30 to 50. Without a modifier the piano's
        // solo stays on beside it; with shift or control only the violin's remains.
        click(40, 105, c.shift, c.control);
        EXPECT_EQ(stored(m_piano).m_track_solo, c.first_stays);
        EXPECT_TRUE(stored(m_violin).m_track_solo);
        // The buttons are checked as well as the document, because the click also has to refresh a
        // strip that was not the one clicked.
        EXPECT_EQ(m_strips.m_strips[0].m_solo_areas[0]->m_selected, c.first_stays);
        EXPECT_TRUE(m_strips.m_strips[1].m_solo_areas[0]->m_selected);
    }
}

TEST_F(MixerStrips, MuteClickTogglesMuteAndClearsSolo)
{
    UI_mixer_strip& strip = addStrip(m_piano, kStripInstrument);
    addButtons(strip, 0);
    // Solo is set on the strip's copy only. The click writes that copy back, so the stored solo is
    // false only if the mute click clears it first.
    strip.m_track.setSolo(true);
    click(10, 85);
    EXPECT_TRUE(stored(m_piano).m_track_mute);
    EXPECT_FALSE(stored(m_piano).m_track_solo);
    EXPECT_TRUE(m_strips.m_strips[0].m_mute_areas[0]->m_selected);
    EXPECT_TRUE(m_document.settingsChanged());
}

// A soloed bus dims both instruments and the other bus, while a soloed instrument dims only the
// other instrument. The master is never dimmed in either case.
TEST_F(MixerStrips, SoloDimsByKind)
{
    addButtons(addStrip(m_piano, kStripInstrument), 0);
    addButtons(addStrip(m_violin, kStripInstrument), 30);
    addButtons(addStrip(kFirstBusRef, kStripBus), 60);
    addButtons(addStrip(kFirstBusRef + 1, kStripBus), 90);
    addButtons(addStrip(kMasterTrackRef, kStripMaster), 120);
    // The highlight of a strip's mute area stands for dimmed, listed in the order the strips were
    // added.
    const auto dimmed = [this] {
        std::vector<bool> out;
        for (const auto& strip : m_strips.m_strips)
            out.push_back(strip.m_mute_areas[0]->isHighlighted());
        return out;
    };
    m_strips.m_strips[2].m_track.setSolo(true);  // a bus
    m_strips.refreshStates(&m_document);
    EXPECT_EQ(dimmed(), (std::vector<bool>{true, true, false, true, false}));
    m_strips.m_strips[2].m_track.setSolo(false);
    m_strips.m_strips[0].m_track.setSolo(true);  // an instrument
    m_strips.refreshStates(&m_document);
    EXPECT_EQ(dimmed(), (std::vector<bool>{false, true, false, false, false}));
}

// Only the right end of a filled slot toggles bypass: x 50 opens the menu, while 85 and 95 toggle.
// An empty slot opens the menu even at 95.
TEST_F(MixerStrips, EnabledSlotEndTogglesBypass)
{
    const std::uint32_t slot = 2;
    Score_effect_settings reverb(kEffectKindReverb);
    updatePluginSetting(m_document, m_piano, slot, &reverb, false);
    UI_mixer_strip& strip = addStrip(m_piano, kStripInstrument);
    for (const std::int32_t s : {2, 3}) {
        strip.m_insert_slots.insert(s);
        auto area = std::make_shared<UI_interface_area>();
        area->setFrame({0, 200 + 20.0f * float(s), 100, 15});
        strip.m_insert_areas[s] = area;
    }
    strip.refreshInserts(m_document);
    // slot 2 (enabled) spans y 240..255, slot 3 (empty) 260..275
    struct Slot_case {
        float x, y;
        std::int32_t command, slot;
        bool bypassed;
    };
    // The order matters, because each case starts from the bypass state the previous one left: the
    // click at 85 switches it on and the one at 95 switches it off again.
    const Slot_case cases[] = {
        {50, 245, kCommandInsertMenu, 2, false},
        {85, 245, kCommandInsertBypass, 2, true},
        {95, 245, kCommandInsertBypass, 2, false},
        {95, 265, kCommandInsertMenu, 3, false},
    };
    for (const Slot_case& c : cases) {
        EXPECT_EQ(click(c.x, c.y), c.command) << c.x << " " << c.y;
        EXPECT_EQ(m_strips.m_hit_slot, c.slot);
        EXPECT_EQ(m_strips.m_hit_track, std::int32_t(m_piano));
        EXPECT_EQ(isPluginBypassed(m_document, m_piano, slot), c.bypassed) << c.x;
        EXPECT_EQ(m_strips.m_strips[0].m_insert_areas[2]->isHighlighted(), c.bypassed);
    }
    const std::int32_t doc = m_document.documentId();
    // Exactly two calls are expected, so the menu clicks must not reach the control.
    EXPECT_EQ(m_control.m_bypasses, (std::vector<Bypass_call>{{doc, std::int32_t(m_piano), 2, true},
                                                              {doc, std::int32_t(m_piano), 2, false}}));
}

// Both areas share one frame, so a click at (50, 5) lies in each of them and only the order of the
// checks decides which command results.
TEST_F(MixerStrips, OutputLabelWinsOverSlot)
{
    UI_mixer_strip& strip = addStrip(kMasterTrackRef, kStripMaster);
    strip.m_insert_slots.insert(1);
    auto area = std::make_shared<UI_interface_area>();
    area->setFrame({0, 0, 100, 15});
    strip.m_insert_areas[1] = area;
    strip.m_master_mute_area = std::make_shared<UI_interface_area>();
    strip.m_master_mute_area->setFrame({0, 0, 100, 15});
    EXPECT_EQ(click(50, 5), kCommandOutputMenu);
    EXPECT_TRUE(m_strips.m_hit_master);
}

// The click returns no command, but it still notes the track and sends the clip reset straight to
// the control.
TEST_F(MixerStrips, MeterClickResetsClip)
{
    UI_mixer_strip& strip = addStrip(m_violin, kStripInstrument);
    strip.m_meter = std::make_shared<UI_mixer_meter>(nullptr);
    strip.m_meter->setFrame({0, 0, 10, 100});
    EXPECT_EQ(click(5, 50), kCommandNone);
    EXPECT_EQ(m_control.m_clip_resets, std::vector<std::int32_t>{std::int32_t(m_violin)});
    EXPECT_EQ(m_strips.m_hit_track, std::int32_t(m_violin));
}

TEST_F(MixerStrips, QuickEffectKnobsWriteTheSlot)
{
    const std::uint32_t slot = 4;
    Score_effect_settings distortion(kEffectKindDistortion);
    updatePluginSetting(m_document, m_violin, slot, &distortion, false);
    UI_mixer_strip& strip = addStrip(m_violin, kStripInstrument);
    strip.m_insert_slots.insert(std::int32_t(slot));
    strip.refreshInserts(m_document);
    auto drive = std::make_shared<UI_mixer_rotary_control>(nullptr, 1, u"");
    drive->configureRange(0, 1, 0.01f);
    drive->setValue(distortion.getParameter(104));
    strip.m_distortion_knobs[0] = drive;
    // The knob equals the stored parameter 104 here, so this sync must send nothing.
    m_strips.syncFromControls(&m_document);
    EXPECT_TRUE(m_control.m_effects.empty());
    // Picks a value that is sure to differ from the default: 0.75 if the default is 0.25,
    // otherwise 0.25. With an equal value the sync would rightly write nothing and the test would
    // fail.
    const float driven = distortion.getParameter(104) == 0.25f ? 0.75f : 0.25f;
    drive->setValue(driven);
    m_strips.syncFromControls(&m_document);
    Score_effect_settings written;
    ASSERT_TRUE(getPluginSetting(m_document, m_violin, slot, written));
    EXPECT_FLOAT_EQ(written.getParameter(104), driven);
    // Turning a knob must change the parameter alone and leave the slot enabled.
    EXPECT_TRUE(isPluginEnabled(m_document, m_violin, slot));
    ASSERT_EQ(m_control.m_effects.size(), 1u);
    EXPECT_EQ(m_control.m_effects[0].slot, std::int32_t(slot));
    EXPECT_FLOAT_EQ(m_control.m_effects[0].effect.getParameter(104), driven);
    EXPECT_TRUE(m_document.settingsChanged());
}

}  // namespace
