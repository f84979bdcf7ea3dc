/*
 * Shows one limiter's stored settings and writes the user's changes back to the score model.
 * readFromDocument carries values from the model to the controls and applyControlValues carries
 * them the other way; both find the effect by the key built from the document, track and slot
 * numbers. buildContents creates the controls, so it has to run before either direction has an
 * effect.
 */
#pragma once
// The limiter's panel: a power button and a threshold knob. Interface
// thread.

#include "ui-guis/console/ui_effect_frame.h"

class UI_qfx_limiter : public UI_interface {
public:
    UI_qfx_limiter(const UI_effect_key& key, Score_model* document);
    ~UI_qfx_limiter() override;

    ustring title() const override { return effectDisplayName(kEffectLimiter); }
    float preferredWidth() const override { return 200; }
    float preferredHeight() const override { return 150; }
    void buildContents(const void* context, Canvas_output* canvas) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    void onPointerUp(float x, float y, float scale) override;
    void onPointerMove(float x, float y, float scale) override;
    void onPopupChoice() override { applyControlValues(); }

    virtual void applyControlValues();
    // "%5.1f dB" of the value.
    void updateThresholdText(float value);
    void readFromDocument();

    std::int32_t m_document_id;
    std::int32_t m_track_ref;
    std::int32_t m_plugin_slot;
    Score_model* m_document;
    bool m_square_background = false;
    // Null until buildContents assigns it, which the pointer and apply code tests for.
    UI_interface_area* m_power = nullptr;
    UI_mixer_rotary_control* m_threshold = nullptr;
    UI_interface_area* m_threshold_box = nullptr;

private:
    UI_effect_key key() const { return {m_document_id, m_track_ref, m_plugin_slot}; }
};
