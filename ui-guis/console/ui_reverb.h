/*
 * Edits four reverb parameters of one effect slot through knobs with value boxes. buildContents
 * makes the controls and then loads them with readFromDocument; drags and popup choices go through
 * applyControlValues, which stores all four values and commits once if one changed. The stored
 * settings are looked up anew by key each time, so the panel keeps no copy of them.
 */
#pragma once
// The reverb's panel: dry/wet, room, damping and pre-delay knobs, each
// shown 0 to 100. Interface thread.

#include "ui-guis/console/ui_effect_frame.h"

#include <array>
#include <utility>

class UI_reverb : public UI_interface {
public:
    UI_reverb(const UI_effect_key& key, Score_model* document);
    ~UI_reverb() override;

    ustring title() const override { return effectDisplayName(kEffectReverb); }
    float preferredWidth() const override { return 575; }
    float preferredHeight() const override { return 200; }
    void buildContents(const void* context, Canvas_output* canvas) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    void onPointerUp(float x, float y, float scale) override;
    void onPointerMove(float x, float y, float scale) override;
    void onPopupChoice() override { applyControlValues(); }

    virtual void applyControlValues();
    // Returns the knob with its value box, which buildContents puts at the same index of m_knobs
    // and m_boxes.
    std::pair<UI_mixer_rotary_control*, UI_interface_area*> addKnob(Canvas_output* canvas, float x, float min,
                                                                    float max, float step, const ustring& suffix);
    void readFromDocument();

    std::int32_t m_document_id;
    std::int32_t m_track_ref;
    std::int32_t m_plugin_slot;
    Score_model* m_document;
    bool m_square_background = false;
    // Dry/wet (100), room (102), damping (103), pre-delay (101).
    std::array<UI_mixer_rotary_control*, 4> m_knobs{};
    std::array<UI_interface_area*, 4> m_boxes{};

private:
    // Built on demand from the three numbers given to the constructor.
    UI_effect_key key() const { return {m_document_id, m_track_ref, m_plugin_slot}; }
};
