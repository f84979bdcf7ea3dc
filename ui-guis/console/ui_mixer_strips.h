#pragma once
// Mixer strips: the widgets that control one track of the score's mixer, and
// the list of strips a panel keeps. The list hands the dispatcher's level
// readings to the meters, writes what the user changed on the widgets into
// the tracks, shows mute, solo, bypass and master-mute states, and decides
// what a pointer-down on a strip means. Building the strips is the panels'
// work. Interface thread only (the panel's window thread).

#include "score_tools/score_channel.h"
#include "score_tools/score_effect.h"
#include "ui-guis/console/ui_mixer_control.h"
#include "ui-guis/console/ui_mixer_powerpan.h"
#include "ui-guis/console/ui_mixer_rotary.h"

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

class Score_model;

inline constexpr std::int32_t kStripInstrument = 1;
inline constexpr std::int32_t kStripBus = 2;
inline constexpr std::int32_t kStripPluginChannel = 3;
inline constexpr std::int32_t kStripReWireChannel = 4;
inline constexpr std::int32_t kStripMaster = 5;

// Pending commands a pointer-down leaves for the panel.
inline constexpr std::int32_t kCommandInsertMenu = 859;
inline constexpr std::int32_t kCommandInsertBypass = 861;
inline constexpr std::int32_t kCommandOutputMenu = 862;
// The right end of an enabled insert slot that toggles its bypass.
inline constexpr float kBypassZoneWidth = 20.0f;

inline constexpr std::int32_t kEffectKindDistortion = 2;
inline constexpr std::int32_t kEffectKindReverb = 3;
// Parameters of the quick effect knobs, in knob order.
inline constexpr std::array<std::uint32_t, 4> kReverbKnobParameters{102, 103, 101, 100};
inline constexpr std::array<std::uint32_t, 6> kDistortionKnobParameters{104, 105, 106, 107, 108, 109};

struct UI_mixer_strip {
    // The level reading goes to the meter and the fader when it differs from theirs.
    void applyLevels(const MeterReading& reading);
    // Reloads the track and the insert slots' states from the document.
    void refreshInserts(Score_model& document);
    // Values outside -1..1 leave the pan as it was.
    void setLeftPan(float x, bool move_centre);
    void setRightPan(float x, bool move_centre);
    // With move_sides the two sides keep their spread s around a; a side
    // that would pass an end stops there and the other mirrors it.
    void setCentrePan(float a, bool move_sides, float spread);
    // The first insert (in slot order) holding a reverb or a distortion;
    // slot receives its number. Null for none.
    Score_effect_settings* findReverb(std::int32_t* slot = nullptr);
    Score_effect_settings* findDistortion(std::int32_t* slot = nullptr);
    void refreshState(bool instrument_solo, bool bus_solo, bool used);
    // The fader value the panel built the strip with, or last written.
    void noteFaderValue();
    std::uint32_t trackRef() const { return m_track.m_track_ref; }

    bool m_hidden = false;
    Score_track m_track;
    std::int32_t m_kind = kStripInstrument;
    std::shared_ptr<UI_mixer_meter> m_meter;
    std::shared_ptr<UI_mixer_fader> m_fader;
    std::shared_ptr<UI_interface_area> m_gain_display;
    std::shared_ptr<UI_mixer_rotary_control> m_pan_knob;
    std::shared_ptr<UI_mixer_powerpan> m_power_pan;
    std::map<std::uint32_t, std::shared_ptr<UI_mixer_rotary_control>> m_send_knobs;
    std::array<std::int32_t, 4> m_panel_values{};  // the building panel's own use
    std::shared_ptr<UI_interface_area> m_master_area;
    std::vector<std::shared_ptr<UI_item>> m_mute_items, m_solo_items;
    std::vector<std::shared_ptr<UI_interface_area>> m_mute_areas, m_solo_areas;
    std::set<std::int32_t> m_insert_slots;
    std::map<std::int32_t, bool> m_insert_enabled;
    std::map<std::int32_t, bool> m_insert_bypassed;
    std::map<std::int32_t, std::shared_ptr<UI_item>> m_insert_items;
    std::map<std::int32_t, std::shared_ptr<UI_interface_area>> m_insert_areas;
    std::map<std::int32_t, Score_effect_settings> m_insert_effects;
    bool m_master_mute = false;
    std::shared_ptr<UI_item> m_master_mute_item;
    std::shared_ptr<UI_interface_area> m_master_mute_area;
    std::array<std::shared_ptr<UI_mixer_rotary_control>, 4> m_reverb_knobs;
    std::array<std::shared_ptr<UI_mixer_rotary_control>, 6> m_distortion_knobs;
    // The fader's value when the strip last took it: the gain is written only
    // when the fader itself moved (its table may end below the track's gain).
    float m_fader_value = std::numeric_limits<float>::quiet_NaN();
};

class UI_mixer_strips {
public:
    UI_mixer_strips() = default;

    void clear();
    // The dispatcher's readings to the meters: silence while another
    // document plays; nothing when the dispatcher's data is locked.
    void updateMeters(std::int32_t document_id);
    // What the user changed on the widgets into the tracks, the dispatcher
    // and the document. The panels call it on every pointer move of a drag.
    void syncFromControls(Score_model* document);
    void refreshStates(Score_model* document);
    void refreshInserts(Score_model* document);
    // Leaves its result in the hit members and in pending (the panel's
    // pending command), which the panel then acts on.
    void handlePointerDown(Score_model* document, float x, float y, std::int32_t click_count, bool right_button,
                           bool shift_down, bool control_down, std::int32_t& pending);

    std::vector<UI_mixer_strip> m_strips;
    std::int32_t m_hit_track = 0;
    std::int32_t m_hit_slot = 0;
    bool m_hit_bypass_zone = false;
    bool m_hit_modified = false;
    bool m_hit_master = false;

private:
    void notifyTrack(Score_model& document, const UI_mixer_strip& strip);
    bool soloOrMuteHit(Score_model& document, float x, float y, bool exclusive);
};
