#pragma once
// The compressor's panel: power, soft-knee and automatic-mode buttons and
// knobs for ratio, threshold, gain, attack and release. Interface thread.

#include "ui-guis/console/ui_effect_frame.h"

#include <utility>

class UI_qfx_compressor : public UI_interface {
public:
    UI_qfx_compressor(const UI_effect_key& key, Score_model* document);
    ~UI_qfx_compressor() override;

    ustring title() const override { return effectDisplayName(kEffectCompressor); }
    float preferredWidth() const override { return 575; }
    float preferredHeight() const override { return 200; }
    void buildContents(const void* context, Canvas_output* canvas) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    void onPointerUp(float x, float y, float scale) override;
    void onPointerMove(float x, float y, float scale) override;
    void onPopupChoice() override { applyControlValues(); }

    virtual void applyControlValues();
    std::pair<UI_mixer_rotary_control*, UI_interface_area*> addKnob(Canvas_output* canvas, float x, float min,
                                                                    float max, float step, const ustring& suffix);
    // "1:n" with the ratio rounded half up.
    void updateRatioText();
    void readFromDocument();

    std::int32_t m_document_id;
    std::int32_t m_track_ref;
    std::int32_t m_plugin_slot;
    Score_model* m_document;
    bool m_square_background = false;
    UI_interface_area *m_power = nullptr, *m_soft_knee = nullptr, *m_auto = nullptr;
    UI_mixer_rotary_control *m_ratio = nullptr, *m_threshold = nullptr, *m_gain = nullptr, *m_attack = nullptr,
                            *m_release = nullptr;
    UI_interface_area *m_ratio_box = nullptr, *m_threshold_box = nullptr, *m_gain_box = nullptr,
                      *m_attack_box = nullptr, *m_release_box = nullptr;

private:
    UI_effect_key key() const { return {m_document_id, m_track_ref, m_plugin_slot}; }
};

// The whole ratio a knob value stands for (rounded half up, kept in 1..20).
std::int32_t compressorRatioOf(float value);
