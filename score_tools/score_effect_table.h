#pragma once
// The built-in effects' parameter table, for score_effect.cpp.

#include <cstddef>
#include <cstdint>
#include <span>

struct Effect_parameter_row {
    std::uint32_t m_id;
    const char16_t* m_key;
    std::int32_t m_kind;
    bool m_has_default;  // setDefaultParameters makes no entry otherwise
    float m_default;
};

// Ascending by id.
std::span<const Effect_parameter_row> effectParameterRows();
