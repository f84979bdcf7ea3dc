// The reverb's panel.

#include "ui-guis/console/ui_reverb.h"

#include "util/util_localization.h"

namespace {

constexpr const char* kReverbSource = "ui-guis/console/ui_reverb";
// Indexed like the rows in buildContents, m_knobs and m_boxes. The order is that of the panel, not
// of the ids: pre-delay is 101 but comes last. Reordering one of these lists alone would store a
// knob's value under another parameter.
constexpr std::uint32_t kReverbIds[4] = {100, 102, 103, 101};
constexpr char16_t kReverbLabelSample[] = u"XXXXXXXXXXXXXXX";

ustring trReverb(const char16_t* text)
{
    return translate(ustring(text), kReverbSource);
}

}  // namespace

UI_reverb::UI_reverb(const UI_effect_key& key, Score_model* document)
    : UI_interface(false), m_document_id(key.m_document_id), m_track_ref(key.m_track_ref),
      m_plugin_slot(key.m_plugin_slot), m_document(document)
{}

UI_reverb::~UI_reverb() = default;

// Makes one knob and the value box above it. The knob keeps the parameter's own range, while the
// user range maps it to 0 to 100: damping's top of 0.9 is shown as 100.
std::pair<UI_mixer_rotary_control*, UI_interface_area*> UI_reverb::addKnob(Canvas_output* canvas, float x, float min,
                                                                           float max, float step, const ustring& suffix)
{
    UI_mixer_rotary_control* knob = addEffectKnob(*this, canvas, x, -138, min, max, step, suffix, 51);
    knob->setUserRange(0, 100, 1);
    // The adjustment of 0.5 below is thus in user units, half of one shown step, and not in the
    // parameter's range.
    knob->m_value_adjustment_in_user = true;
    knob->m_value_adjustment = 0.5f;
    return {knob, addValueBox(*this, canvas, x, -174, 49, 21, 10)};
}

void UI_reverb::buildContents(const void*, Canvas_output* canvas)
{
    beginEffectBuild(*this, canvas, u"Inserts/ReverbBkg.png", u"Inserts/ReverbSquareBkg.png", m_square_background);
    addEffectTitle(*this, canvas, kEffectReverb, 16);
    struct Row {
        const char16_t* label;
        float labelX, knobX, max;
        ustring suffix;
    };
    // The columns are 125 apart, and each knob sits 37 right of its label's x, as in 37 and 74 or
    // 162 and 199.
    const Row rows[4] = {{u"Dry/Wet", 37, 74, 1, u""},
                         {u"Room", 162, 199, 1, u"%"},
                         {u"Damping", 287, 324, 0.9f, trReverb(u"%")},
                         {u"Pre-delay", 412, 449, 100, trReverb(u" ms")}};
    for (std::size_t i = 0; i < 4; ++i) {
        addEffectLabel(*this, canvas, trReverb(rows[i].label), kReverbLabelSample, 12, true, rows[i].labelX, -74);
        std::tie(m_knobs[i], m_boxes[i]) = addKnob(canvas, rows[i].knobX, 0, rows[i].max, 0.01f, rows[i].suffix);
    }
    finishEffectAreas(*this, canvas);
    // Last, because it fills the knobs and boxes made in the loop above.
    readFromDocument();
}

void UI_reverb::readFromDocument()
{
    const Score_effect_settings settings = readEffectSettings(m_document, key());
    for (std::size_t i = 0; i < 4; ++i) {
        // The text is made after the knob has its value, since updateValueText is given the knob
        // and not the stored number.
        setKnobValue(m_knobs[i], settings.getParameter(kReverbIds[i]));
        updateValueText(*this, m_knobs[i], m_boxes[i]);
    }
    flushAreaInvalidations();
}

void UI_reverb::applyControlValues()
{
    // The four knobs are created together, so testing the first is enough to know whether
    // buildContents has run.
    if (!m_knobs[0])
        return;
    Score_effect_settings settings = readEffectSettings(m_document, key());
    bool changed = false;
    for (std::size_t i = 0; i < 4; ++i) {
        sanitizeKnob(m_knobs[i]);
        updateValueText(*this, m_knobs[i], m_boxes[i]);
        // The call stands to the right of |=, so it runs for all four knobs even when an earlier
        // one has already changed.
        changed |= storeEffectValue(settings, kReverbIds[i], m_knobs[i]->value());
    }
    if (changed)
        commitEffectSettings(m_document, key(), settings);
}

void UI_reverb::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    UI_interface::onPointerDown(x, y, clicks, mode);
}

void UI_reverb::onPointerUp(float x, float y, float scale)
{
    UI_interface::onPointerUp(x, y, scale);
}

void UI_reverb::onPointerMove(float x, float y, float scale)
{
    UI_interface::onPointerMove(x, y, scale);
    // Values are stored during the drag, not at its end; a move without a pressed area leaves the
    // settings alone.
    if (m_press_active && m_pressed_area)
        applyControlValues();
}
