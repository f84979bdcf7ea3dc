#!/usr/bin/python3
"""make_palette_font.py TABLE MUSIC OUT: writes the palette's symbol font
"QelPalette" to OUT.

Each code point of the palette's cell table (TABLE, the C++ source whose rows
end in a comment naming the command) and of the parts control's buttons gets
one glyph, composed here from symbols of the music font MUSIC (moved, scaled)
and from plain shapes drawn here, then fitted into one box so that every cell
of a popup has the same height. Needs Debian's python3-fonttools.
"""

import math
import os
import re
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

UPM = 1000
ASCENT, DESCENT = 800, -250
# Ink box every glyph is fitted into (font units), and its side bearing.
BOX_BOTTOM, BOX_TOP, BOX_WIDTH = -120, 720, 1500
BEARING = 60
# Glyphs are drawn this much larger than their outlines unless the box is
# too small for them.
MUSIC_SCALE = 1.5


# ---- components: each draws into a pen in its own units

class Music:
    """A symbol of the music font, moved by (dx, dy) font units, scaled."""

    def __init__(self, code, dx=0, dy=0, scale=1.0):
        self.code, self.dx, self.dy, self.scale = code, dx, dy, scale

    def draw(self, pen, ctx):
        name = ctx.cmap.get(self.code)
        if name is None:
            raise SystemExit("make_palette_font: the music font lacks U+%04X" % self.code)
        s = self.scale
        ctx.glyphs[name].draw(TransformPen(pen, (s, 0, 0, s, self.dx, self.dy)))


class Shape:
    """Closed polygons, points in font units."""

    def __init__(self, *polygons):
        self.polygons = polygons

    def draw(self, pen, ctx):
        for points in self.polygons:
            pen.moveTo(points[0])
            for p in points[1:]:
                pen.lineTo(p)
            pen.closePath()


def rect(x, y, w, h):
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


def bar(x0, y0, x1, y1, t):
    """A straight stroke of thickness t from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy) or 1
    ox, oy = -dy / n * t / 2, dx / n * t / 2
    return [(x0 + ox, y0 + oy), (x1 + ox, y1 + oy), (x1 - ox, y1 - oy), (x0 - ox, y0 - oy)]


def frame(x, y, w, h, t):
    return [rect(x, y, w, t), rect(x, y + h - t, w, t), rect(x, y, t, h), rect(x + w - t, y, t, h)]


def ring(cx, cy, r, t, steps=32):
    """An annulus as two polygons of opposite turn."""
    outer = [(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps))
             for i in range(steps)]
    inner = [(cx + (r - t) * math.cos(-2 * math.pi * i / steps), cy + (r - t) * math.sin(-2 * math.pi * i / steps))
             for i in range(steps)]
    return [outer, inner]


def arc(cx, cy, rx, ry, t, a0=0.15, a1=math.pi - 0.15, steps=24):
    """A thin crescent (slur or tie) over the centre."""
    top = [(cx + rx * math.cos(a0 + (a1 - a0) * i / steps), cy + ry * math.sin(a0 + (a1 - a0) * i / steps))
           for i in range(steps + 1)]
    low = [(cx + rx * math.cos(a1 - (a1 - a0) * i / steps), cy + (ry - t) * math.sin(a1 - (a1 - a0) * i / steps))
           for i in range(steps + 1)]
    return top + low


def row(*codes, gap=40, scale=1.0):
    """Music symbols side by side, each after the previous one's ink."""
    return ("row", codes, gap, scale)


def stack(upper, lower, dy=500):
    return [Music(upper, 0, dy / 2), Music(lower, 0, -dy / 2)]


ARROW = Shape([(0, 700), (0, 80), (170, 230), (290, -40), (390, 5), (270, 270), (480, 270)])
SPACE = []

