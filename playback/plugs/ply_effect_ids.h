#pragma once
// Parameter ids of the built-in effects, as a track's effect settings store
// them (their keys and kinds are score_tools' effect table). Pure; any thread.

#include <cstdint>
#include <optional>

namespace ply_effect_id {

inline constexpr std::uint32_t kReverbRatio = 100;
inline constexpr std::uint32_t kReverbPredelay = 101;  // milliseconds
inline constexpr std::uint32_t kReverbFeedback = 102;
inline constexpr std::uint32_t kReverbDamping = 103;
inline constexpr std::uint32_t kDistortionDrive = 104;
inline constexpr std::uint32_t kDistortionOffset = 105;
inline constexpr std::uint32_t kDistortionPregain = 106;
inline constexpr std::uint32_t kDistortionFeedback = 107;
inline constexpr std::uint32_t kDistortionFeedbackGain = 108;
inline constexpr std::uint32_t kDistortionPostgain = 109;
inline constexpr std::uint32_t kAmpsimModel = 110;
inline constexpr std::uint32_t kAmpsimDrive = 111;
inline constexpr std::uint32_t kAmpsimLevel = 112;
inline constexpr std::uint32_t kAmpsimHighPassFrequency = 113;
inline constexpr std::uint32_t kAmpsimHighPassResonance = 114;
inline constexpr std::uint32_t kAmpsimBias = 115;
inline constexpr std::uint32_t kLimiterOn = 200;
inline constexpr std::uint32_t kLimiterThreshold = 201;
inline constexpr std::uint32_t kLimiterReduction = 202;  // a reading, not settable
inline constexpr std::uint32_t kCompressorOn = 210;  // to 217: compressor controller ids 0..7
inline constexpr std::uint32_t kEqOn = 220;  // bands at 221..226, 231..236, 241..246, 251..256

}  // namespace ply_effect_id

// The controller id an equaliser, compressor or limiter effect passes a
// parameter id on under; none for an id outside the 35 settable ones (202,
// 218, 227 among them). One table whichever of the three kinds asks.
std::optional<std::uint32_t> qfxControllerId(std::uint32_t id) noexcept;
