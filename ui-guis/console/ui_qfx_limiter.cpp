// The limiter's panel.

#include "ui-guis/console/ui_qfx_limiter.h"

#include "text/text_convert.h"
#include "util/util_localization.h"

#include <cstdio>

namespace {

constexpr const char* kLimiterSource = "ui-guis/console/ui_qfx_limiter";
// Both the read from the settings and the write back go through these two ids, so a change here
// moves the panel to other stored parameters.
constexpr std::uint32_t kLimiterOn = 200, kLimiterThreshold = 201;

}  // namespace

UI_qfx_limiter::UI_qfx_limiter(const UI_effect_key& key, Score_model* document)
    : UI_interface(false), m_document_id(key.m_document_id), m_track_ref(key.m_track_ref),
      m_plugin_slot(key.m_plugin_slot), m_document(document)
{}

UI_qfx_limiter::~UI_qfx_limiter() = default;

void UI_qfx_limiter::buildContents(const void*, Canvas_output* canvas)
{
    // The controls are added between this call and finishEffectAreas. The document is read last
    // because readFromDocument does nothing until m_threshold exists.
    beginEffectBuild(*this, canvas, u"Inserts/LimiterBkg.png", u"Inserts/LimiterSquareBkg.png", m_square_background);
    addEffectTitle(*this, canvas, kEffectLimiter, 50);
    m_power = addPowerButton(*this, canvas, 10);
    // The threshold runs from -28 to 0 in steps of 0.1.
    m_threshold = addEffectKnob(*this, canvas, 73, -116, -28, 0, 0.1f, translate(u" dB", kLimiterSource), 51);
    m_threshold_box = addValueBox(*this, canvas, 75, -147, 49, 21, 9);
    addEffectLabel(*this, canvas, translate(u"Threshold", kLimiterSource), {}, 12, false, 72, -59);
    finishEffectAreas(*this, canvas);
    readFromDocument();
}

void UI_qfx_limiter::updateThresholdText(float value)
{
    // The longest finite float needs 46 bytes here: a sign, 39 digits, ".0", " dB" and the
    // terminator. A value of 0 is padded to "  0.0 dB".
    char text[48];
    std::snprintf(text, sizeof text, "%5.1f dB", double(value));
    setValueBoxText(*this, m_threshold_box, utf8StringToWide(text));
}

void UI_qfx_limiter::readFromDocument()
{
    // The controls are null until buildContents has run.
    if (!m_threshold)
        return;
    const Score_effect_settings settings = readEffectSettings(m_document, key());
    setButtonOn(m_power, settings.getParameter(kLimiterOn) != 0);
    const float stored = settings.getParameter(kLimiterThreshold);
    // With -40 stored, the box reads "-40.0 dB" although the knob stops at -28.
    setKnobValue(m_threshold, stored);
    // The stored value itself, not the knob's clamped one.
    updateThresholdText(finiteOr(stored, m_threshold->m_min_value));
    flushAreaInvalidations();
}

// Works on a copy of the settings and commits it only if one of the two values differs, so a
// gesture that changes nothing writes nothing.
void UI_qfx_limiter::applyControlValues()
{
    if (!m_threshold)
        return;
    Score_effect_settings settings = readEffectSettings(m_document, key());
    bool changed = storeEffectValue(settings, kLimiterOn, isButtonOn(m_power) ? 1.0f : 0.0f);
    // Sanitized before it is read, so the text and the stored parameter get the same value.
    sanitizeKnob(m_threshold);
    updateThresholdText(m_threshold->value());
    changed |= storeEffectValue(settings, kLimiterThreshold, m_threshold->value());
    if (changed)
        commitEffectSettings(m_document, key(), settings);
}

void UI_qfx_limiter::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    // The base class goes first because the test below reads the m_pressed_area it leaves.
    UI_interface::onPointerDown(x, y, clicks, mode);
    if (!m_power || m_pressed_area != m_power)
        return;
    setButtonOn(m_power, !isButtonOn(m_power));
    applyControlValues();
    m_power->setInvalidated(true);
    flushAreaInvalidations();
}

void UI_qfx_limiter::onPointerUp(float x, float y, float scale)
{
    UI_interface::onPointerUp(x, y, scale);
}

void UI_qfx_limiter::onPointerMove(float x, float y, float scale)
{
    UI_interface::onPointerMove(x, y, scale);
    if (m_press_active && m_pressed_area)
        applyControlValues();
}