# The glyph of each command of the table, by its four-character name.
RECIPES = {
    # selection arrow and text tools
    "escp": [ARROW],
    "ctbx": [Shape(*frame(0, 0, 620, 620, 45), rect(130, 470, 360, 70), rect(275, 90, 70, 400))],
    "clr1": [Shape(rect(0, 0, 620, 45)), Music(0xE551, 60, 150)],
    "creh": [Shape(*frame(0, 0, 560, 640, 45)), Music(0xE081, 150, 320)],
    "ccti": [Music(0xE873)],
    "cdti": [Music(0xE856)],
    # accidentals
    "cenh": row(0xE262, 0xE260),
    "cdsh": [Music(0xE263)], "cdfl": [Music(0xE264)], "cshp": [Music(0xE262)],
    "cflt": [Music(0xE260)], "cnat": [Music(0xE261)],
    "cqun": [Music(0xE272)], "cqdn": [Music(0xE273)], "cqus": [Music(0xE274)],
    "cqds": [Music(0xE275)], "cquf": [Music(0xE270)], "cqdf": [Music(0xE271)],
    # rests, tuplets, grace notes, noteheads
    "cr28": [Music(0xE4EA)], "cr64": [Music(0xE4E9)], "cr32": [Music(0xE4E8)], "cr16": [Music(0xE4E7)],
    "cr8": [Music(0xE4E6)], "cr4": [Music(0xE4E5)], "cr2": [Music(0xE4E4)], "cr1": [Music(0xE4E3)],
    "crD": [Music(0xE4E2)],
    "ct32": [Music(0xE883)],
    "otpd": row(0xE883, 0xE88A, 0xE882, gap=20),
    "cg4": [Music(0xE1D5, scale=0.7)], "cg8": [Music(0xE560)], "cg16": [Music(0xE1D9, scale=0.7)],
    "cg32": [Music(0xE1DB, scale=0.7)],
    "cstd": [Music(0xE0A4)], "ceks": [Music(0xE0A9)], "ctri": [Music(0xE0BE)], "cdmf": [Music(0xE0DB)],
    "cslh": [Music(0xE0CF)], "ccix": [Music(0xE0B3)], "crsn": [Music(0xE101)],
    "crss": [Music(0xE101), Shape(rect(290, 0, 30, 700))],
    "cght": row(0xE0F5, 0xE0A4, 0xE0F6, gap=10),
    # notes, dots, tie, cross-staff, beams, voices
    "cn28": [Music(0xE1DF)], "cn64": [Music(0xE1DD)], "cn32": [Music(0xE1DB)], "cn16": [Music(0xE1D9)],
    "cn8": [Music(0xE1D7)], "cn4": [Music(0xE1D5)], "cn2": [Music(0xE1D3)], "cn1": [Music(0xE1D2)],
    "cnD": [Music(0xE1D0)],
    # dots: a dotted quarter, so that the cell reads apart from the staccato's dot
    "cdt1": row(0xE1D5, 0xE1E7, gap=60), "cdt2": row(0xE1D5, 0xE1E7, 0xE1E7, gap=60),
    "ctit": [Shape(arc(300, 0, 300, 160, 45))],
    "tscs": [Music(0xE0A4, 0, 0), Shape(bar(330, 60, 330, 520, 50), [(200, 480), (460, 480), (330, 660)])],
    "cbtl": [Music(0xE0A4, 0, 0), Music(0xE0A4, 420, 0),
             Shape(rect(250, 0, 30, 640), rect(670, 0, 30, 640), rect(250, 560, 450, 90))],
    "usv1": [Shape(*ring(300, 300, 300, 50)), Music(0xE081, 170, 300, 0.8)],
    "usv2": [Shape(*ring(300, 300, 300, 50)), Music(0xE082, 160, 300, 0.8)],
    "usv3": [Shape(*ring(300, 300, 300, 50)), Music(0xE083, 160, 300, 0.8)],
    "usv4": [Shape(*ring(300, 300, 300, 50)), Music(0xE084, 155, 300, 0.8)],
    "uv12": [Shape(*ring(400, 300, 400, 50)), Music(0xE081, 140, 300, 0.8), Music(0xE082, 400, 300, 0.8)],
    # forte-piano expressions, slur, articulations
    "cafp": [Music(0xE534)], "cffp": row(0xE52F, 0xE520, gap=0), "cafz": [Music(0xE535)],
    "cffz": row(0xE52F, 0xE525, gap=0), "casf": [Music(0xE536)], "csff": row(0xE524, 0xE52F, gap=0),
    "csfz": [Music(0xE539)], "csFz": [Music(0xE53B)], "csfp": [Music(0xE537)],
    "csFp": row(0xE524, 0xE52F, 0xE520, gap=0),
    "cslu": [Shape(arc(400, 0, 400, 260, 50))],
    "adsh": [Music(0xE4A4)], "astc": [Music(0xE4A2)], "asst": [Music(0xE4A6)], "amzs": [Music(0xE4B2)],
    "aacc": [Music(0xE4A0)], "asta": [Music(0xE4B0)], "alga": [Music(0xE4B4)], "assa": [Music(0xE4A8)],
    "aAcc": [Music(0xE4AC)], "astA": [Music(0xE4AE)], "algA": [Music(0xE4BC)], "assA": [Music(0xE4AA)],
    # dynamics and hairpins
    "cy4p": [Music(0xE529)], "cy3p": [Music(0xE52A)], "ccrt": [Music(0xE53E)], "cdmt": [Music(0xE53F)],
    "cy3f": [Music(0xE530)], "cy4f": [Music(0xE531)], "cy2p": [Music(0xE52B)], "cy1p": [Music(0xE520)],
    "cymp": [Music(0xE52C)], "chcr": [Music(0xE53E)], "chdm": [Music(0xE53F)], "cymf": [Music(0xE52D)],
    "cy1f": [Music(0xE522)], "cy2f": [Music(0xE52F)],
    # arpeggios, pedal, glissando and portamento, tremolos, bowings, trills
    # arpeggios: a chord with the wavy line, plain or with its arrow
    "cpgo": [Music(0xE0A4, 0, 0), Music(0xE0A4, 0, 250), Music(0xE0A4, 0, 500), Music(0xE63C, -170, -150, 0.55)],
    "cpgu": [Music(0xE0A4, 0, 0), Music(0xE0A4, 0, 250), Music(0xE0A4, 0, 500), Music(0xE634, -230, -150, 0.52)],
    "cpgn": [Music(0xE0A4, 0, 0), Music(0xE0A4, 0, 250), Music(0xE0A4, 0, 500), Music(0xE635, -230, -130, 0.52)],
    # pedal: Ped. and its release
    "pddn": [Music(0xE650)], "pdup": [Music(0xE655)],
    "cgls": [Music(0xE0A4, 0, 0), Music(0xE0A4, 620, 500), Shape(bar(300, 130, 600, 470, 40))],
    "cpot": [Music(0xE0A4, 0, 500), Music(0xE0A4, 620, 0), Shape(bar(300, 470, 600, 130, 40))],
    "cts1": [Music(0xE220)], "cts2": [Music(0xE221)], "cts3": [Music(0xE222)],
    "xubw": [Music(0xE612)], "xdbw": [Music(0xE610)], "xcir": [Music(0xE614)],
    "xpls": [Shape(rect(0, 230, 460, 70), rect(195, 30, 70, 470))],
    "ctrn": [Music(0xE566)], "ctrs": [Music(0xE566), Music(0xE262, 480, 350, 0.6)],
    "ctra": [Music(0xE566), Music(0xE261, 480, 350, 0.6)], "ctrf": [Music(0xE566), Music(0xE260, 480, 350, 0.6)],
    "ctb1": [Music(0xE0A3, 0, 0), Music(0xE0A3, 560, 0), Shape(rect(120, 260, 560, 70))],
    "ctb2": [Music(0xE0A3, 0, 0), Music(0xE0A3, 560, 0), Shape(rect(120, 260, 560, 70), rect(120, 400, 560, 70))],
    "ctb3": [Music(0xE0A3, 0, 0), Music(0xE0A3, 560, 0),
             Shape(rect(120, 260, 560, 70), rect(120, 400, 560, 70), rect(120, 540, 560, 70))],
    # guitar techniques
    "uwbv": row(0xEAA4, 0xEAA4, 0xEAA4, gap=0), "uwdu": [Music(0xE5E0)], "uwbu": [Music(0xE5D2)],
    "uwbd": [Music(0xE5D8)], "uwud": [Music(0xE5DF)],
    "csup": [Shape(bar(0, 0, 600, 450, 50))], "csdn": [Shape(bar(0, 450, 600, 0, 50))],
    "xham": [Music(0xE0A4, 0, 0), Music(0xE0A4, 520, 250), Shape(arc(380, 300, 330, 200, 40))],
    "xpul": [Music(0xE0A4, 0, 250), Music(0xE0A4, 520, 0), Shape(arc(380, 300, 330, 200, 40))],
    "xtap": [Music(0xED16)],
    "cttn": [Music(0xE06D)],
    "gts0": [Music(0xE833)], "gts1": [Music(0xE834)], "gts2": [Music(0xE835)], "gts3": [Music(0xE836)],
    "gts4": [Music(0xE837)], "gts5": [Music(0xE838)], "gts6": [Music(0xE839)], "gts7": [Music(0xE83A)],
    "cplm": row(0xE520, 0xE521, gap=0), "clrn": [Shape(arc(300, 0, 300, 160, 45))],
    "cslp": [Music(0xE524)],
    "usbd": [Music(0xE5D2)], "uspb": [Music(0xE5D3)], "usrl": [Music(0xE5D9)], "usbh": [Music(0xE5D1)],
    "usbr": [Music(0xE5D5)], "uspr": [Music(0xE5D6)],
    "usvb": row(0xEAA4, 0xEAA4, gap=0), "uswv": row(0xEAA4, 0xEAA4, 0xEAA4, 0xEAA4, gap=0),
    "fng1": [Music(0xED11)], "fng2": [Music(0xED12)], "fng3": [Music(0xED13)], "fng4": [Music(0xED14)],
    "fng5": [Music(0xED15)], "fngT": [Music(0xED16)],
    "plkp": [Music(0xED17)], "plki": [Music(0xED19)], "plkm": [Music(0xED1A)], "plka": [Music(0xED1B)],
    "plkc": [Music(0xED1C)],
    # signatures, tempo, holds and expression marks
    "oksg": row(0xE262, 0xE262, gap=30), "otsg": stack(0xE084, 0xE084),
    "ctmp": [Music(0xE1D5), Shape(rect(330, 180, 300, 45), rect(330, 300, 300, 45))],
    "ctcr": [Music(0xE1D5), Shape(bar(330, 420, 650, 120, 45))],
    "ctca": [Music(0xE1D5), Shape(bar(330, 120, 650, 420, 45))],
    "ferm": [Music(0xE4C0)], "caes": [Music(0xE4D1)], "tenu": [Music(0xE4A4)], "brth": [Music(0xE4CE)],
    "cnrn": [Music(0xE523)], "cnrc": [Music(0xE53C)], "cncp": [Music(0xE53D)],
    # octave lines and clefs
    "c8va": [Music(0xE511)], "c8vb": [Music(0xE51C)], "c15a": [Music(0xE515)], "c15b": [Music(0xE51D)],
    "cftr": [Music(0xE050)], "cfbs": [Music(0xE062)], "cfal": [Music(0xE05C)], "cftn": [Music(0xE05C, 0, 250)],
    "cfta": [Music(0xE053)], "cftm": [Music(0xE054)], "cftb": [Music(0xE052)], "cfbb": [Music(0xE064)],
    "cfpc": [Music(0xE069)], "cfbk": [Music(0xE06A)],
    # codas, repeats, cuts and barlines
    # Fine: the final barline under the fermata that marks where the music ends
    "ctcd": [Music(0xE048)], "cfin": [Music(0xE032), Music(0xE4C0, -170, 860, 0.8)], "cdcf": [Music(0xE046)], "cdcc": row(0xE046, 0xE048),
    "cdsf": [Music(0xE045)], "cdsc": row(0xE045, 0xE048),
    "ccut": [Shape(rect(0, -100, 40, 800), rect(0, 620, 260, 45), rect(0, 35, 260, 45))],
    "ccnd": [Shape(rect(220, -100, 40, 800), rect(0, 620, 260, 45), rect(0, 35, 260, 45))],
    "cseg": [Music(0xE047)], "ccod": [Music(0xE048)], "cms1": [Music(0xE500)], "cms2": [Music(0xE501)],
    "crps": [Music(0xE040)], "crpe": [Music(0xE041)],
    "crpg": [Shape(rect(0, -60, 40, 760), rect(0, 660, 760, 40)), Music(0xE081, 110, 420, 0.8),
             Shape(rect(310, 300, 70, 70))],
    "cbar": [Music(0xE030)], "cdbr": [Music(0xE031)], "cfbr": [Music(0xE032)],
    # techniques
    "xsnp": [Music(0xE631)], "xrip": [Music(0xE5D1)], "xscp": [Music(0xE5D0)], "xdit": [Music(0xE5D5)],
    "xfll": [Music(0xE5D7)], "xshk": [Music(0xE56C)], "xsfl": [Music(0xE5D9)],
    "prsx": [ARROW],
}

