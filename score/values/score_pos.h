#pragma once
// A place in the score: a measure (by marker number) and an exact offset
// inside it, m_count / m_divis whole notes from the measure start, plus the
// number of the grace note standing before that offset.
//
// Offsets are not kept reduced: 1/4 and 2/8 are the same offset, and every
// comparison works by cross-multiplication. Archived in field order, each field
// 32 bits.

#include <cstdint>

// Marker 0: no position at all. Such a position is neither before nor after any.
inline constexpr std::uint32_t kNoMarker = 0;
// The point after the last measure.
inline constexpr std::uint32_t kEndMarker = 0xFFFFFFFFu;
// An offset count meaning the end of its measure, whatever its length; being
// the largest ordinary count, it sorts after every other offset of the measure.
inline constexpr std::uint32_t kMeasureEndCount = 0xFFFFFFFEu;
// The measure of the grace notes before the score's first beat (the lead-in
// of playback and layout), below every measure marker.
inline constexpr std::uint32_t kLeadInMarker = 99;
// The count (-1) of a layout frame's measure start, before every offset.
inline constexpr std::uint32_t kMeasureStartCount = 0xFFFFFFFFu;

struct Score_pos {
    std::uint32_t m_marker = kNoMarker;
    std::uint32_t m_count = 0;
    std::uint32_t m_divis = 1;
    // 0 for a regular position; n >= 1 for the n-th grace note before it.
    std::uint32_t m_grace_num = 0;

    constexpr Score_pos() = default;
    constexpr Score_pos(std::uint32_t marker, std::uint32_t count, std::uint32_t divis, std::uint32_t grace_num = 0)
        : m_marker(marker), m_count(count), m_divis(divis), m_grace_num(grace_num)
    {}

    // Becomes the earlier of the two; becomes other when either has no marker.
    void keepEarlier(const Score_pos& other);
};

// The order of every map keyed by position: by marker, then by offset, and at
// one offset grace 1, grace 2, ... before the regular position. False whenever
// either marker is 0.
bool operator<(const Score_pos& a, const Score_pos& b);
bool operator>(const Score_pos& a, const Score_pos& b);

// Equality as the queries test it (there is deliberately no operator==): both
// markers non-zero and equal, equal offsets, equal grace numbers.
bool positionsEqual(const Score_pos& a, const Score_pos& b);
// At or before (equal positions included); false whenever either marker is 0.
bool positionAtOrBefore(const Score_pos& a, const Score_pos& b);

// A place between two positions, as the time maps and the layout record it.
struct TPosition_tween {
    Score_pos m_pos1;
    Score_pos m_pos2;
    // The fraction of the way from m_pos1 to m_pos2.
    float m_tween = 0.0f;
};
