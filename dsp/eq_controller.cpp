/*
 * Turns equaliser parameters into biquad coefficients and sends them to the processor. A parameter
 * change marks its band dirty; updateProcessor, called from idle, refreshes the band's section and
 * sends the result, and asks for another idle while a section still glides. The four-band
 * equaliser packs its bands into one record, the others send a record per band. The high-pass and
 * low-pass controllers use a single band whose only parameter, id 0, is the frequency.
 */
#include "dsp/eq_controller.h"

#include "dsp/eq_quad_processor.h"

#include <cmath>

namespace Korvanta::Dsp {

namespace {

constexpr std::int32_t kControllerFourTypes[] = {3, 8, 9, 6};
constexpr std::int32_t kControllerEightTypes[] = {6, 12, 10, 8, 9, 7, 3, 2};
constexpr std::int32_t kBellPosition = 3;
constexpr std::int32_t kBell = 6;
constexpr std::int32_t kHighPassType = 3;
constexpr std::int32_t kLowPassType = 2;
// The one-band filters are off at the ends of their ranges.
constexpr float kHiPassOnAbove = 24.000999450683594f;
// The largest float below 20000. The comparison is strict, so 20000 and this value leave the
// filter off while 19999.99 turns it on.
constexpr float kLoPassOnBelow = 19999.998046875f;

template <std::size_t N>
std::int32_t positionOf(const std::int32_t (&table)[N], std::int32_t type)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i] == type)
            return std::int32_t(i);
    }
    return kBellPosition;
}

template <std::size_t N>
std::int32_t entryAt(const std::int32_t (&table)[N], std::int32_t position)
{
    return position >= 0 && position < std::int32_t(N) ? table[position] : kBell;
}

void identity(double c[5])
{
    c[0] = 1.0;
    c[1] = c[2] = c[3] = c[4] = 0.0;
}

// Settings outside every usable range (a Q of 0, a frequency of 0 for a
// low-pass) give coefficients that would fill the audio with NaN for good:
// such a band sends identity instead.
template <typename T>
void keepUsable(T c[5])
{
    // A zero c[0] is refused as well, because EQ4Controller divides b1 and b2 by it.
    bool usable = c[0] != T(0);
    for (int i = 0; i < 5; ++i)
        usable = usable && std::isfinite(c[i]);
    if (!usable) {
        c[0] = T(1);
        c[1] = c[2] = c[3] = c[4] = T(0);
    }
}

}  // namespace

EQController::EQController(std::int32_t bandCount, std::int32_t options, const DescriptorList* descriptors)
    : Controller(options, descriptors), m_bandCount(bandCount >= 0 && bandCount <= kMaxBands ? bandCount : 0)
{
    if ((options & kOptionImmediate) != 0) {
        for (std::int32_t b = 0; b < m_bandCount; ++b)
            m_bands[b].section.setImmediate(true);
    }
}

void EQController::setParameter(std::int32_t id, float value)
{
    if (!std::isfinite(value) || id < 0)
        return;
    if (id == 0) {
        m_power = value >= 1.0f;
        // updateProcessor skips clean bands, so each band is marked to be sent with the new power
        // state.
        for (std::int32_t b = 0; b < m_bandCount; ++b)
            m_bands[b].dirty = true;
        m_dirty = true;
        return;
    }
    const std::int32_t b = (id - 1) / kBandParameters;
    const std::int32_t k = (id - 1) % kBandParameters;
    if (b >= m_bandCount)
        return;
    EQBand& band = m_bands[b];
    band.dirty = true;
    // Runs before the switch, so band.on is still the old state. A change to a band that is off
    // does not set m_dirty here; the band's own flag keeps it for a later update. k 4 is the on
    // switch and counts in both directions.
    if (!m_dirty)
        m_dirty = m_power && (band.on || k == 4);
    switch (k) {
    case 0:
        band.type = listIndexToType(truncateToInt32(value + 0.5f));
        break;
    case 1:
        band.gain = value;
        break;
    case 2:
        band.q = value;
        break;
    case 3:
        band.frequency = value;
        break;
    case 4:
        band.on = value >= 1.0f;
        break;
    default:
        band.option = value >= 1.0f;
        applyBandOption(b);
        break;
    }
}

