#pragma once
// The settings of a "Layout control" packet as Score_layout keeps them: per
// property its member, the value a reset stores, and the value a packet
// without the property gives (or none: the member keeps its value). Rows in
// the order readLayoutControl reads them. Internal to score_layout.

#include "score/layout/score_layout.h"

#include <cstdint>
#include <span>

enum class Layout_setting_kind { Text, Bool, Float, UInt32, Enum };

struct Layout_setting {
    std::int32_t property = 0;
    Layout_setting_kind kind = Layout_setting_kind::Float;
    // The one member the kind names; the text row has none (the layout name).
    bool Score_layout::*flag = nullptr;
    float Score_layout::*number = nullptr;
    std::uint32_t Score_layout::*code = nullptr;
    double reset_value = 0.0;
    // False: a packet without the property leaves the member alone.
    bool has_read_default = true;
    double read_default = 0.0;
};

std::span<const Layout_setting> layoutControlSettings();
