#pragma once
// Builds a built-in effect by its kind number, as a track slot's effect
// settings name it (2 distortion, 3 reverb, 4 amp simulator, 5 equaliser,
// 6 compressor, 7 limiter). The effects host calls it on its own thread; the
// caller then fills the base fields, sets the stored parameters and calls
// update().

#include "playback/plugs/ply_builtin_effect.h"

#include <cstdint>
#include <memory>

// None for a kind outside 2..7. A sample rate that is not a finite number
// above 0 gives the default rate. The equaliser, compressor and limiter get
// their processor and controller wired for two channels of blocks up to
// blockSize frames; every kind gets setBlockSize(blockSize). Registers the
// value classes the controllers' parameter descriptions look up.
std::unique_ptr<Ply_builtin_effect> createBuiltinEffect(std::int32_t kind, float sampleRate, std::uint32_t blockSize);