float EQController::getParameter(std::int32_t id)
{
    if (id < 0)
        return 0.0f;
    if (id == 0)
        return m_power ? 1.0f : 0.0f;
    const std::int32_t b = (id - 1) / kBandParameters;
    if (b >= m_bandCount)
        return 0.0f;
    const EQBand& band = m_bands[b];
    switch ((id - 1) % kBandParameters) {
    case 0:
        return float(typeToListIndex(band.type));
    case 1:
        return band.gain;
    case 2:
        return band.q;
    case 3:
        return band.frequency;
    case 4:
        return band.on ? 1.0f : 0.0f;
    default:
        return band.option ? 1.0f : 0.0f;
    }
}

// The option picks the type by the band's place: with four bands, band 0 gets 8, band 3 gets 9 and
// those between get 6. Switching the option off puts 6 back, whatever type was set before.
void EQController::applyBandOption(std::int32_t b)
{
    if (b < 0 || b >= m_bandCount)
        return;
    EQBand& band = m_bands[b];
    std::int32_t position = kBellPosition;
    if (band.option) {
        if (b == 0)
            position = 1;
        else if (b == m_bandCount - 1)
            position = 2;
    }
    const std::int32_t type = kControllerFourTypes[position];
    if (!m_dirty)
        m_dirty = type != band.type;
    band.type = type;
}

std::int32_t EQController::typeToListIndex(std::int32_t type)
{
    return positionOf(kControllerFourTypes, type);
}

std::int32_t EQController::listIndexToType(std::int32_t position)
{
    return entryAt(kControllerFourTypes, position);
}

void EQController::setup(const Property& record)
{
    const auto* message = Core::propertyAs<SetupMessage>(record, kCodeSetu);
    if (message == nullptr || message->sampleRate == m_sampleRate)
        return;
    m_sampleRate = message->sampleRate;
    for (std::int32_t b = 0; b < m_bandCount; ++b) {
        m_bands[b].section.setSampleRate(m_sampleRate);
        m_bands[b].dirty = true;
    }
    m_dirty = true;
}

void EQController::refreshSection(EQBand& band)
{
    if (!band.dirty)
        return;
    band.section.setParameters(band.type, band.frequency, band.q, band.gain);
    band.dirty = false;
}

void EQController::updateProcessor()
{
    for (std::int32_t b = 0; b < m_bandCount; ++b) {
        EQBand& band = m_bands[b];
        const bool gliding = !band.section.isImmediate() && band.section.pending() != 0;
        if (!band.dirty && !gliding)
            continue;
        refreshSection(band);
        BandCoefficients record;
        record.band = b + 1;
        // A band that is off still sends its record, with the coefficients a new record starts
        // with, so that the processor hears of the change.
        if (m_power && band.on) {
            band.section.advance(record.coefficients);
            keepUsable(record.coefficients);
        }
        sendToTarget(record, true);
        // idle cleared m_dirty just before this call; setting it again brings the next step of the
        // glide on the next idle.
        if (band.dirty || (!band.section.isImmediate() && band.section.pending() != 0))
            m_dirty = true;
    }
}

EQ4Controller::EQ4Controller(std::int32_t options) : EQController(4, options, &eq4Descriptors())
{
    m_powerParameterId = 0;
    applyDefaults();
}

