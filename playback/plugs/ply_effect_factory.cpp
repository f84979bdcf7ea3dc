/*
 * Builds a ready-wired effect for a kind code. Distortion, reverb and amp simulator are single
 * objects; equaliser, compressor and limiter are processor and controller pairs inside a common
 * wrapper. All of them leave with the sample rate and block size set, but the parameters and the
 * update() call are left to the caller.
 */
#include "playback/plugs/ply_effect_factory.h"

#include "core/core_enum_codes.h"
#include "dsp/compressor.h"
#include "dsp/eq_controller.h"
#include "dsp/eq_quad_processor.h"
#include "dsp/limiter.h"
#include "dsp/value_classes.h"
#include "playback/plugs/ply_ampsim_effect.h"
#include "playback/plugs/ply_distortion_effect.h"
#include "playback/plugs/ply_qfx_effect.h"
#include "playback/plugs/ply_reverb_effect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Processor linked, both set up with one record, the controller aimed at
// the processor; the wrapper owns the two.
template <class Processor, class Controller>
std::unique_ptr<Ply_builtin_effect> wrapPair(float sampleRate, std::uint32_t blockSize, Ply_qfx_effect::Id_range ids)
{
    Ply_qfx_effect::Processor_ptr processor(new Processor(0));
    Ply_qfx_effect::Controller_ptr controller(new Controller(0));
    // A block size above the signed 32-bit maximum is limited first, so the conversion cannot turn
    // it negative.
    const auto frames =
        static_cast<std::int32_t>(std::min<std::uint32_t>(blockSize, std::numeric_limits<std::int32_t>::max()));
    // Connected while both pointers still own their objects; the move below empties them.
    Korvanta::Dsp::connectPair(*controller, *processor, sampleRate, frames);
    return std::make_unique<Ply_qfx_effect>(std::move(processor), std::move(controller), ids);
}

}  // namespace

// Returns null for an unknown kind, so the caller has to check the result.
std::unique_ptr<Ply_builtin_effect> createBuiltinEffect(std::int32_t kind, float sampleRate, std::uint32_t blockSize)
{
    // Replaced up front because the distortion and the wrapped pairs take the rate while they are
    // built, before setSampleRate() could reject it.
    if (!std::isfinite(sampleRate) || sampleRate <= 0.0f)
        sampleRate = Ply_builtin_effect::kDefaultSampleRate;
    // Runs on every call, ahead of the switch, so the registration precedes any pair built here.
    Korvanta::Dsp::registerValueClasses();
    std::unique_ptr<Ply_builtin_effect> effect;
    switch (kind) {
    case ENUM_BUILTIN_EFFECT_DISTORTION:
        effect = std::make_unique<Ply_distortion_effect>(sampleRate);
        break;
    case ENUM_BUILTIN_EFFECT_REVERB:
        effect = std::make_unique<Ply_reverb_effect>();
        break;
    case ENUM_BUILTIN_EFFECT_AMPSIM:
        effect = std::make_unique<Ply_ampsim_effect>();
        break;
    case ENUM_BUILTIN_EFFECT_QFX_EQ:
        effect = wrapPair<Korvanta::Dsp::EQQuadProcessor, Korvanta::Dsp::EQ4Controller>(sampleRate, blockSize,
                                                                                        Ply_qfx_effect::kEqualizerIds);
        break;
    case ENUM_BUILTIN_EFFECT_QFX_COMPRESSOR:
        effect = wrapPair<Korvanta::Dsp::CompProcessor, Korvanta::Dsp::CompController>(sampleRate, blockSize,
                                                                                       Ply_qfx_effect::kCompressorIds);
        break;
    case ENUM_BUILTIN_EFFECT_QFX_LIMITER:
        effect = wrapPair<Korvanta::Dsp::LimiterProcessor, Korvanta::Dsp::LimiterController>(
            sampleRate, blockSize, Ply_qfx_effect::kLimiterIds);
        break;
    default:
        return nullptr;
    }
    // The amp simulator was built at the default rate, and this only stores the new one; its
    // coefficients and tap delays follow with the next update().
    effect->setSampleRate(sampleRate);
    effect->setBlockSize(blockSize);
    return effect;
}
