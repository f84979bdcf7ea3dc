#!/usr/bin/python3
"""make_sidebar_font.py MUSIC OUT: writes the chord library's accidental font
"QelSidebar" to OUT: "@" is the flat and "#" the sharp of the music font
MUSIC, fitted into the same box as the palette font's glyphs. Needs Debian's
python3-fonttools.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from fontTools.fontBuilder import FontBuilder  # noqa: E402
from fontTools.pens.t2CharStringPen import T2CharStringPen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

import make_palette_font as palette  # noqa: E402

# Character -> music-font symbol (flat, sharp).
GLYPHS = {ord("@"): 0xE260, ord("#"): 0xE262}


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: make_sidebar_font.py MUSIC OUT\n")
        return 2
    music_path, out_path = argv[1:]
    ctx = palette.Context(TTFont(music_path))
    order = [".notdef"] + ["u%04X" % code for code in sorted(GLYPHS)]
    builder = FontBuilder(palette.UPM, isTTF=False)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({code: "u%04X" % code for code in GLYPHS})
    charstrings, metrics = {}, {}
    notdef = T2CharStringPen(500, None)
    charstrings[".notdef"], metrics[".notdef"] = notdef.getCharString(), (500, 0)
    for code, symbol in sorted(GLYPHS.items()):
        charstring, advance = palette.glyph_of([palette.Music(symbol)], ctx)
        charstrings["u%04X" % code] = charstring
        metrics["u%04X" % code] = (advance, palette.BEARING)
    notice = "From the outlines of Bravura, (c) Steinberg Media Technologies GmbH, SIL Open Font License 1.1"
    builder.setupCFF("QelSidebar-Regular", {"FullName": "QelSidebar", "Notice": notice}, charstrings, {})
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=palette.ASCENT, descent=palette.DESCENT)
    builder.setupNameTable({"familyName": "QelSidebar", "styleName": "Regular", "copyright": notice,
                            "licenseDescription": "SIL Open Font License 1.1"})
    # fsType 0: installable embedding, so a PDF may embed the font.
    builder.setupOS2(sTypoAscender=palette.ASCENT, sTypoDescender=palette.DESCENT, sTypoLineGap=0,
                     usWinAscent=palette.ASCENT, usWinDescent=-palette.DESCENT, sxHeight=400, sCapHeight=700,
                     fsType=0)
    builder.setupPost()
    part = out_path + ".part"
    builder.save(part)
    os.replace(part, out_path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