void EQ4Controller::updateProcessor()
{
    double b0[4], b1[4], b2[4], a1[4], a2[4];
    // One record carries all four bands, so clean bands are computed as well.
    for (std::int32_t b = 0; b < 4; ++b) {
        EQBand& band = m_bands[b];
        refreshSection(band);
        double c[5];
        identity(c);
        if (m_power && band.on) {
            band.section.advance(c);
            keepUsable(c);
        } else
            band.section.computeCoefficients();
        // c holds b0, a1, b1, a2, b2 in that order, with the a terms in the opposite sign to the
        // record's.
        b0[b] = c[0];
        a1[b] = -c[1];
        b1[b] = c[2];
        a2[b] = -c[3];
        b2[b] = c[4];
        if (band.dirty || (!band.section.isImmediate() && band.section.pending() != 0))
            m_dirty = true;
    }
    QuadCoefficients record;
    // The b0 factors are multiplied into one gain, so each band is sent with a leading coefficient
    // of 1. With b0 of 2, 0.5, 1 and 1, m is 1 and a b1 of 3 in the first band goes out as 1.5.
    record.m = static_cast<float>(b0[0] * b0[1] * b0[2] * b0[3]);
    for (int k = 0; k < 4; ++k) {
        record.b1[k] = static_cast<float>(b1[k] / b0[k]);
        record.b2[k] = static_cast<float>(b2[k] / b0[k]);
        record.a1[k] = static_cast<float>(a1[k]);
        record.a2[k] = static_cast<float>(a2[k]);
    }
    sendToTarget(record, true);
}

EQ5Controller::EQ5Controller(std::int32_t options) : EQController(kMaxBands, options, &eq5Descriptors())
{
    applyDefaults();
}

EQ8Controller::EQ8Controller(std::int32_t options) : EQController(kMaxBands, options, &eq8Descriptors())
{
    // Called here and not in EQController's constructor, where the virtual listIndexToType would
    // still read the four-entry table.
    applyDefaults();
}

std::int32_t EQ8Controller::typeToListIndex(std::int32_t type)
{
    return positionOf(kControllerEightTypes, type);
}

std::int32_t EQ8Controller::listIndexToType(std::int32_t position)
{
    return entryAt(kControllerEightTypes, position);
}

HiPassController::HiPassController(std::int32_t options) : EQController(1, options, &hiPassDescriptors())
{
    // No parameter switches the power here, id 0 being the frequency, so it is set once; without
    // it updateProcessor would never run the filter.
    m_power = true;
    m_bands[0].type = kHighPassType;
    applyDefaults();
}

void HiPassController::setParameter(std::int32_t id, float value)
{
    if (id != 0 || !std::isfinite(value))
        return;
    EQBand& band = m_bands[0];
    // The move from on to off has to be sent once to remove the filter, while moves within the off
    // range need no update: 100 to 24 marks the controller dirty, 24 to 20 does not.
    const bool wasOn = band.on;
    band.frequency = value;
    band.on = value > kHiPassOnAbove;
    band.dirty = true;
    if (!m_dirty)
        m_dirty = band.on || wasOn;
}

float HiPassController::getParameter(std::int32_t id)
{
    return id == 0 ? m_bands[0].frequency : 0.0f;
}

LoPassController::LoPassController(std::int32_t options) : EQController(1, options, &loPassDescriptors())
{
    m_power = true;
    m_bands[0].type = kLowPassType;
    applyDefaults();
}

void LoPassController::setParameter(std::int32_t id, float value)
{
    if (id != 0 || !std::isfinite(value))
        return;
    EQBand& band = m_bands[0];
    const bool wasOn = band.on;
    band.frequency = value;
    // The mirror of the high-pass: going from 20000 to 5000 switches the filter on and marks the
    // controller dirty.
    band.on = value < kLoPassOnBelow;
    band.dirty = true;
    if (!m_dirty)
        m_dirty = band.on || wasOn;
}

float LoPassController::getParameter(std::int32_t id)
{
    return id == 0 ? m_bands[0].frequency : 0.0f;
}

}  // namespace Korvanta::Dsp
