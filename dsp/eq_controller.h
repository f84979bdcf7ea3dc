#pragma once
// The equaliser controllers: up to eight bands (type, frequency, Q, gain, on,
// option) and one power switch. Each band's section turns its settings into
// coefficients, gliding changes one step per update; the base sends one
// "Bqdf" record per band, the four-band controller one "iir4" record. No
// locks: setParameter, setup and idle of one controller must not overlap.

#include "dsp/controller.h"
#include "dsp/eq_filter_section.h"

#include <cstdint>

namespace Korvanta::Dsp {

inline constexpr std::uint32_t kCodeBqdf = fourCharCode("Bqdf");
inline constexpr std::int32_t kMaxBands = 8;
inline constexpr std::int32_t kBandParameters = 6;

struct BandCoefficients : TargetedProperty {  // "Bqdf"
    std::int32_t band = 1;  // counted from 1
    float coefficients[5] = {1, 0, 0, 0, 0};  // b0, -a1, b1, -a2, b2
    BandCoefficients()
    {
        code = kCodeBqdf;
        size = sizeof(BandCoefficients);
    }
};
static_assert(sizeof(BandCoefficients) == 36);

struct EQBand {
    std::int32_t type = 6;  // filter type code of the section
    float frequency = 1200.0f;  // Hz
    float q = 0.70710677f;
    float gain = 0.0f;  // dB
    EQFilterSection section;
    bool option = false;
    bool dirty = false;  // changed since the section last received the settings
    bool on = false;
};

class EQController : public Controller {
public:
    // A band count above 8 counts no band.
    EQController(std::int32_t bandCount, std::int32_t options, const DescriptorList* descriptors);

    // Id 0 is the power switch; band b owns ids 1 + 6b .. 6 + 6b (type,
    // gain, Q, frequency, on, option). Non-finite values are ignored.
    void setParameter(std::int32_t id, float value) override;
    float getParameter(std::int32_t id) override;
    // A new sample rate recomputes every section at once.
    void setup(const Property& record) override;
    void updateProcessor() override;

    // An optioned first band is a low shelf, an optioned last band a high
    // shelf, every other band a bell.
    virtual void applyBandOption(std::int32_t band);
    virtual std::int32_t typeToListIndex(std::int32_t type);
    virtual std::int32_t listIndexToType(std::int32_t position);

    std::int32_t bandCount() const { return m_bandCount; }
    const EQBand& band(std::int32_t b) const { return m_bands[b]; }
    bool power() const { return m_power; }

protected:
    // Gives the band's section its settings when they changed.
    void refreshSection(EQBand& band);

    EQBand m_bands[kMaxBands];
    std::int32_t m_bandCount;
    bool m_power = true;
};

// The built-in equaliser's controller: four bands, one "iir4" record.
class EQ4Controller : public EQController {
public:
    explicit EQ4Controller(std::int32_t options = 0);
    void updateProcessor() override;
};

class EQ5Controller : public EQController {
public:
    explicit EQ5Controller(std::int32_t options = 0);
};

// Eight bands choosing among eight filter types.
class EQ8Controller : public EQController {
public:
    explicit EQ8Controller(std::int32_t options = 0);
    std::int32_t typeToListIndex(std::int32_t type) override;
    std::int32_t listIndexToType(std::int32_t position) override;
};

// One band whose only parameter, id 0, is its frequency; the filter is on
// above 24.001 Hz.
class HiPassController : public EQController {
public:
    explicit HiPassController(std::int32_t options = 0);
    void setParameter(std::int32_t id, float value) override;
    float getParameter(std::int32_t id) override;
};

// As the high-pass, on below 19999.998 Hz.
class LoPassController : public EQController {
public:
    explicit LoPassController(std::int32_t options = 0);
    void setParameter(std::int32_t id, float value) override;
    float getParameter(std::int32_t id) override;
};

// The classes' shared descriptor lists (eq_controller_table.cpp).
const DescriptorList& eq4Descriptors();
const DescriptorList& eq5Descriptors();
const DescriptorList& eq8Descriptors();
const DescriptorList& hiPassDescriptors();
const DescriptorList& loPassDescriptors();

}  // namespace Korvanta::Dsp
