// The shared frame of the insert-effect panels.

#include "ui-guis/console/ui_effect_frame.h"

#include "playback/dispatcher/ply_control.h"
#include "score/model/score_model.h"
#include "score/tracks/score_plugins.h"
#include "text/text_convert.h"
#include "ui-interface/ui_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Builds the controls shared by effect panels and moves values between them and the stored
// settings. A panel first resets its layout, then adds titles, labels, knobs, value boxes and
// buttons at fixed positions, and finally updates and numbers the areas. The builders hand each
// area to the panel's layout and return a raw pointer, which is usable only while something still
// owns the area. Edited values go into a settings record, which the commit writes to the document
// and passes to the dispatcher if there is one.
void noFrame(UI_item& item)
{
    item.m_selected_box_stroke = item.m_selected_box_fill = false;
    item.m_highlighted_box_stroke = item.m_highlighted_box_fill = false;
}

std::shared_ptr<UI_interface_area> plainArea(Canvas_output* canvas)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_border_pixel = false;
    area->m_draw_background = false;
    return area;
}

const Canvas_image_record* image(Canvas_output* canvas, const ustring& name)
{
    // Without a canvas there is no image, so callers must cope with null.
    return canvas ? canvas->imageNamed(name) : nullptr;
}

// Where a frame position lies in the panel's drawing coordinates.
void setAt(UI_interface& panel, UI_interface_area& area, float x, float y)
{
    area.setFixedPosition(x, y);
    // Frame positions count from the panel's top edge with negative y going down: with origin 0
    // and height 200, a y of -26 lies at 174.
    area.setPosition(panel.m_origin_x + x, panel.m_origin_y + panel.m_height + y);
}

}  // namespace

Canvas_fontspec effectFont(float size)
{
    Canvas_fontspec font;
    font.m_font_family = uiFontForLanguage();
    font.m_font_size = size;
    return font;
}

Canvas_color effectTextColor()
{
    return {234 / 255.0f, 234 / 255.0f, 234 / 255.0f, 1.0f};
}

void beginEffectBuild(UI_interface& panel, Canvas_output* canvas, const ustring& background,
                      const ustring& squareBackground, bool square)
{
    panel.m_layout = UI_interface_layout();
    panel.m_panes.clear();
    // The old layout has just been replaced, so pointers to its areas must not outlive it; a press
    // in progress ends with them.
    panel.m_pressed_area = nullptr;
    panel.m_focus_area = nullptr;
    panel.m_hover_area = nullptr;
    panel.m_press_active = false;
    panel.m_layout.m_layout_mode = kLayoutFixed;
    panel.m_layout.m_frame = {panel.m_origin_x, panel.m_origin_y, panel.m_width, panel.m_height};
    panel.setBackgroundImage(image(canvas, square ? squareBackground : background));
}

void addEffectTitle(UI_interface& panel, Canvas_output* canvas, std::int32_t kind, float x)
{
    auto area = plainArea(canvas);
    auto item = std::make_shared<UI_item_text>(canvas);
    noFrame(*item);
    item->m_shadow = false;
    const Canvas_color blue{116 / 255.0f, 213 / 255.0f, 248 / 255.0f, 1.0f};
    item->setText(canvas, effectFont(16), blue, blue, blue, effectDisplayName(kind));
    area->m_layout_align = 1;
    area->addItem(item);
    placeEffectArea(panel, canvas, area, x, -26);
}

// With fixed set, the sample decides the size and the text is put into that box; otherwise the
// text sizes itself and the sample is ignored.
UI_interface_area* addEffectLabel(UI_interface& panel, Canvas_output* canvas, const ustring& text,
                                  const ustring& sample, float size, bool fixed, float x, float y)
{
    auto area = plainArea(canvas);
    auto item = std::make_shared<UI_item_text>(canvas);
    noFrame(*item);
    item->m_shadow = false;
    const Canvas_color c = effectTextColor();
    if (fixed) {
        // Sized by the sample, the text centred in it.
        item->setText(canvas, effectFont(size), c, c, c, sample);
        // Reuses the font the item holds after setText, so the sample has to be set first.
        item->setBoxFontAndText(item->m_font, text, 2);
        area->m_layout_align = 2;
    } else {
        item->setText(canvas, effectFont(size), c, c, c, text);
        area->m_layout_align = 1;
    }
    area->addItem(item);
    placeEffectArea(panel, canvas, area, x, y);
    return area.get();
}

