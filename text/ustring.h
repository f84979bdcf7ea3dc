#pragma once
// The program's wide text: UTF-16 code units. Lengths, cuts and buffer sizes
// everywhere count units, so surrogate pairs count as two.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using ustring = std::u16string;
using ustring_view = std::u16string_view;

// A growable list of raw 16-bit units, for the conversions that work on units
// rather than on a string (and the canvas's text operations).
using unit_vector = std::vector<std::uint16_t>;