# Code points of cells without a command: the spacer and the voices' label.
LABELS = {0x0020: SPACE, 0x0215: [Shape(bar(0, 620, 200, 0, 60), bar(400, 620, 200, 0, 60))]}
# The parts control's buttons: show (an eye's ring), delete (a cross),
# settings; and the mark of a chosen insertion gap (a wedge pointing right).
BUTTONS = {
    0xFF31: [Shape([(0, 0), (520, 300), (0, 600)])],
    0xFF28: [Shape(*ring(300, 300, 300, 60)), Shape(*ring(300, 300, 110, 110))],
    0xFF30: [Shape(bar(0, 0, 560, 560, 90), bar(0, 560, 560, 0, 90))],
    0xFF32: [Shape(rect(0, 60, 560, 80), rect(0, 260, 560, 80), rect(0, 460, 560, 80))],
}

ROW_PATTERN = re.compile(r"\{\s*(\d+),\s*(\d+),\s*0x([0-9A-Fa-f]+),\s*(\d+),\s*(\d+)\s*\},\s*//\s*(\w+)")


class Context:
    def __init__(self, music):
        self.cmap = music.getBestCmap()
        self.glyphs = music.getGlyphSet()


def expand(recipe, ctx):
    """The recipe as components; a row places its symbols by their ink."""
    if not (isinstance(recipe, tuple) and recipe[0] == "row"):
        return recipe
    _, codes, gap, scale = recipe
    parts, x = [], 0
    for code in codes:
        bounds = BoundsPen(ctx.glyphs)
        Music(code, 0, 0, scale).draw(bounds, ctx)
        if bounds.bounds is None:
            continue
        left, _, right, _ = bounds.bounds
        parts.append(Music(code, x - left, 0, scale))
        x += right - left + gap
    return parts


