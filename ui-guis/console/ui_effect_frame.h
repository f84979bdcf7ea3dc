#pragma once
// What the insert-effect panels share: the key of the slot they edit, the
// build helpers (knob with value box, on/off button, labels, title), the
// value texts, and reading and committing a slot's "Plugin setting".
// Positions are in the panel's frame: x from its left edge, y upward from
// its top edge, so every item lies at negative y; a position is the
// lower-left corner of an area. Interface thread only.

#include "score_tools/score_effect.h"
#include "text/ustring.h"
#include "ui-guis/console/ui_mixer_rotary.h"
#include "ui-interface/ui_interface.h"

#include <cstdint>

class Score_model;

// The insert slot a panel edits.
struct UI_effect_key {
    std::int32_t m_document_id = 0;
    std::int32_t m_track_ref = 0;
    std::int32_t m_plugin_slot = 0;
};

inline constexpr char16_t kPowerOffImage[] = u"Inserts/PowerOff.png";
inline constexpr char16_t kPowerOnImage[] = u"Inserts/PowerOn.png";
inline constexpr char16_t kSwitchOffImage[] = u"Inserts/SoftKneeOff.png";
inline constexpr char16_t kSwitchOnImage[] = u"Inserts/SoftKneeOn.png";

// The interface font at a size, and the light grey of labels and values.
Canvas_fontspec effectFont(float size);
Canvas_color effectTextColor();

// Build step 1 and 2: an empty layout with fixed placing, and the
// background image (the square variant when asked).
void beginEffectBuild(UI_interface& panel, Canvas_output* canvas, const ustring& background,
                      const ustring& squareBackground, bool square);
// The effect's display name at (x, -26) in the title style.
void addEffectTitle(UI_interface& panel, Canvas_output* canvas, std::int32_t kind, float x);
// A label: fixed to the width of the sample and centred, or sized to its
// text and left-aligned.
UI_interface_area* addEffectLabel(UI_interface& panel, Canvas_output* canvas, const ustring& text,
                                  const ustring& sample, float size, bool fixed, float x, float y);
// Measures, places at (x, y), lays out and appends the area.
void placeEffectArea(UI_interface& panel, Canvas_output* canvas, const std::shared_ptr<UI_interface_area>& area,
                     float x, float y);
// A circle knob over min..max (user range the same), dragged by step value
// units per point and editable by typing with the suffix; its own text is
// hidden unless keepText.
UI_mixer_rotary_control* addEffectKnob(UI_interface& panel, Canvas_output* canvas, float x, float y, float min,
                                       float max, float step, const ustring& suffix, float diameter,
                                       bool keepText = false);
// A w x h box centring one text of the given size.
UI_interface_area* addValueBox(UI_interface& panel, Canvas_output* canvas, float x, float y, float w, float h,
                               float textSize);
// An on/off button: "on" means its items are selected.
UI_interface_area* addOnOffButton(UI_interface& panel, Canvas_output* canvas, const ustring& offImage,
                                  const ustring& onImage, float x, float y);
// The power button at (W - w - margin, -h - 7), w x h the "off" image.
UI_interface_area* addPowerButton(UI_interface& panel, Canvas_output* canvas, float margin);
// Build step 5: the areas updated, then numbered.
void finishEffectAreas(UI_interface& panel, Canvas_output* canvas);
void numberEffectAreas(UI_interface& panel);

bool isButtonOn(const UI_interface_area* button);
// Switches the button and marks it for redraw when its state differs.
void setButtonOn(UI_interface_area* button, bool on);

// "%.1f" of the user value with the knob's unit suffix into the box.
void updateValueText(UI_interface& panel, UI_interface_area* knob, UI_interface_area* box);
void setValueBoxText(UI_interface& panel, UI_interface_area* box, const ustring& text);
// The value, or fallback when it is not finite.
float finiteOr(float value, float fallback);
// A stored value onto the knob: a non-finite one becomes its minimum.
void setKnobValue(UI_interface_area* knob, float stored);
// A value in the knob's user unit, clamped to its user range; a non-finite
// one sets the knob's minimum.
void setKnobUserValue(UI_interface_area* knob, float user);
// A knob that holds a non-finite value (a typed "nan") goes to its minimum.
void sanitizeKnob(UI_interface_area* knob);

// The slot's settings; an empty record (kind none) when the document has no
// such packet or no built-in effect in it.
Score_effect_settings readEffectSettings(Score_model* document, const UI_effect_key& key);
// Stores value under id when it differs from the stored one (NaN differs);
// true only when the record really changed.
bool storeEffectValue(Score_effect_settings& settings, std::uint32_t id, float value);
// The same for a value converted from a knob's user unit: one that differs
// from the stored one only by the conversion's rounding is not stored.
bool storeConvertedValue(Score_effect_settings& settings, std::uint32_t id, float value);
// Writes the settings into the packet with its bypass kept, hands them to
// the dispatcher and marks the mixer settings changed; no undo step.
void commitEffectSettings(Score_model* document, const UI_effect_key& key, const Score_effect_settings& settings);