// The shared last step of the builders. An area must already have its items and, if its size is
// fixed, its bounds and m_keep_bounds, because the layout happens here.
void placeEffectArea(UI_interface& panel, Canvas_output* canvas, const std::shared_ptr<UI_interface_area>& area,
                     float x, float y)
{
    // Computing bounds would replace a size that the builder set by hand.
    if (!area->m_keep_bounds)
        area->computeBounds(canvas);
    setAt(panel, *area, x, y);
    area->layout(canvas);
    panel.m_layout.addArea(area);
}

UI_mixer_rotary_control* addEffectKnob(UI_interface& panel, Canvas_output* canvas, float x, float y, float min,
                                       float max, float step, const ustring& suffix, float diameter, bool keepText)
{
    auto knob = std::make_shared<UI_mixer_rotary_control>(canvas, 0, u"");
    knob->configureRange(min, max, step);
    knob->setEditable(&panel, suffix);
    knob->m_diameter = diameter;
    knob->m_knob_fill_color = {48 / 255.0f, 54 / 255.0f, 61 / 255.0f, 1.0f};
    knob->m_show_value = false;
    // Unless keepText is set, the knob's own text is hidden, leaving room for a separate value box
    // to show the number.
    if (!keepText)
        knob->m_display_text->hide();
    knob->setBounds(canvas, {0, 0, diameter, diameter});
    knob->m_keep_bounds = true;
    // Starts at the minimum, which needs the range configured above; the panel sets the real value
    // later.
    knob->setValue(min);
    placeEffectArea(panel, canvas, knob, x, y);
    return knob.get();
}

UI_interface_area* addValueBox(UI_interface& panel, Canvas_output* canvas, float x, float y, float w, float h,
                               float textSize)
{
    auto box = plainArea(canvas);
    box->m_border_pixel = true;
    box->m_layout_align = 2;
    box->m_layout_vertalign = 2;
    auto item = std::make_shared<UI_item_text>(canvas);
    noFrame(*item);
    const Canvas_color c = effectTextColor();
    // Starts empty; setValueBoxText later fills this item, which it finds as the first text item
    // of the box.
    item->setBoxText(effectFont(textSize), c, c, c, u"", 2);
    item->m_shadow = false;
    item->m_width = w;
    box->addItem(item);
    box->setBounds(canvas, {0, 0, w, h});
    box->m_keep_bounds = true;
    placeEffectArea(panel, canvas, box, x, y);
    return box.get();
}

UI_interface_area* addOnOffButton(UI_interface& panel, Canvas_output* canvas, const ustring& offImage,
                                  const ustring& onImage, float x, float y)
{
    auto button = plainArea(canvas);
    button->m_no_auto_scale = true;
    auto item = std::make_shared<UI_item_image>(canvas);
    noFrame(*item);
    item->setImage(image(canvas, offImage));
    // The on picture is the selected image, so the button's state is simply its selection, as
    // isButtonOn reads it.
    item->setSelectedImage(image(canvas, onImage));
    button->addItem(item);
    placeEffectArea(panel, canvas, button, x, y);
    return button.get();
}

UI_interface_area* addPowerButton(UI_interface& panel, Canvas_output* canvas, float margin)
{
    const Canvas_image_record* off = image(canvas, kPowerOffImage);
    const float w = off ? off->m_width : 0, h = off ? off->m_height : 0;
    // Placed from the right and top edges: a panel 400 wide, an image of 20 by 18 and a margin of
    // 10 give x 370 and y -25. A missing image counts as size 0.
    return addOnOffButton(panel, canvas, kPowerOffImage, kPowerOnImage, panel.m_width - w - margin, -h - 7);
}

void finishEffectAreas(UI_interface& panel, Canvas_output* canvas)
{
    panel.updateAreas(canvas);
    // Comes after the update because numbering also clears each area's invalidation mark.
    numberEffectAreas(panel);
}

// Ids start at 1 and follow the order of the layout's areas, so changing the order in which a
// panel adds its controls can change their ids.
void numberEffectAreas(UI_interface& panel)
{
    // Measuring again would lose the fixed sizes of knobs and value boxes.
    std::int32_t id = 1;
    for (auto& area : panel.m_layout.m_areas) {
        area->m_area_id = id++;
        area->setInvalidated(false);
    }
}

bool isButtonOn(const UI_interface_area* button)
{
    return button && button->isSelected();
}

void setButtonOn(UI_interface_area* button, bool on)
{
    // An unchanged state returns early and causes no redraw; a null button is ignored.
    if (!button || isButtonOn(button) == on)
        return;
    if (on)
        button->selectAll();
    else
        button->deselectAll();
    button->setInvalidated(true);
}

