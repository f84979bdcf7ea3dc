/*
 * Reduces the level of audio above a threshold, in place, with the gain taken from a precomputed
 * table. CompController keeps the parameters in the units the maths needs, and updateProcessor
 * turns them into smoothing factors and a gain table, sent as one CompMessage. CompProcessor
 * passes incoming messages to storeDynamicsMessage along with its coefficient blocks, and process
 * then follows the signal power in groups of four samples, looks up a gain and ramps towards it.
 * Levels in the curve are log2 of power, so a linear gain is half of that scale.
 */
#include "dsp/compressor.h"

#include "dsp/dynamics_shared.h"

#include <cmath>
#include <iterator>

namespace Korvanta::Dsp {

namespace {

// The dB floor: -144 dB and the linear gain that stands for it.
constexpr float kCompressorFloorDb = -144.0f;
constexpr float kCompressorFloorGain = 6.309573e-8f;
// log2(10) / 10, from dB to log2 of power: -20 dB becomes -6.644, and 2^-6.644 is 0.01, the square
// of the gain 0.1.
constexpr float kDbToLog2Power = 0.33219972f;
constexpr float kLnToLog2 = 1.442695f;
constexpr float kDetectorRate = 942.47784f;  // 150 Hz in radians per second
constexpr float kGainFallRate = 3141.5928f;  // 500 Hz
constexpr float kTwoPi = 6.2831855f;
constexpr float kSoftKneeHalfWidth = 3.0f;  // log2-power units, about 9 dB
constexpr float kAutoAttack = 0.01f;  // seconds
constexpr float kAutoRelease = 0.15f;
constexpr float kTableSpan = 3969.0f;  // 63 squared
// Detector and gain advance once per this many samples; the factors 0.25 in updateProcessor and
// run are its reciprocal and must change with it.
constexpr std::int32_t kGroup = 4;
constexpr std::int32_t kLastEntry = kCompTableSize - 1;

// setParameter has no case for kCompReduction and kKneeWidth, so writing them changes no setting;
// getParameter works them out from other state.
enum Compressor_id : std::int32_t {
    kCompOn,
    kSoftKnee,
    kAuto,
    kCompThreshold,
    kRatio,
    kAttack,
    kRelease,
    kGain,
    kCompReduction,
    kKneeWidth
};

// clang-format off
const ParamRow kCompressorRows[] = {
    {kCompOn, "on", "Compressor On", "COMP Power", 0x22, 2, 0},
    {kSoftKnee, "softknee", "Soft Knee", "COMP Soft", 0x22, 2, 0},
    {kAuto, "automode", "Auto", "COMP Auto", 0x22, 2, 0},
    {kCompThreshold, "threshold", "Threshold", "COMP Thresh", 0x22, 0, 0, "gain", "linear", -56, 0, 0},
    {kRatio, "ratio", "Ratio", "COMP Ratio", 0x22, 0, 2, "ratio/~/limit", "ratio", 1, 20, 2},
    {kAttack, "attack", "Attack", "COMP Attack", 0x22, 0, 0.02f, "time", "skew", 0.0002f, 0.15f, 0.02f},
    {kRelease, "release", "Release", "COMP Release", 0x22, 0, 0.15f, "time", "skew", 0.0025f, 0.9f, 0.15f},
    {kGain, "gain", "Gain", "COMP Gain", 0x22, 0, 0, "gain", "linear", 0, 28, 0},
    {kCompReduction, "reduction", "Reduction", nullptr, 0x21, 0, 0, "gain", "linear", -21, 0, 0},
    {kKneeWidth, "kneewidth", "Knee Width", nullptr, 0x21, 0, 0, "gain", nullptr, 0, 3, 0},
};
// clang-format on

const DescriptorList& compressorDescriptors()
{
    static const DescriptorList list(kCompressorRows, std::int32_t(std::size(kCompressorRows)));
    return list;
}

// Together with fromDb this keeps levels finite: silence reads as -144 dB, and a setting below
// that becomes a tiny gain instead of 0.
float toDb(float gain)
{
    return gain < kCompressorFloorGain ? kCompressorFloorDb : 20.0f * std::log10(gain);
}

float fromDb(float dB)
{
    return dB < kCompressorFloorDb ? kCompressorFloorGain : std::pow(10.0f, dB / 20.0f);
}

// The static curve at envelope power p; 1.0 below the knee. Above full scale
// (and for a non-finite level) the gain of the table's last entry holds, so
// the lookup never leaves the table.
float curveGain(const CompCoefficients& c, float p) noexcept
{
    if (p <= c.kneeStart)
        return 1.0f;
    // Entry i holds the gain at tableOrigin + i x i steps, so the square root turns a power back
    // into an index. This spacing puts more entries close to the knee.
    const float q = std::sqrt((p - c.tableOrigin) * c.inverseTableStep);
    if (!(q < float(kLastEntry)))
        return c.gainTable[kLastEntry];
    // q is below kLastEntry here, so k + 1 is still an entry. The mask works as a bound only while
    // kCompTableSize is a power of two.
    const std::int32_t k = static_cast<std::int32_t>(q - 0.5f) & kLastEntry;
    return c.gainTable[k] + (c.gainTable[k + 1] - c.gainTable[k]) * (q - float(k));
}

}  // namespace

CompController::CompController(std::int32_t options) : Controller(options, &compressorDescriptors())
{
    m_powerParameterId = kCompOn;
    applyDefaults();
}

// Stores values in converted form and leaves the table alone; that is rebuilt in updateProcessor.
// Non-finite input is dropped, so it cannot reach the coefficients.
void CompController::setParameter(std::int32_t id, float x)
{
    if (!std::isfinite(x))
        return;
    // While the compressor is off, other changes are stored without marking it dirty. Switching it
    // on does mark it, and updateProcessor then uses everything stored meanwhile.
    m_dirty = m_dirty || m_coefficients.on != 0 || id == kCompOn;
    switch (id) {
    case kCompOn:
        m_coefficients.on = x >= 1.0f ? 1 : 0;
        break;
    case kSoftKnee:
        m_softKnee = x >= 1.0f ? 1 : 0;
        m_changeFlags |= kChangedForHost;  // the knee width shown changes with it
        break;
    case kAuto:
        m_auto = x >= 1.0f;
        break;
    case kCompThreshold:
        // Below the dB floor the knee's powers would underflow to 0.
        m_threshold = (x < kCompressorFloorDb ? kCompressorFloorDb : x) * kDbToLog2Power;
        m_coefficients.kneeStart = std::exp2(m_threshold);
        break;
    case kRatio: {
        // A ratio of 4 is kept as 0.25. Zero, negative or vanishingly small ratios become 1, which
        // makes the curve flat and means no compression.
        const float inverse = x > 0.0f ? 1.0f / x : 1.0f;
        m_inverseRatio = std::isfinite(inverse) ? inverse : 1.0f;
        break;
    }
    case kAttack:
        m_attackTime = clampToRange(kAttack, x);
        break;
    case kRelease:
        m_releaseTime = clampToRange(kRelease, x);
        break;
    case kGain:
        m_coefficients.makeUpGain = fromDb(x);
        break;
    default:
        break;
    }
}

float CompController::getParameter(std::int32_t id)
{
    switch (id) {
    case kCompOn:
        return m_coefficients.on != 0 ? 1.0f : 0.0f;
    case kSoftKnee:
        return m_softKnee != 0 ? 1.0f : 0.0f;
    case kAuto:
        return m_auto ? 1.0f : 0.0f;
    case kCompThreshold:
        return m_threshold / kDbToLog2Power;
    case kRatio:
        return m_inverseRatio > 0.0f ? 1.0f / m_inverseRatio : 20.0f;
    case kAttack:
        return m_attackTime;
    case kRelease:
        return m_releaseTime;
    case kGain:
        return toDb(m_coefficients.makeUpGain);
    case kCompReduction:
        return toDb(m_reduction);
    case kKneeWidth:
        return m_softKnee != 0 ? kSoftKneeHalfWidth : 0.0f;
    default:
        return 0.0f;
    }
}

// Rebuilds all derived coefficients from the stored parameters and the sample rate, which must be
// above 0. The exponentials are the share of the old value kept per group: at 48 kHz a group lasts
// 83 microseconds, so the detector keeps exp(-0.0785), about 0.92.
void CompController::updateProcessor()
{
    CompCoefficients& c = m_coefficients;
    const float fs = m_sampleRate;
    const float t = float(kGroup) / fs;
    c.detector = std::exp(-kDetectorRate * t);
    c.gainFall = std::exp(-kGainFallRate * t);
    // The attack time counted in groups, inverted: 0.02 s at 48 kHz is 240 groups, so each group
    // moves the envelope by 1/240 of the error.
    c.attack = 1.0f / (fs * (m_auto ? kAutoAttack : m_attackTime) * 0.25f);
    c.release = std::exp(-kTwoPi * t / (m_auto ? kAutoRelease : m_releaseTime));

    float m = m_softKnee != 0 ? kSoftKneeHalfWidth : 0.0f;
    const float v = m_threshold < 0.0f ? m_threshold : 0.0f;
    // For a threshold of -6 dB, v is about -1.99, so the half width shrinks from 3 to 1.99 and the
    // knee ends at power 1.
    if (v > -m)
        m = -v;  // the knee never reaches above full scale
    // log2 of gain lost per unit of log2 power over the threshold. With threshold -20 dB, ratio 4
    // and a 0 dB input it is 0.375 x -6.644 = -2.49, a gain of 0.178 or -15 dB: 20 dB over becomes
    // 5 dB over.
    const float o = (1.0f - m_inverseRatio) * 0.5f;
    // Chosen so that the parabola meets the straight line at the knee's end: there d is 2m, and r
    // x 4m x m equals -o x m, with matching slopes. A hard knee has m = 0 and must skip the
    // division.
    const float r = m > 0.0f ? o * -0.25f / m : 0.0f;
    const float w = std::exp2(v - m);
    const float kneeEnd = std::exp2(v + m);
    c.kneeStart = w;
    c.tableOrigin = w;
    const float step = (1.0f - w) / kTableSpan;
    // At a threshold of 0 dB w is 1 and the step is 0. Each entry then sits at power 1 with gain
    // 1, and the zero inverse keeps the lookup on the first one.
    c.inverseTableStep = step != 0.0f ? 1.0f / step : 0.0f;
    for (std::int32_t i = 0; i < kCompTableSize; ++i) {
        const float power = float(i * i) * step + w;
        const float l = std::log(power) * kLnToLog2;
        if (power < kneeEnd) {
            // d is the distance from the knee's start, so the reduction begins at 0 with no corner
            // in the curve.
            const float d = l - v + m;
            c.gainTable[i] = std::exp2(r * d * d);
        } else {
            c.gainTable[i] = std::exp2(o * (v - l));
        }
    }
    CompMessage message;
    message.coefficients = c;
    sendToTarget(message, true);
}

std::uint32_t CompController::idle()
{
    refreshReduction(m_reduction);
    return Controller::idle();
}

CompProcessor::CompProcessor(std::int32_t options) : Processor(options) {}

void CompProcessor::setProperty(const Property& record)
{
    if (!storeDynamicsMessage<CompMessage>(record, kCodeComp, isLinked(), m_blocks, m_channels))
        Processor::setProperty(record);
}

void CompProcessor::getProperty(Property& record)
{
    if (!answerReductionQuery(record, m_channels))
        Processor::getProperty(record);
}

// Two inputs run together so that their detectors can be linked. Any other count runs at most the
// first two, each on its own state and never linked.
void CompProcessor::process(ProcessData& data) noexcept
{
    if (data.inputs == nullptr || data.frameCount < 0)
        return;
    for (std::int32_t i = 0; i < data.inputCount && i < 2; ++i) {
        // Checked for both inputs before any audio is touched, so a null pointer skips the whole
        // block instead of leaving one side processed.
        if (data.inputs[i] == nullptr)
            return;
    }
    if (data.inputCount == 2) {
        run(data.inputs, 0, 2, data.frameCount, isLinked());
        return;
    }
    for (std::int32_t i = 0; i < data.inputCount && i < 2; ++i)
        run(data.inputs + i, i, 1, data.frameCount, false);
}

// Works through each group in two passes: first the envelopes of all channels, then their gains,
// because linking needs both envelopes before either gain is looked up. State carries over in
// m_channels, so consecutive blocks join without a jump in gain.
void CompProcessor::run(float* const* samples, std::int32_t first, std::int32_t channels, std::int32_t frames,
                        bool linkDetectors) noexcept
{
    float lowest[2] = {1.0f, 1.0f};
    for (std::int32_t start = 0; start < frames; start += kGroup) {
        const std::int32_t n = frames - start < kGroup ? frames - start : kGroup;
        for (std::int32_t ch = 0; ch < channels; ++ch) {
            const CompCoefficients& c = m_blocks[first + ch];
            Channel& state = m_channels[first + ch];
            float peak = 0.0f;
            for (std::int32_t j = 0; j < n; ++j) {
                const float x = samples[ch][start + j];
                peak = x * x > peak ? x * x : peak;
            }
            // error is a smoothed difference between the group's peak power and the envelope;
            // adding a fraction of it makes the envelope approach the peak at the attack rate
            // instead of leaping to it.
            state.error = (peak - state.envelope) * (1.0f - c.detector) + state.error * c.detector;
            state.envelope += state.error * c.attack;
        }
        if (linkDetectors) {
            const float louder =
                m_channels[0].envelope > m_channels[1].envelope ? m_channels[0].envelope : m_channels[1].envelope;
            // Both sides continue from the louder envelope, so with equal coefficients they head
            // for the same gain and the stereo balance holds. This needs first to be 0 and both
            // channels present.
            m_channels[0].envelope = louder;
            m_channels[1].envelope = louder;
        }
        for (std::int32_t ch = 0; ch < channels; ++ch) {
            const CompCoefficients& c = m_blocks[first + ch];
            Channel& state = m_channels[first + ch];
            const float target = curveGain(c, state.envelope);
            // A falling gain uses the fast fixed rate, a rising one the release time.
            const float smoothing = state.gain > target ? c.gainFall : c.release;
            state.gain = (1.0f - smoothing) * target + smoothing * state.gain;
            if (state.gain < lowest[ch])
                lowest[ch] = state.gain;
            // When switched off the gain ramps to 1 within a group, while envelope and gain keep
            // following the input and are current when it is switched on again.
            const float next = c.on != 0 ? state.gain * c.makeUpGain : 1.0f;
            const float delta = (next - state.applied) * 0.25f;
            float* x = samples[ch] + start;
            // Going from 1.0 to 0.8, delta is -0.05 and the factors are 1.0, 0.95, 0.9 and 0.85;
            // the next group starts at 0.8.
            for (std::int32_t j = 0; j < n; ++j)
                x[j] *= state.applied + float(j) * delta;
            state.applied = next;
        }
    }
    // The meter holds the deepest reduction of this block without the make-up gain; 1.0 means none
    // and is also the result for zero frames.
    for (std::int32_t ch = 0; ch < channels; ++ch)
        m_channels[first + ch].meter = m_blocks[first + ch].on != 0 ? lowest[ch] : 1.0f;
}

}  // namespace Korvanta::Dsp
