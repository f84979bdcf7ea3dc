/*
 * Keeps the widgets of one equaliser and its settings in the document in step. buildContents
 * creates the widgets and reads the settings into them; afterwards presses, drags and popup
 * choices all end in applyControlValues, which writes the controls back. The panel holds no
 * settings of its own, only widget pointers and the key that finds them in the document. Before
 * buildContents the widget pointers are null, and reading or applying returns at once.
 */
#pragma once
// The four-band equaliser's panel: a power button and, per band, an enable
// button, a frequency knob carrying the band's name, and small gain and Q
// knobs. Band types and options have no control and are kept. Interface
// thread.

#include "ui-guis/console/ui_effect_frame.h"

#include <array>
#include <utility>

// One band's widgets and parameter ids. The constructor sets the ids and m_khz, addBand the
// pointers.
struct UI_qfx_eq_band {
    UI_interface_area* m_enable_button = nullptr;
    UI_mixer_rotary_control* m_freq_knob = nullptr;
    UI_interface_area* m_freq_box = nullptr;
    UI_mixer_rotary_control* m_gain_knob = nullptr;
    UI_interface_area* m_gain_box = nullptr;
    UI_mixer_rotary_control* m_q_knob = nullptr;
    UI_interface_area* m_q_box = nullptr;
    // Kept signed, and cast to unsigned wherever the settings are read or written.
    std::int32_t m_enabled_id = 0, m_freq_id = 0, m_gain_id = 0, m_q_id = 0;
    // Shown in kilohertz, stored in hertz.
    bool m_khz = false;
};

class UI_qfx_eq : public UI_interface {
public:
    UI_qfx_eq(const UI_effect_key& key, Score_model* document);
    ~UI_qfx_eq() override;

    ustring title() const override { return effectDisplayName(kEffectEqualizer); }
    float preferredWidth() const override { return 600; }
    float preferredHeight() const override { return 200; }
    void buildContents(const void* context, Canvas_output* canvas) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    void onPointerUp(float x, float y, float scale) override;
    void onPointerMove(float x, float y, float scale) override;
    void onPopupChoice() override { applyControlValues(); }

    virtual void applyControlValues();
    // low and high are in the unit of the suffix, so kilohertz for the top band.
    void addBand(Canvas_output* canvas, float x, float low, float high, const ustring& name, const ustring& suffix,
                 UI_qfx_eq_band& band);
    std::pair<UI_mixer_rotary_control*, UI_interface_area*>
    addFrequencyKnob(Canvas_output* canvas, float x, float low, float high, const ustring& name, const ustring& suffix);
    std::pair<UI_mixer_rotary_control*, UI_interface_area*>
    addSmallKnob(Canvas_output* canvas, float x, float low, float high, const ustring& label, const ustring& suffix);
    void readBand(UI_qfx_eq_band& band, const Score_effect_settings& settings);
    // True if a value changed; committing is left to the caller.
    bool applyBand(UI_qfx_eq_band& band, Score_effect_settings& settings);
    void updateBandTexts(UI_qfx_eq_band& band);
    void readFromDocument();

    std::int32_t m_document_id;
    std::int32_t m_track_ref;
    std::int32_t m_plugin_slot;
    // Not owned: the destructor leaves it alone.
    Score_model* m_document;
    bool m_square_background = false;
    UI_interface_area* m_power = nullptr;
    // Ordered from the lowest band to the highest.
    std::array<UI_qfx_eq_band, 4> m_bands;

private:
    UI_effect_key key() const { return {m_document_id, m_track_ref, m_plugin_slot}; }
};