def glyph_of(components, ctx):
    """The charstring and advance of the components fitted into the box."""
    bounds = BoundsPen(ctx.glyphs)
    for c in components:
        c.draw(bounds, ctx)
    if bounds.bounds is None:
        return T2CharStringPen(300, None).getCharString(), 300
    x0, y0, x1, y1 = bounds.bounds
    w, h = x1 - x0, y1 - y0
    fit = min(MUSIC_SCALE, (BOX_TOP - BOX_BOTTOM) / h if h else MUSIC_SCALE, BOX_WIDTH / w if w else MUSIC_SCALE)
    dx = BEARING - x0 * fit
    dy = (BOX_BOTTOM + BOX_TOP) / 2 - (y0 + y1) / 2 * fit
    advance = round(w * fit + 2 * BEARING)
    pen = T2CharStringPen(advance, None)
    for c in components:
        c.draw(TransformPen(pen, (fit, 0, 0, fit, dx, dy)), ctx)
    return pen.getCharString(), advance


def main(argv):
    if len(argv) != 4:
        sys.stderr.write("usage: make_palette_font.py TABLE MUSIC OUT\n")
        return 2
    table_path, music_path, out_path = argv[1:]
    with open(table_path, encoding="utf-8") as table:
        rows = ROW_PATTERN.findall(table.read())
    if not rows:
        sys.stderr.write("make_palette_font: no rows in %s\n" % table_path)
        return 1
    wanted = {}
    for _, command, glyph, _, _, name in rows:
        code = int(glyph, 16)
        if int(command) == 1:
            if code not in LABELS:
                sys.stderr.write("make_palette_font: no label glyph for U+%04X\n" % code)
                return 1
            wanted.setdefault(code, LABELS[code])
        elif name not in RECIPES:
            sys.stderr.write("make_palette_font: no glyph for %s (U+%04X)\n" % (name, code))
            return 1
        else:
            wanted.setdefault(code, RECIPES[name])
    for code, recipe in BUTTONS.items():
        wanted.setdefault(code, recipe)

    ctx = Context(TTFont(music_path))
    order = [".notdef"] + ["u%04X" % code for code in sorted(wanted)]
    builder = FontBuilder(UPM, isTTF=False)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({code: "u%04X" % code for code in wanted})
    charstrings, metrics = {}, {}
    notdef = T2CharStringPen(500, None)
    Shape(*frame(50, 0, 400, 700, 50)).draw(notdef, ctx)
    charstrings[".notdef"], metrics[".notdef"] = notdef.getCharString(), (500, 50)
    for code in sorted(wanted):
        components = expand(wanted[code], ctx)
        charstring, advance = glyph_of(components, ctx)
        name = "u%04X" % code
        charstrings[name] = charstring
        metrics[name] = (advance, BEARING)
    notice = "Partly from the outlines of Bravura, (c) Steinberg Media Technologies GmbH, SIL Open Font License 1.1"
    builder.setupCFF("QelPalette-Regular", {"FullName": "QelPalette", "Notice": notice}, charstrings, {})
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
    builder.setupNameTable({"familyName": "QelPalette", "styleName": "Regular", "copyright": notice,
                            "licenseDescription": "SIL Open Font License 1.1"})
    # fsType 0: installable embedding, so a PDF may embed the font.
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, sTypoLineGap=0, usWinAscent=ASCENT,
                     usWinDescent=-DESCENT, sxHeight=400, sCapHeight=700,
                     fsType=0)
    builder.setupPost()
    part = out_path + ".part"
    builder.save(part)
    os.replace(part, out_path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
