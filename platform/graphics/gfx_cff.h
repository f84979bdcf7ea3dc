#pragma once
// Whether a CFF font program is CID-keyed, read from its first bytes: the
// header, the Name INDEX and the first Top DICT, which names the ROS
// operator (12 30) in a CID-keyed font. A typeface opened from a font file
// notes the answer on its cairo face, so that the PDF writer need not copy
// the whole table to find out.

#include <cstddef>
#include <optional>

struct _cairo_scaled_font;

namespace platform::gfx {

// The answer for a table's first size bytes; none for anything but a
// version 1.0 table that reads whole and plainly there (a short prefix, an
// index past it, a dictionary operator without operands): its reader decides.
std::optional<bool> cffIsCidKeyed(const unsigned char* data, std::size_t size);

// What the scaled font's face noted: 1 CID-keyed, 0 not, -1 nothing noted
// (a face matched through fontconfig, a font without a CFF table).
int notedCffCidKeyed(_cairo_scaled_font* font);

}  // namespace platform::gfx
