// The equaliser's panel.

#include "ui-guis/console/ui_qfx_eq.h"

#include "util/util_localization.h"

namespace {

// Passed to translate() with every text of this panel.
constexpr const char* kEqSource = "ui-guis/console/ui_qfx_eq";
constexpr std::uint32_t kEqOn = 220;

ustring trEq(const char16_t* text)
{
    return translate(ustring(text), kEqSource);
}

}  // namespace

// Parameter ids are worked out per band from numbers 1 to 4, while m_bands counts from 0, so band
// n sits at index n - 1. The ids are fixed here, and the widgets follow in addBand.
UI_qfx_eq::UI_qfx_eq(const UI_effect_key& key, Score_model* document)
    : UI_interface(false), m_document_id(key.m_document_id), m_track_ref(key.m_track_ref),
      m_plugin_slot(key.m_plugin_slot), m_document(document)
{
    for (std::uint32_t n = 1; n <= 4; ++n) {
        UI_qfx_eq_band& band = m_bands[n - 1];
        band.m_enabled_id = std::int32_t(eqBandParameter(n, kEqBandEnabled));
        band.m_freq_id = std::int32_t(eqBandParameter(n, kEqBandFreq));
        band.m_gain_id = std::int32_t(eqBandParameter(n, kEqBandGain));
        band.m_q_id = std::int32_t(eqBandParameter(n, kEqBandQ));
        // Only the top band is shown in kilohertz. This has to agree with the range and suffix
        // that buildContents gives band 4.
        band.m_khz = n == 4;
    }
}

UI_qfx_eq::~UI_qfx_eq() = default;

// The knob's own value is a position in 0..1, and low and high are the ends of the user range in
// the unit the suffix names. Callers must therefore read and set it through the user value.
std::pair<UI_mixer_rotary_control*, UI_interface_area*> UI_qfx_eq::addFrequencyKnob(Canvas_output* canvas, float x,
                                                                                    float low, float high,
                                                                                    const ustring& name,
                                                                                    const ustring& suffix)
{
    UI_mixer_rotary_control* knob = addEffectKnob(*this, canvas, x, -88, 0, 1, 0.01f, suffix, 39, true);
    knob->setUserRange(low, high, 1);
    knob->m_label = name;
    knob->m_font = effectFont(11);
    knob->m_text_color = effectTextColor();
    // Lowers the alpha of the knob's own copy of the colour. It has to follow the assignment
    // above, which would overwrite it.
    knob->m_text_color.alpha = 0.8f;
    return {knob, addValueBox(*this, canvas, x - 5, -116, 51, 21, 10)};
}

// Same scheme as addFrequencyKnob, but the name is a separate label and not part of the knob.
std::pair<UI_mixer_rotary_control*, UI_interface_area*> UI_qfx_eq::addSmallKnob(Canvas_output* canvas, float x,
                                                                                float low, float high,
                                                                                const ustring& label,
                                                                                const ustring& suffix)
{
    UI_mixer_rotary_control* knob = addEffectKnob(*this, canvas, x, -150, 0, 1, 0.01f, suffix, 25);
    knob->setUserRange(low, high, 1);
    addEffectLabel(*this, canvas, label, u"XXXXXXXXXXX", 12, true, x - 32, -164);
    return {knob, addValueBox(*this, canvas, x - 5, -192, 40, 18, 8)};
}

// Every position is an offset from the band's x, so a band moves as one piece: for x = 174 the
// button is at 174, gain at 186, frequency at 208 and Q at 242. Fills only the widget pointers of
// the band and leaves its ids alone.
void UI_qfx_eq::addBand(Canvas_output* canvas, float x, float low, float high, const ustring& name,
                        const ustring& suffix, UI_qfx_eq_band& band)
{
    band.m_enable_button =
        addOnOffButton(*this, canvas, u"Inserts/BandPowerOff.png", u"Inserts/BandPowerOn.png", x, -81);
    std::tie(band.m_freq_knob, band.m_freq_box) = addFrequencyKnob(canvas, x + 34, low, high, name, suffix);
    std::tie(band.m_gain_knob, band.m_gain_box) = addSmallKnob(canvas, x + 12, -15, 15, trEq(u"Gain"), trEq(u" dB"));
    std::tie(band.m_q_knob, band.m_q_box) = addSmallKnob(canvas, x + 68, 0.1f, 4, trEq(u"Q"), u"");
}

// Areas are built, updated, filled from the document and then numbered. The read must come after
// all four addBand calls, as it uses every band's widgets.
void UI_qfx_eq::buildContents(const void*, Canvas_output* canvas)
{
    beginEffectBuild(*this, canvas, u"Inserts/EQBkg.png", u"Inserts/EQSquareBkg.png", m_square_background);
    addEffectTitle(*this, canvas, kEffectEqualizer, 50);
    m_power = addPowerButton(*this, canvas, 15);
    // The bands stand 143 apart, at 31, 174, 317 and 460. Their frequency ranges overlap, so
    // neighbouring bands can be set to the same frequency.
    addBand(canvas, 31, 36, 465, trEq(u"LF"), trEq(u" Hz"), m_bands[0]);
    addBand(canvas, 174, 90, 1200, trEq(u"MLF"), trEq(u" Hz"), m_bands[1]);
    addBand(canvas, 317, 380, 5000, trEq(u"MHF"), trEq(u" Hz"), m_bands[2]);
    // Limits in kilohertz, unlike the other three: 1.4 to 18 here is 1400 to 18000 in the
    // settings.
    addBand(canvas, 460, 1.4f, 18, trEq(u"HF"), trEq(u" kHz"), m_bands[3]);
    updateAreas(canvas);
    readFromDocument();
    numberEffectAreas(*this);
}

