// The compressor's panel.

#include "ui-guis/console/ui_qfx_compressor.h"

#include "score/values/score_dur.h"
#include "text/text_convert.h"
#include "util/util_localization.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kCompressorSource = "ui-guis/console/ui_qfx_compressor";
// Parameter ids under which the settings hold each control's value. readFromDocument and
// applyControlValues must use the same id for a control, or a value read from one parameter would
// be written to another.
constexpr std::uint32_t kOn = 210, kSoftKnee = 211, kAuto = 212, kThreshold = 213, kRatio = 214, kAttack = 215,
                        kRelease = 216, kGain = 217;
constexpr char16_t kCompressorLabelSample[] = u"XXXXXXXXXXXXXXX";

ustring trCompressor(const char16_t* text)
{
    return translate(ustring(text), kCompressorSource);
}

}  // namespace

std::int32_t compressorRatioOf(float value)
{
    return std::int32_t(std::clamp(roundHalfUpF(finiteOr(value, 1)), 1.0f, 20.0f));
}

// Only the key's three parts and the document pointer are kept. The widget pointers stay null
// until buildContents runs, and the methods below test for that.
UI_qfx_compressor::UI_qfx_compressor(const UI_effect_key& key, Score_model* document)
    : UI_interface(false), m_document_id(key.m_document_id), m_track_ref(key.m_track_ref),
      m_plugin_slot(key.m_plugin_slot), m_document(document)
{}

UI_qfx_compressor::~UI_qfx_compressor() = default;

std::pair<UI_mixer_rotary_control*, UI_interface_area*>
UI_qfx_compressor::addKnob(Canvas_output* canvas, float x, float min, float max, float step, const ustring& suffix)
{
    UI_mixer_rotary_control* knob = addEffectKnob(*this, canvas, x, -124, min, max, step, suffix, 51);
    return {knob, addValueBox(*this, canvas, x, -155, 49, 21, 10)};
}

// Creates the widgets, then fills them from the document. readFromDocument has to stay last,
// because it needs every widget and the user ranges of attack and release.
void UI_qfx_compressor::buildContents(const void*, Canvas_output* canvas)
{
    beginEffectBuild(*this, canvas, u"Inserts/CompressorBkg.png", u"Inserts/CompressorSquareBkg.png",
                     m_square_background);
    addEffectTitle(*this, canvas, kEffectCompressor, 50);
    m_power = addPowerButton(*this, canvas, 10);
    const auto label = [&](const char16_t* text, float x, float y) {
        addEffectLabel(*this, canvas, trCompressor(text), kCompressorLabelSample, 12, true, x, y);
    };
    label(u"Ratio", 6, -67);
    std::tie(m_ratio, m_ratio_box) = addKnob(canvas, 42, 1, 20, 0.1f, u"");
    // The ratio is the one knob here whose box is written by updateRatioText, as "1:n", and not by
    // updateValueText.
    m_ratio->m_editable = false;
    label(u"Threshold", 116, -67);
    std::tie(m_threshold, m_threshold_box) = addKnob(canvas, 152, -56, 0, 0.2f, trCompressor(u" dB"));
    label(u"Gain", 226, -67);
    std::tie(m_gain, m_gain_box) = addKnob(canvas, 262, 0, 28, 0.1f, trCompressor(u" dB"));
    label(u"Attack", 336, -67);
    std::tie(m_attack, m_attack_box) = addKnob(canvas, 372, 0, 1, 0.005f, trCompressor(u" ms"));
    label(u"Release", 446, -67);
    std::tie(m_release, m_release_box) = addKnob(canvas, 482, 0, 1, 0.005f, trCompressor(u" ms"));
    label(u"Soft Knee", 113, -192);
    m_soft_knee = addOnOffButton(*this, canvas, kSwitchOffImage, kSwitchOnImage, 167, -178);
    label(u"Auto", 391, -192);
    m_auto = addOnOffButton(*this, canvas, kSwitchOffImage, kSwitchOnImage, 442, -178);
    // Attack and release knobs turn over positions 0..1, and the user range maps a position to
    // milliseconds. The lower end is the float just below 0.2, so a value of exactly 0.2 lies
    // inside the range and not on its edge.
    m_attack->setUserRange(std::nextafter(0.2f, 0.0f), 150, 2.8f);
    m_release->setUserRange(2.5f, 900, 2.5f);
    finishEffectAreas(*this, canvas);
    readFromDocument();
}

// The longest text is "1:20", five bytes with its terminator, so the buffer can't be outgrown
// while compressorRatioOf keeps its range.
void UI_qfx_compressor::updateRatioText()
{
    if (!m_ratio)
        return;
    char text[24];
    std::snprintf(text, sizeof text, "1:%d", int(compressorRatioOf(m_ratio->value())));
    setValueBoxText(*this, m_ratio_box, utf8StringToWide(text));
}

