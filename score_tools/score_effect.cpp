/*
 * Describes the built-in effects through two tables, one of kinds here and one of parameters from
 * effectParameterRows, and moves an effect's settings to and from a packet. Lookups scan a table
 * for a code and fall back to an empty string or kEffectNone when no row matches. The settings
 * object uses the parameter table to fill in defaults and to filter single changes, while reading
 * a packet replaces its whole map unfiltered.
 */
#include "score_tools/score_effect.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score_tools/score_effect_table.h"
#include "util/util_localization.h"

#include <vector>

namespace {

constexpr const char* kEffectSourceFile = "score_effect.cpp";

struct Effect_kind_row {
    std::int32_t m_kind;
    const char16_t* m_key;
    const char16_t* m_display_name;  // with the context prefix translate takes off
    const char16_t* m_abbreviation;
};

// A kind needs a row here to have a key, a name and an abbreviation; kEffectNone has none, so its
// lookups give empty strings.
constexpr Effect_kind_row kKinds[] = {
    {kEffectDistortion, u"dist", u"[name]iPad Distortion", u"[abbr]Dist"},
    {kEffectReverb, u"rev", u"[name]Reverb", u"[abbr]Reverb"},
    {kEffectAmpSimulator, u"ampsim", u"[name]Amp Simulator", u"[abbr]Amp Sim"},
    {kEffectEqualizer, u"qfx-eq", u"[name]EQ", u"[abbr]EQ"},
    {kEffectCompressor, u"qfx-comp", u"[name]Compressor", u"[abbr]Comp"},
    {kEffectLimiter, u"qfx-lim", u"[name]Limiter", u"[abbr]Limiter"},
};

const Effect_kind_row* kindRow(std::int32_t kind)
{
    for (const Effect_kind_row& row : kKinds) {
        if (row.m_kind == kind)
            return &row;
    }
    return nullptr;
}

const Effect_parameter_row* parameterRow(std::uint32_t id)
{
    for (const Effect_parameter_row& row : effectParameterRows()) {
        if (row.m_id == id)
            return &row;
    }
    return nullptr;
}

}  // namespace

ustring effectKindKey(std::int32_t kind)
{
    const Effect_kind_row* row = kindRow(kind);
    return row ? ustring(row->m_key) : ustring();
}

ustring effectDisplayName(std::int32_t kind)
{
    const Effect_kind_row* row = kindRow(kind);
    return row ? translate(row->m_display_name, kEffectSourceFile) : ustring();
}

ustring effectAbbreviation(std::int32_t kind)
{
    const Effect_kind_row* row = kindRow(kind);
    return row ? translate(row->m_abbreviation, kEffectSourceFile) : ustring();
}

ustring effectParameterKey(std::uint32_t id)
{
    const Effect_parameter_row* row = parameterRow(id);
    return row ? ustring(row->m_key) : ustring();
}

std::int32_t effectKindOfParameter(std::uint32_t id)
{
    const Effect_parameter_row* row = parameterRow(id);
    return row ? row->m_kind : kEffectNone;
}

// m_kind has to be set before the defaults are stored, since they are picked by it.
Score_effect_settings::Score_effect_settings(std::int32_t kind) : m_kind(kind)
{
    setDefaultParameters();
}

void Score_effect_settings::setDefaultParameters()
{
    for (const Effect_parameter_row& row : effectParameterRows()) {
        // A parameter without a default gets no entry, so getParameter reports 0 for it until it
        // is set and it isn't written to the packet.
        if (row.m_kind == m_kind && row.m_has_default)
            m_parameters[row.m_id] = row.m_default;
    }
}

float Score_effect_settings::getParameter(std::uint32_t id) const
{
    const auto found = m_parameters.find(id);
    return found == m_parameters.end() ? 0.0f : found->second;
}

void Score_effect_settings::setParameter(std::uint32_t id, float value)
{
    if (effectKindOfParameter(id) == m_kind)
        m_parameters[id] = value;
}

void Score_effect_settings::writeProperties(Core_packet& packet) const
{
    // The range is tested before the cast to 16 bits; otherwise kind 65537 would wrap to 1 and be
    // checked as a different kind.
    const bool inTable =
        m_kind > 0 && m_kind <= 0xFFFF && isEnumCodeValid(PROP_BUILTIN_EFFECT, static_cast<std::uint16_t>(m_kind));
    if (!inTable)
        packet.checkStatus(kPacketBadRepresentation, PROP_BUILTIN_EFFECT);
    std::vector<std::uint32_t> keys;
    std::vector<float> values;
    // One loop fills both lists, so a key and its value share an index, and the map's order makes
    // the ids ascending.
    for (const auto& [id, value] : m_parameters) {
        keys.push_back(id);
        values.push_back(value);
    }
    // Written into a copy: a packet error leaves the packet as it was.
    Core_packet updated(packet);
    updated.checkStatus(updated.setEnumCode(PROP_BUILTIN_EFFECT, static_cast<std::uint16_t>(m_kind)),
                        PROP_BUILTIN_EFFECT);
    updated.checkStatus(updated.setUInt32Vector(PROP_EFFECT_KEYS, keys), PROP_EFFECT_KEYS);
    updated.checkStatus(updated.setFloatVector(PROP_EFFECT_VALUES, values), PROP_EFFECT_VALUES);
    // Reached only when all three properties were accepted, so the caller's packet never holds
    // keys without their values.
    packet = std::move(updated);
}

void Score_effect_settings::readProperties(const Core_packet& packet)
{
    std::uint16_t kind = 0;
    // The kind is taken over only on kPacketOk, because other statuses that don't throw leave the
    // local 0, which is no stored kind.
    if (packet.checkStatus(packet.getEnumCode(PROP_BUILTIN_EFFECT, kind), PROP_BUILTIN_EFFECT) == kPacketOk)
        m_kind = kind;
    std::vector<std::uint32_t> keys;
    packet.checkStatus(packet.getUInt32Vector(PROP_EFFECT_KEYS, keys), PROP_EFFECT_KEYS);
    std::vector<float> values;
    packet.checkStatus(packet.getFloatVector(PROP_EFFECT_VALUES, values), PROP_EFFECT_VALUES);
    // Makes the lists equally long for the loop below: three keys with two values give the last
    // key 0, and values beyond the keys are dropped.
    values.resize(keys.size(), 0.0f);
    // Cleared only after the packet reads, so an error thrown by them leaves the old parameters in
    // place.
    m_parameters.clear();
    for (std::size_t i = 0; i < keys.size(); ++i)
        m_parameters[keys[i]] = values[i];
}
