#pragma once
// One equaliser band's second-order section: turns type, frequency, Q and
// gain into coefficients and glides frequency, Q and gain to new values over
// several update steps. Runs on the controller's thread; never sees audio.
// Coefficients are handed out as b0, -a1, b1, -a2, b2 of
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).

#include <cstdint>

namespace Korvanta::Dsp {

class EQFilterSection {
public:
    EQFilterSection();

    void setParameters(std::int32_t type, float frequency, float q, float gain);
    // Every value jumps to its target; glides end.
    void computeCoefficients();
    // One glide step; the stored coefficients when nothing glides.
    void advance(double out[5]);
    void advance(float out[5]);
    // A rate that is not a positive finite number is ignored.
    void setSampleRate(double rate);

    void setImmediate(bool on) { m_immediate = on; }
    bool isImmediate() const { return m_immediate; }
    // Bits of the values still gliding: 1 frequency, 2 Q, 4 gain.
    std::int32_t pending() const { return m_pending; }
    std::int32_t type() const { return m_type; }
    double currentFrequency() const { return m_frequency.current; }
    double currentQ() const { return m_q.current; }
    double currentGain() const { return m_gain.current; }
    const double* coefficients() const { return m_coefficients; }

private:
    struct Ramp {
        double coefficient;
        double value;
        double target;
        double current;  // what the coefficients were last computed from
    };

    void computeFromCurrents();
    void step(Ramp& ramp, std::int32_t bit);
    void snap(Ramp& ramp, std::int32_t bit);

    Ramp m_gain;  // dB
    Ramp m_frequency;  // Hz
    Ramp m_q;
    bool m_immediate = false;
    std::int32_t m_pending = 0;
    std::int32_t m_type = 6;
    double m_sampleRate;
    double m_coefficients[5];
    double m_piOverRate;
};

}  // namespace Korvanta::Dsp