void setValueBoxText(UI_interface& panel, UI_interface_area* box, const ustring& text)
{
    if (!box)
        return;
    if (UI_item_text* item = box->firstTextItem())
        item->m_text = text;
    // Marked before the flush, so the new text is included in it.
    box->setInvalidated(true);
    panel.flushAreaInvalidations();
}

void updateValueText(UI_interface& panel, UI_interface_area* knob, UI_interface_area* box)
{
    if (!knob)
        return;
    // Large enough for any finite float: a sign, 39 digits, the point, one decimal and the
    // terminator need 43 characters.
    char number[48];
    // A user value of 3.14159 with the suffix " dB" shows as "3.1 dB"; a value that is not finite
    // shows as 0.0.
    std::snprintf(number, sizeof number, "%.1f", double(finiteOr(knob->userValue(), 0)));
    setValueBoxText(panel, box, utf8StringToWide(number) + knob->m_unit_suffix);
}

float finiteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// Takes the value on the knob's own scale, while setKnobUserValue takes it on the displayed scale.
// NaN or infinity falls back to the minimum.
void setKnobValue(UI_interface_area* knob, float stored)
{
    if (knob)
        knob->setValue(finiteOr(stored, knob->m_min_value));
}

void setKnobUserValue(UI_interface_area* knob, float user)
{
    if (!knob)
        return;
    if (!std::isfinite(user)) {
        knob->setValue(knob->m_min_value);
        return;
    }
    const double lo = knob->m_value_to_user.m_output_lo, hi = knob->m_value_to_user.m_output_hi;
    // The displayed range may run downwards, and std::clamp needs its lower bound first, hence min
    // and max: for a range from 10 to -10, a value of 20 becomes 10.
    knob->setUserValue(float(std::clamp(double(user), std::min(lo, hi), std::max(lo, hi))));
    // The input was finite, but converting it to the knob's scale might not give a finite value,
    // so the result is checked as well.
    sanitizeKnob(knob);
}

void sanitizeKnob(UI_interface_area* knob)
{
    if (knob && !std::isfinite(knob->value()))
        knob->setValue(knob->m_min_value);
}

Score_effect_settings readEffectSettings(Score_model* document, const UI_effect_key& key)
{
    Score_effect_settings settings;
    // Negative numbers are rejected before the cast, which would turn -1 into 4294967295. Without
    // a valid key or document the caller gets default settings.
    if (document && key.m_track_ref >= 0 && key.m_plugin_slot >= 0)
        getPluginSetting(*document, std::uint32_t(key.m_track_ref), std::uint32_t(key.m_plugin_slot), settings);
    return settings;
}

// Returns true only if the record really changed, which is found by reading the parameter back
// after setting it, so callers can tell whether there is anything to commit.
bool storeEffectValue(Score_effect_settings& settings, std::uint32_t id, float value)
{
    const float before = settings.getParameter(id);
    if (before == value)
        return false;
    settings.setParameter(id, value);
    // An id of another kind (or a record without a kind) is not taken.
    const auto it = settings.parameters().find(id);
    return it != settings.parameters().end() && !(it->second == before);
}

bool storeConvertedValue(Score_effect_settings& settings, std::uint32_t id, float value)
{
    const float before = settings.getParameter(id);
    // Rounding from a unit conversion should not count as an edit. The tolerance is relative with
    // a floor: around 440 it is 0.00044, so 440.0003 is ignored and 440.001 stored; near zero it
    // is 1e-9. A stored value that is not finite skips this test.
    if (std::isfinite(before) && std::abs(double(value) - before) <= 1e-6 * std::max(std::abs(double(before)), 1e-3))
        return false;
    return storeEffectValue(settings, id, value);
}

void commitEffectSettings(Score_model* document, const UI_effect_key& key, const Score_effect_settings& settings)
{
    if (!document || key.m_track_ref < 0 || key.m_plugin_slot < 0)
        return;
    const auto ref = std::uint32_t(key.m_track_ref), slot = std::uint32_t(key.m_plugin_slot);
    // Read first and passed back with the update, so that editing a parameter leaves the bypass
    // state as it was.
    const bool bypass = isPluginBypassed(*document, ref, slot);
    updatePluginSetting(*document, ref, slot, &settings, bypass);
    // Without a dispatcher the document is still updated and marked as changed.
    if (Ply_control* dispatcher = getDispatcher())
        dispatcher->updateBuiltinEffect(key.m_document_id, key.m_track_ref, key.m_plugin_slot, settings);
    document->setSettingsChanged(true);
}
