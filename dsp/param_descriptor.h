#pragma once
// Parameter descriptions: the public record hosts read, the descriptor that
// adds texts, formatter and interpolator, and the shared per-class list.

#include "framework/threads/lists.h"

#include <cstdint>

namespace Core {
class Formatter;
class Interpolator;
}  // namespace Core

namespace Korvanta::Dsp {

inline constexpr std::uint32_t kParamReadOnly = 0x01;
inline constexpr std::uint32_t kParamSettable = 0x02;
inline constexpr std::uint32_t kParamList = 0x04;
inline constexpr std::uint32_t kParamPower = 0x08;
inline constexpr std::uint32_t kParamBandGain = 0x10;
inline constexpr std::uint32_t kParamShortName = 0x20;
inline constexpr std::uint32_t kParamOwnsFormatter = 0x10000;  // internal, never reported

struct ParamInfo {
    std::int32_t id = 0;
    const char* key = nullptr;
    const char* name = nullptr;
    std::uint32_t flags = 0;
    std::int32_t steps = 0;  // 0 continuous, 2 switch, n list of n entries
    float defaultValue = 0.0f;
    std::uint32_t size = sizeof(ParamInfo);  // as the record's owner declares it
    const char* shortName = nullptr;  // only under kParamShortName
};

inline constexpr std::int32_t kParamTextSize = 32;

// A parameter value cut toward zero, limited to the int32 range (NaN gives
// 0): hosts may pass any float.
inline std::int32_t truncateToInt32(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

class ParamDescriptor : public ParamInfo {
public:
    ParamDescriptor();
    ~ParamDescriptor();
    ParamDescriptor(const ParamDescriptor&) = delete;
    ParamDescriptor& operator=(const ParamDescriptor&) = delete;

    // Copies at most 31 characters of each text; none gives an empty text.
    void setTexts(const char* keyText, const char* nameText, const char* shortText);

    Core::Formatter* formatter = nullptr;  // owned only under kParamOwnsFormatter
    Core::Interpolator* interpolator = nullptr;  // owned

    // The one descriptor lookups answer with when nothing matches.
    static const ParamDescriptor& empty();

private:
    char m_key[kParamTextSize] = {};
    char m_name[kParamTextSize] = {};
    char m_shortName[kParamTextSize] = {};
};

// One row of a class's parameter table. steps 0 is continuous (interpolator
// by name, a linear one when the name gives none); a row with list texts is a
// list of steps entries; any other row is a switch without interpolator.
struct ParamRow {
    std::int32_t id;
    const char* key;
    const char* name;
    const char* shortName;
    std::uint32_t flags;
    std::int32_t steps;
    float defaultValue;
    const char* formatter = nullptr;
    const char* interpolator = nullptr;
    float min = 0.0f;
    float max = 1.0f;
    float middle = 0.0f;
    const char* const* listTexts = nullptr;
};

// Built once per controller class (the classes keep theirs in a function
// static), read-only afterwards, so any thread may read it.
class DescriptorList {
public:
    // Registers the value classes first: formatters and interpolators are
    // found by name.
    DescriptorList(const ParamRow* rows, std::int32_t count);
    ~DescriptorList();
    DescriptorList(const DescriptorList&) = delete;
    DescriptorList& operator=(const DescriptorList&) = delete;

    std::int32_t count() const { return m_items.count(); }
    bool isSparse() const { return m_sparse; }
    // The descriptor at a position; the empty one out of range.
    const ParamDescriptor& at(std::int32_t position) const;
    const ParamDescriptor& find(std::int32_t id) const;
    // Position of the parameter, -1 when absent.
    std::int32_t indexOfId(std::int32_t id) const;

private:
    Core::Vector<ParamDescriptor*> m_items;
    bool m_sparse = false;
};

}  // namespace Korvanta::Dsp
