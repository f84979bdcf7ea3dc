#pragma once
// The standard paper sizes of the page set-up: a size and an orientation to
// a page width and height in points, and back. Any thread.

#include <cstdint>

// Page-size ids.
inline constexpr std::int32_t kPageSizeCustom = 1;
inline constexpr std::int32_t kPageSizeA4 = 2;
inline constexpr std::int32_t kPageSizeA3 = 3;
inline constexpr std::int32_t kPageSizeLetter = 4;
inline constexpr std::int32_t kPageSizeLegal = 5;
inline constexpr std::int32_t kPageSizeTabloid = 6;

// Orientation codes; kPageNotStandard when no standard size was recognised.
inline constexpr std::int32_t kPageNotStandard = 1;
inline constexpr std::int32_t kPagePortrait = 2;
inline constexpr std::int32_t kPageLandscape = 3;

// The size in points, portrait for kPagePortrait and landscape for any other
// orientation. An id without a standard size leaves both outputs alone.
void pageSizeInPoints(std::int32_t id, std::int32_t orientation, float& width, float& height);

// The first standard size, in table order (A4, A3, Letter, Legal, Tabloid),
// within 1.5 points in both directions upright or turned; (1, 1) when none.
void matchPageSize(float width, float height, std::int32_t& id, std::int32_t& orientation);
