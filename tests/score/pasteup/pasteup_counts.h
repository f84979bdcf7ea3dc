#pragma once

#include <cstdint>

namespace pasteup_test {

// Counts per whole note and per measure: one count is a quarter.
inline constexpr std::uint32_t kLcm = 4;

}  // namespace pasteup_test
