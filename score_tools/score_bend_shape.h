#pragma once
// The shape a new string bend starts with, by bend type (0 bend .. 12
// whammy-bar vibrato).

#include <cstdint>
#include <vector>

// Fills segment codes, heights (quarter tones) and times (whole notes from
// the note's start) for a note of duration m whole notes; release, bend
// hold and unknown types leave the lists empty.
void initialBendShape(std::uint32_t type, double m, std::vector<std::uint8_t>& segments,
                      std::vector<std::int8_t>& heights, std::vector<double>& times);
