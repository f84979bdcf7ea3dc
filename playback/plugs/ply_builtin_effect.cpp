/*
 * Keeps non-finite parameter values from the derived effects and replaces the stored sample rate
 * only with a finite one above 0.
 */
#include "playback/plugs/ply_builtin_effect.h"

#include <cmath>

Ply_builtin_effect::~Ply_builtin_effect() = default;

void Ply_builtin_effect::setParameter(std::uint32_t id, float value) noexcept
{
    if (std::isfinite(value))
        applyParameter(id, value);
}

void Ply_builtin_effect::setBlockSize(std::uint32_t) {}

void Ply_builtin_effect::setSampleRate(float rate) noexcept
{
    if (std::isfinite(rate) && rate > 0.0f)
        m_sample_rate = rate;
}
