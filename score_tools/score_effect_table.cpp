// The rows keep their hand-made layout.
// clang-format off
#include "score_tools/score_effect.h"
#include "score_tools/score_effect_table.h"

namespace {

// Ascending by id, each kind's rows together.
constexpr Effect_parameter_row kRows[] = {
    {100, u"reverb-ratio", kEffectReverb, true, 0.5f},
    {101, u"reverb-predelay", kEffectReverb, true, 25.0f},
    {102, u"reverb-feedback", kEffectReverb, true, 0.881f},
    {103, u"reverb-damping", kEffectReverb, true, 0.00152f},
    {104, u"distortion-drive", kEffectDistortion, true, 0.25f},
    {105, u"distortion-offset", kEffectDistortion, false, 0.0f},
    {106, u"distortion-pregain", kEffectDistortion, false, 0.0f},
    {107, u"distortion-feedback", kEffectDistortion, false, 0.0f},
    {108, u"distortion-feedback-gain", kEffectDistortion, false, 0.0f},
    {109, u"distortion-postgain", kEffectDistortion, false, 0.0f},
    {110, u"ampsim-model", kEffectAmpSimulator, true, 3.0f},
    {111, u"ampsim-drive", kEffectAmpSimulator, true, 0.75f},
    {112, u"ampsim-level", kEffectAmpSimulator, true, 0.75f},
    {113, u"ampsim-hpf-freq", kEffectAmpSimulator, true, 0.0f},
    {114, u"ampsim-hpf-reso", kEffectAmpSimulator, true, 0.5f},
    {115, u"ampsim-bias", kEffectAmpSimulator, false, 0.0f},
    {200, u"qfx-limiter-on", kEffectLimiter, true, 1.0f},
    {201, u"qfx-limiter-threshold", kEffectLimiter, true, 0.0f},
    {202, u"qfx-limiter-reduction", kEffectLimiter, false, 0.0f},
    {210, u"qfx-compressor-on", kEffectCompressor, true, 1.0f},
    {211, u"qfx-compressor-softknee", kEffectCompressor, true, 1.0f},
    {212, u"qfx-compressor-automode", kEffectCompressor, true, 0.0f},
    {213, u"qfx-compressor-threshold", kEffectCompressor, true, 0.0f},
    {214, u"qfx-compressor-ratio", kEffectCompressor, true, 2.0f},
    {215, u"qfx-compressor-attack", kEffectCompressor, true, 0.02f},
    {216, u"qfx-compressor-release", kEffectCompressor, true, 0.15f},
    {217, u"qfx-compressor-gain", kEffectCompressor, true, 0.0f},
    {220, u"qfx-eq-on", kEffectEqualizer, true, 1.0f},
    {221, u"qfx-eq-band1-type", kEffectEqualizer, false, 0.0f},
    {222, u"qfx-eq-band1-gain", kEffectEqualizer, true, 0.0f},
    {223, u"qfx-eq-band1-q", kEffectEqualizer, true, 0.6f},
    {224, u"qfx-eq-band1-freq", kEffectEqualizer, true, 130.0f},
    {225, u"qfx-eq-band1-enabled", kEffectEqualizer, true, 1.0f},
    {226, u"qfx-eq-band1-option", kEffectEqualizer, false, 0.0f},
    {231, u"qfx-eq-band2-type", kEffectEqualizer, false, 0.0f},
    {232, u"qfx-eq-band2-gain", kEffectEqualizer, true, 0.0f},
    {233, u"qfx-eq-band2-q", kEffectEqualizer, true, 0.6f},
    {234, u"qfx-eq-band2-freq", kEffectEqualizer, true, 320.0f},
    {235, u"qfx-eq-band2-enabled", kEffectEqualizer, true, 1.0f},
    {236, u"qfx-eq-band2-option", kEffectEqualizer, false, 0.0f},
    {241, u"qfx-eq-band3-type", kEffectEqualizer, false, 0.0f},
    {242, u"qfx-eq-band3-gain", kEffectEqualizer, true, 0.0f},
    {243, u"qfx-eq-band3-q", kEffectEqualizer, true, 0.6f},
    {244, u"qfx-eq-band3-freq", kEffectEqualizer, true, 1400.0f},
    {245, u"qfx-eq-band3-enabled", kEffectEqualizer, true, 1.0f},
    {246, u"qfx-eq-band3-option", kEffectEqualizer, false, 0.0f},
    {251, u"qfx-eq-band4-type", kEffectEqualizer, false, 0.0f},
    {252, u"qfx-eq-band4-gain", kEffectEqualizer, true, 0.0f},
    {253, u"qfx-eq-band4-q", kEffectEqualizer, true, 0.6f},
    {254, u"qfx-eq-band4-freq", kEffectEqualizer, true, 5000.0f},
    {255, u"qfx-eq-band4-enabled", kEffectEqualizer, true, 1.0f},
    {256, u"qfx-eq-band4-option", kEffectEqualizer, false, 0.0f},
};

}  // namespace

// Views the whole constant array, which lives as long as the program, so a caller may keep the
// span or a pointer to a row. Ids have gaps (115 is followed by 200, 226 by 231), so a row must be
// searched for by its id and cannot be reached by subtracting the first one. A zero in the last
// field has two meanings that m_has_default tells apart: row 113 has a real default of 0, while
// row 105 has no default and its 0 is only a filler.
std::span<const Effect_parameter_row> effectParameterRows()
{
    // The span takes its length from the array type, so a row added to or removed from kRows
    // changes the result with no count to update. A new row has to go in at its place by id and
    // inside its kind's block, because nothing here sorts or checks the table. The keys are string
    // literals, so a copied row keeps a valid m_key as well.
    return kRows;
}
