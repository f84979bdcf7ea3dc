#pragma once
// Settings of one built-in insert effect: its kind ("Builtin effect") and a
// map from parameter id to value, kept in the track's "Plugin setting"
// packet as "Effect keys" and "Effect values". Values and pure functions; any
// thread.

#include "core/core_enum_codes.h"
#include "text/ustring.h"

#include <cstdint>
#include <map>

class Core_packet;

// "Builtin effect" codes.
inline constexpr std::int32_t kEffectNone = ENUM_BUILTIN_EFFECT_NONE;
inline constexpr std::int32_t kEffectDistortion = ENUM_BUILTIN_EFFECT_DISTORTION;
inline constexpr std::int32_t kEffectReverb = ENUM_BUILTIN_EFFECT_REVERB;
inline constexpr std::int32_t kEffectAmpSimulator = ENUM_BUILTIN_EFFECT_AMPSIM;
inline constexpr std::int32_t kEffectEqualizer = ENUM_BUILTIN_EFFECT_QFX_EQ;
inline constexpr std::int32_t kEffectCompressor = ENUM_BUILTIN_EFFECT_QFX_COMPRESSOR;
inline constexpr std::int32_t kEffectLimiter = ENUM_BUILTIN_EFFECT_QFX_LIMITER;

// Parameter ids; the equaliser band b (1..4) uses 210 + 10 b + k, k from
// kEqBandType to kEqBandOption.
inline constexpr std::uint32_t kParamReverbRatio = 100;
inline constexpr std::uint32_t kParamDistortionDrive = 104;
inline constexpr std::uint32_t kParamAmpsimModel = 110;
inline constexpr std::uint32_t kParamLimiterOn = 200;
inline constexpr std::uint32_t kParamLimiterThreshold = 201;
inline constexpr std::uint32_t kParamLimiterReduction = 202;
inline constexpr std::uint32_t kParamCompressorOn = 210;
inline constexpr std::uint32_t kParamEqOn = 220;
inline constexpr std::uint32_t kEqBandType = 1;
inline constexpr std::uint32_t kEqBandGain = 2;
inline constexpr std::uint32_t kEqBandQ = 3;
inline constexpr std::uint32_t kEqBandFreq = 4;
inline constexpr std::uint32_t kEqBandEnabled = 5;
inline constexpr std::uint32_t kEqBandOption = 6;
constexpr std::uint32_t eqBandParameter(std::uint32_t band, std::uint32_t field)
{
    return 210 + 10 * band + field;
}

// Short key ("rev", "qfx-eq" ...), translated display name and abbreviation of
// a kind; empty for kind 1 and unknown codes.
ustring effectKindKey(std::int32_t kind);
ustring effectDisplayName(std::int32_t kind);
ustring effectAbbreviation(std::int32_t kind);
// "reverb-ratio" ...; empty for ids without a parameter.
ustring effectParameterKey(std::uint32_t id);
// The kind a parameter id belongs to; kind 1 for ids outside every range.
std::int32_t effectKindOfParameter(std::uint32_t id);

class Score_effect_settings {
public:
    Score_effect_settings() = default;
    // The kind with its defaults.
    explicit Score_effect_settings(std::int32_t kind);

    std::int32_t kind() const { return m_kind; }
    void setKind(std::int32_t kind) { m_kind = kind; }
    const std::map<std::uint32_t, float>& parameters() const { return m_parameters; }

    // Stores the kind's defaults over the map; other entries stay.
    void setDefaultParameters();
    // 0 for an id without an entry.
    float getParameter(std::uint32_t id) const;
    // Ignored for an id of another kind.
    void setParameter(std::uint32_t id, float value);

    // "Builtin effect", "Effect keys" (ascending ids) and "Effect values".
    // A packet type without them, or a kind outside the enum table, is a
    // packet error (Core_packet_error).
    void writeProperties(Core_packet& packet) const;
    // An absent kind keeps the current one; missing values read as 0 and a
    // repeated id keeps its later value. The ids are not checked against the
    // kind.
    void readProperties(const Core_packet& packet);

    bool operator==(const Score_effect_settings&) const = default;

private:
    std::int32_t m_kind = kEffectNone;
    std::map<std::uint32_t, float> m_parameters;
};
