// The amp simulator's panel.

#include "ui-guis/console/ui_amp_simulator.h"

#include "util/util_localization.h"

#include <cmath>

namespace {

constexpr const char* kAmpSource = "ui-guis/console/ui_amp_simulator";
// Parameter numbers of the stored effect settings. readFromDocument and applyControlValues must
// use the same number for the same knob.
constexpr std::uint32_t kModel = 110, kDrive = 111, kLevel = 112, kHpfFreq = 113, kHpfReso = 114;
constexpr char16_t kAmpLabelSample[] = u"XXXXXXXXXXXXXXXX";

ustring trAmp(const char16_t* text)
{
    return translate(ustring(text), kAmpSource);
}

}  // namespace

std::int32_t ampModelOf(float stored)
{
    // Converting a float outside the integer range is undefined, hence the tests before the cast.
    // The upper limit is 2 to the power 31, because the largest 32-bit integer has no exact float
    // form. In range the fraction is cut off: 3.9 gives 3.
    if (!std::isfinite(stored) || stored <= -2147483648.0f || stored >= 2147483648.0f)
        return 0;
    return std::int32_t(stored);
}

// The key's three numbers are stored separately and key() puts them together again for each read
// or commit of the settings.
UI_amp_simulator::UI_amp_simulator(const UI_effect_key& key, Score_model* document)
    : UI_interface(false), m_document_id(key.m_document_id), m_track_ref(key.m_track_ref),
      m_plugin_slot(key.m_plugin_slot), m_document(document)
{}

UI_amp_simulator::~UI_amp_simulator() = default;

// Makes a knob with its value box at the same x and 43 lower in y. The caller keeps both pointers,
// because the box's text is refreshed from the knob by separate calls.
std::pair<UI_mixer_rotary_control*, UI_interface_area*> UI_amp_simulator::addKnob(Canvas_output* canvas, float x,
                                                                                  float y, float min, float max,
                                                                                  float step, const ustring& suffix)
{
    UI_mixer_rotary_control* knob = addEffectKnob(*this, canvas, x, y, min, max, step, suffix, 51);
    return {knob, addValueBox(*this, canvas, x, y - 43, 49, 21, 10)};
}

void UI_amp_simulator::addModelButton(float x, float y, std::int32_t model, Canvas_output* canvas)
{
    UI_interface_area* button = addOnOffButton(*this, canvas, kSwitchOffImage, kSwitchOnImage, x, y);
    button->setClickableHorzPadding(5);
    button->setClickableVertPadding(5);
    // Models 3 to 6 map to commands 1346 to 1349 and to the labels 1 to 4: model 5 gets command
    // 1348 and the label "3". Another model would get the label "1" and no command of its own.
    const bool known = model >= 3 && model <= 6;
    if (known)
        button->m_uicmd = 1346 + (model - 3);
    m_model_buttons[model] = button;
    const char16_t number[2] = {char16_t(u'0' + (known ? model - 2 : 1)), 0};
    addEffectLabel(*this, canvas, number, number, 12, false, x + 6, y - 17);
}

void UI_amp_simulator::buildContents(const void*, Canvas_output* canvas)
{
    // The map holds raw pointers to the buttons of the previous build. It is emptied first, so
    // selectModel and onPointerDown see just the buttons made below.
    m_model_buttons.clear();
    beginEffectBuild(*this, canvas, u"Inserts/AmpSimBkg.png", u"Inserts/AmpSimSquareBkg.png", m_square_background);
    addEffectTitle(*this, canvas, kEffectAmpSimulator, 16);
    addEffectLabel(*this, canvas, trAmp(u"Amplifier"), kAmpLabelSample, 12, true, 50, -81);
    // The buttons stand 46 apart, at x 42, 88, 134 and 180.
    for (std::int32_t model = 3; model <= 6; ++model)
        addModelButton(42 + 46 * float(model - 3), -126, model, canvas);
    addEffectLabel(*this, canvas, trAmp(u"Gain"), kAmpLabelSample, 12, true, 243, -62);
    // The stored drive runs from 0.5 to 1, whereas the range set for the user is 0 to 10.
    std::tie(m_drive, m_drive_box) = addKnob(canvas, 283, -121, 0.5f, 1, 0.1f, u"");
    m_drive->setUserRange(0, 10, 1);
    m_drive->m_value_adjustment_in_user = true;
    addEffectLabel(*this, canvas, trAmp(u"Reso"), kAmpLabelSample, 12, true, -3, -186);
    std::tie(m_hpf_reso, m_hpf_reso_box) = addKnob(canvas, 37, -245, 0, 1, 0.01f, u"");
    addEffectLabel(*this, canvas, trAmp(u"HP Filter"), kAmpLabelSample, 12, true, 114, -186);
    std::tie(m_hpf_freq, m_hpf_freq_box) = addKnob(canvas, 154, -245, 0, 1, 0.01f, u"");
    addEffectLabel(*this, canvas, trAmp(u"Output"), kAmpLabelSample, 12, true, 242, -186);
    std::tie(m_level, m_level_box) = addKnob(canvas, 282, -245, 0, 1, 0.01f, u"");
    m_level->setUserRange(0, 10, 1);
    finishEffectAreas(*this, canvas);
    // Comes last because it writes the stored values into the buttons and knobs created above.
    readFromDocument();
}