// Works on a local copy of the settings and shows it on the widgets, each box text being updated
// after its knob because it is made from the knob's value. Does nothing before the widgets exist.
void UI_qfx_compressor::readFromDocument()
{
    if (!m_ratio)
        return;
    const Score_effect_settings settings = readEffectSettings(m_document, key());
    setButtonOn(m_power, settings.getParameter(kOn) != 0);
    setButtonOn(m_soft_knee, settings.getParameter(kSoftKnee) != 0);
    setButtonOn(m_auto, settings.getParameter(kAuto) != 0);
    setKnobValue(m_ratio, settings.getParameter(kRatio));
    updateRatioText();
    setKnobValue(m_threshold, settings.getParameter(kThreshold));
    updateValueText(*this, m_threshold, m_threshold_box);
    setKnobValue(m_gain, settings.getParameter(kGain));
    updateValueText(*this, m_gain, m_gain_box);
    // Stored in seconds, shown in milliseconds: 0.05 becomes 50. It is set as a user value, since
    // the knob's own value is only its 0..1 position.
    setKnobUserValue(m_attack, settings.getParameter(kAttack) * 1000);
    updateValueText(*this, m_attack, m_attack_box);
    setKnobUserValue(m_release, settings.getParameter(kRelease) * 1000);
    updateValueText(*this, m_release, m_release_box);
    flushAreaInvalidations();
}

// Starts from the document's current settings, so parameters without a control here keep their
// values, then stores every control into that copy. The commit happens only if some store reported
// a change, so calls that alter nothing leave the document alone.
void UI_qfx_compressor::applyControlValues()
{
    if (!m_ratio)
        return;
    Score_effect_settings settings = readEffectSettings(m_document, key());
    bool changed = false;
    // The stores are joined with |= because it doesn't short-circuit. With || the later controls
    // would be skipped once one had changed.
    changed |= storeEffectValue(settings, kOn, isButtonOn(m_power) ? 1.0f : 0.0f);
    changed |= storeEffectValue(settings, kSoftKnee, isButtonOn(m_soft_knee) ? 1.0f : 0.0f);
    changed |= storeEffectValue(settings, kAuto, isButtonOn(m_auto) ? 1.0f : 0.0f);
    // Has to come before the texts and stores below, which read the knobs again.
    for (UI_interface_area* knob :
         {(UI_interface_area*)m_ratio, (UI_interface_area*)m_threshold, (UI_interface_area*)m_gain,
          (UI_interface_area*)m_attack, (UI_interface_area*)m_release})
        sanitizeKnob(knob);
    updateRatioText();
    // The whole ratio is stored but the knob keeps its fraction: at 3.4 the box shows 1:3 and 3 is
    // stored, so small steps of one drag can still add up to the next ratio.
    changed |= storeEffectValue(settings, kRatio, float(compressorRatioOf(m_ratio->value())));
    updateValueText(*this, m_threshold, m_threshold_box);
    changed |= storeEffectValue(settings, kThreshold, m_threshold->value());
    updateValueText(*this, m_gain, m_gain_box);
    changed |= storeEffectValue(settings, kGain, m_gain->value());
    updateValueText(*this, m_attack, m_attack_box);
    // Back from milliseconds to seconds, the reverse of the factor in readFromDocument.
    changed |= storeConvertedValue(settings, kAttack, m_attack->userValue() / 1000);
    updateValueText(*this, m_release, m_release_box);
    changed |= storeConvertedValue(settings, kRelease, m_release->userValue() / 1000);
    if (changed)
        commitEffectSettings(m_document, key(), settings);
}

// The three buttons flip on the press itself, not on release. The base class call comes first
// because m_pressed_area is read right after it. A press on a knob ends at the test, and its
// changes are stored by onPointerMove.
void UI_qfx_compressor::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    UI_interface::onPointerDown(x, y, clicks, mode);
    UI_interface_area* pressed = m_pressed_area;
    if (!pressed || (pressed != m_power && pressed != m_soft_knee && pressed != m_auto))
        return;
    setButtonOn(pressed, !isButtonOn(pressed));
    applyControlValues();
    pressed->setInvalidated(true);
    flushAreaInvalidations();
}

void UI_qfx_compressor::onPointerUp(float x, float y, float scale)
{
    UI_interface::onPointerUp(x, y, scale);
}

// Stores on every move of a drag, after the base class has handled the move. With a button held
// this is harmless to its state, since only onPointerDown flips it.
void UI_qfx_compressor::onPointerMove(float x, float y, float scale)
{
    UI_interface::onPointerMove(x, y, scale);
    if (m_press_active && m_pressed_area)
        applyControlValues();
}
