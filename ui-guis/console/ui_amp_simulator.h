#pragma once
// The amp simulator's panel: four model buttons and knobs for drive,
// high-pass frequency and resonance, and output level. Interface thread.

#include "ui-guis/console/ui_effect_frame.h"

#include <map>
#include <utility>

class UI_amp_simulator : public UI_interface {
public:
    UI_amp_simulator(const UI_effect_key& key, Score_model* document);
    ~UI_amp_simulator() override;

    ustring title() const override { return effectDisplayName(kEffectAmpSimulator); }
    float preferredWidth() const override { return 400; }
    float preferredHeight() const override { return 300; }
    void buildContents(const void* context, Canvas_output* canvas) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    void onPointerUp(float x, float y, float scale) override;
    void onPointerMove(float x, float y, float scale) override;
    // A typed value has been stored.
    void onPopupChoice() override { applyControlValues(); }

    virtual void applyControlValues();
    std::pair<UI_mixer_rotary_control*, UI_interface_area*> addKnob(Canvas_output* canvas, float x, float y, float min,
                                                                    float max, float step, const ustring& suffix);
    void addModelButton(float x, float y, std::int32_t model, Canvas_output* canvas);
    void selectModel(std::int32_t model);
    void readFromDocument();

    std::int32_t m_document_id;
    std::int32_t m_track_ref;
    std::int32_t m_plugin_slot;
    Score_model* m_document;
    bool m_square_background = false;
    std::int32_t m_model = 0;
    std::map<std::int32_t, UI_interface_area*> m_model_buttons;
    UI_mixer_rotary_control *m_drive = nullptr, *m_level = nullptr, *m_hpf_freq = nullptr, *m_hpf_reso = nullptr;
    UI_interface_area *m_drive_box = nullptr, *m_level_box = nullptr, *m_hpf_freq_box = nullptr,
                      *m_hpf_reso_box = nullptr;

private:
    UI_effect_key key() const { return {m_document_id, m_track_ref, m_plugin_slot}; }
};

// The stored model as a whole number (truncated); 0 when not finite or out
// of the integer range.
std::int32_t ampModelOf(float stored);