// Changes the panel alone; applyControlValues stores the choice. A number without a button, such
// as the 0 that ampModelOf gives for an unusable value, switches all the buttons off.
void UI_amp_simulator::selectModel(std::int32_t model)
{
    m_model = model;
    for (auto& [number, button] : m_model_buttons)
        setButtonOn(button, number == model);
    flushAreaInvalidations();
}

void UI_amp_simulator::readFromDocument()
{
    const Score_effect_settings settings = readEffectSettings(m_document, key());
    selectModel(ampModelOf(settings.getParameter(kModel)));
    const std::pair<UI_mixer_rotary_control*, std::uint32_t> knobs[] = {
        {m_hpf_reso, kHpfReso}, {m_hpf_freq, kHpfFreq}, {m_drive, kDrive}, {m_level, kLevel}};
    // Must list the knobs in the same order as the table above, since one index walks both.
    const std::pair<UI_mixer_rotary_control*, UI_interface_area*> boxes[] = {
        {m_hpf_reso, m_hpf_reso_box}, {m_hpf_freq, m_hpf_freq_box}, {m_drive, m_drive_box}, {m_level, m_level_box}};
    for (std::size_t i = 0; i < 4; ++i) {
        // The knobs are null until buildContents has run.
        if (!knobs[i].first)
            continue;
        setKnobValue(knobs[i].first, settings.getParameter(knobs[i].second));
        updateValueText(*this, boxes[i].first, boxes[i].second);
        knobs[i].first->setInvalidated(true);
    }
    flushAreaInvalidations();
}

void UI_amp_simulator::applyControlValues()
{
    // buildContents creates the four knobs together, so this one test stands for all of them; the
    // loop below uses them without further tests.
    if (!m_drive)
        return;
    Score_effect_settings settings = readEffectSettings(m_document, key());
    bool changed = false;
    // Compares whole model numbers, so a stored 3.7 with model 3 selected counts as unchanged and
    // is not rewritten as 3.
    if (ampModelOf(settings.getParameter(kModel)) != m_model)
        changed |= storeEffectValue(settings, kModel, float(m_model));
    const std::pair<UI_mixer_rotary_control*, UI_interface_area*> knobs[] = {
        {m_hpf_reso, m_hpf_reso_box}, {m_hpf_freq, m_hpf_freq_box}, {m_drive, m_drive_box}, {m_level, m_level_box}};
    const std::uint32_t ids[] = {kHpfReso, kHpfFreq, kDrive, kLevel};
    for (std::size_t i = 0; i < 4; ++i) {
        // The knob is sanitized before its value is shown and stored, so the value box and the
        // document get the same value.
        sanitizeKnob(knobs[i].first);
        updateValueText(*this, knobs[i].first, knobs[i].second);
        changed |= storeEffectValue(settings, ids[i], knobs[i].first->value());
    }
    // Without this test, a pointer move that alters nothing would still commit the settings.
    if (changed)
        commitEffectSettings(m_document, key(), settings);
}

void UI_amp_simulator::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    // The base class goes first because m_pressed_area, compared below, belongs to the handling of
    // this press.
    UI_interface::onPointerDown(x, y, clicks, mode);
    for (auto& [model, button] : m_model_buttons) {
        if (button == m_pressed_area) {
            selectModel(model);
            applyControlValues();
            return;
        }
    }
}

void UI_amp_simulator::onPointerUp(float x, float y, float scale)
{
    UI_interface::onPointerUp(x, y, scale);
}

void UI_amp_simulator::onPointerMove(float x, float y, float scale)
{
    UI_interface::onPointerMove(x, y, scale);
    // Stores during the drag, so the document follows the knob without waiting for the release.
    // Moves without a pressed area store nothing.
    if (m_press_active && m_pressed_area)
        applyControlValues();
}