void UI_qfx_eq::updateBandTexts(UI_qfx_eq_band& band)
{
    updateValueText(*this, band.m_freq_knob, band.m_freq_box);
    updateValueText(*this, band.m_gain_knob, band.m_gain_box);
    updateValueText(*this, band.m_q_knob, band.m_q_box);
}

// Takes one band from the settings to its widgets. A stored 5000 is shown as 5 in the kilohertz
// band and as 5000 in the others. The texts come last because they are made from the knobs.
void UI_qfx_eq::readBand(UI_qfx_eq_band& band, const Score_effect_settings& settings)
{
    setButtonOn(band.m_enable_button, settings.getParameter(std::uint32_t(band.m_enabled_id)) != 0);
    const float freq = settings.getParameter(std::uint32_t(band.m_freq_id));
    setKnobUserValue(band.m_freq_knob, band.m_khz ? freq / 1000 : freq);
    setKnobUserValue(band.m_gain_knob, settings.getParameter(std::uint32_t(band.m_gain_id)));
    setKnobUserValue(band.m_q_knob, settings.getParameter(std::uint32_t(band.m_q_id)));
    updateBandTexts(band);
}

// The reverse of readBand: writes into the caller's copy of the settings and returns whether any
// of the four values changed. It doesn't commit, so the caller can gather all bands into one
// commit.
bool UI_qfx_eq::applyBand(UI_qfx_eq_band& band, Score_effect_settings& settings)
{
    bool changed =
        storeEffectValue(settings, std::uint32_t(band.m_enabled_id), isButtonOn(band.m_enable_button) ? 1.0f : 0.0f);
    const float freq = band.m_freq_knob->userValue();
    changed |= storeConvertedValue(settings, std::uint32_t(band.m_freq_id), band.m_khz ? freq * 1000 : freq);
    changed |= storeConvertedValue(settings, std::uint32_t(band.m_gain_id), band.m_gain_knob->userValue());
    changed |= storeConvertedValue(settings, std::uint32_t(band.m_q_id), band.m_q_knob->userValue());
    return changed;
}

void UI_qfx_eq::readFromDocument()
{
    // m_power stands for the whole set of widgets. That holds because buildContents creates it
    // before the bands and calls nothing that reads them until all are there.
    if (!m_power)
        return;
    const Score_effect_settings settings = readEffectSettings(m_document, key());
    setButtonOn(m_power, settings.getParameter(kEqOn) != 0);
    for (UI_qfx_eq_band& band : m_bands)
        readBand(band, settings);
    flushAreaInvalidations();
}

// Goes through all bands whichever control was touched, on a copy of the current settings, so
// parameters without a control survive. Several changes make one commit, and no change makes none.
void UI_qfx_eq::applyControlValues()
{
    if (!m_power)
        return;
    Score_effect_settings settings = readEffectSettings(m_document, key());
    bool changed = storeEffectValue(settings, kEqOn, isButtonOn(m_power) ? 1.0f : 0.0f);
    for (UI_qfx_eq_band& band : m_bands) {
        // Each band's knobs are sanitized before its texts and stored values are taken from them,
        // so that both see the same values.
        for (UI_interface_area* knob : {band.m_freq_knob, band.m_gain_knob, band.m_q_knob})
            sanitizeKnob(knob);
        updateBandTexts(band);
        changed |= applyBand(band, settings);
    }
    if (changed)
        commitEffectSettings(m_document, key(), settings);
}

void UI_qfx_eq::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    UI_interface::onPointerDown(x, y, clicks, mode);
    UI_interface_area* pressed = m_pressed_area;
    // The null test matters: with nothing pressed, a null pointer would equal a button that hasn't
    // been built yet, and the code below would use it.
    bool isButton = pressed && pressed == m_power;
    for (const UI_qfx_eq_band& band : m_bands)
        isButton = isButton || (pressed && pressed == band.m_enable_button);
    if (!isButton)
        return;
    // Flipped before applyControlValues, which reads the button's state to find the new parameter
    // value.
    setButtonOn(pressed, !isButtonOn(pressed));
    applyControlValues();
    pressed->setInvalidated(true);
    flushAreaInvalidations();
}

void UI_qfx_eq::onPointerUp(float x, float y, float scale)
{
    UI_interface::onPointerUp(x, y, scale);
}

// Each move during a press stores the controls at once, so a drag reaches the document step by
// step and not on release.
void UI_qfx_eq::onPointerMove(float x, float y, float scale)
{
    UI_interface::onPointerMove(x, y, scale);
    if (m_press_active && m_pressed_area)
        applyControlValues();
}
