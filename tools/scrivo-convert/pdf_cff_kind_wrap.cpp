// cairo asks whether a CFF font is CID-keyed as it starts the font's
// subsets, and copies the font's whole CFF table to find out (half a
// megabyte for the music font). The converter, when it links cairo from its
// archive, takes those calls through here (the linker's --wrap, whose names
// these are): a face opened from a font file noted the answer when it was
// opened; any other font goes to cairo.
#include "platform/graphics/gfx_cff.h"

extern "C" int __real__cairo_cff_scaled_font_is_cid_cff(_cairo_scaled_font* font);

extern "C" int __wrap__cairo_cff_scaled_font_is_cid_cff(_cairo_scaled_font* font)
{
    const int noted = platform::gfx::notedCffCidKeyed(font);
    return noted < 0 ? __real__cairo_cff_scaled_font_is_cid_cff(font) : noted;
}
