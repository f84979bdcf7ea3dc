// The notation palette's table: one row per cell of its popups, tier 12
// giving the glyph and order key of the techniques.
#include "ui-guis/palettes/ui_palette_table.h"

namespace {

constexpr UI_palette_row kRows[] = {
    {1, 6, 0x0041, 4, 0},  // escp
    {1, 495, 0x0054, 0, 0},  // ctbx
    {1, 486, 0x0053, 2, 0},  // clr1
    {1, 496, 0x0052, 2, 0},  // creh
    {1, 482, 0x0051, 0, 0},  // ccti
    {1, 485, 0x004A, 0, 0},  // cdti
    {2, 308, 0x0055, 4, 0},  // cenh
    {2, 393, 0x0026, 0, 0},  // cdsh
    {2, 391, 0x0025, 4, 0},  // cdfl
    {2, 392, 0x0023, 0, 0},  // cshp
    {2, 390, 0x0040, 0, 0},  // cflt
    {2, 389, 0x0024, 4, 0},  // cnat
    {2, 394, 0x2018, 0, 0},  // cqun
    {2, 395, 0x2019, 0, 0},  // cqdn
    {2, 398, 0x201C, 0, 0},  // cqus
    {2, 399, 0x201D, 0, 0},  // cqds
    {2, 396, 0x2022, 0, 0},  // cquf
    {2, 397, 0x2013, 0, 0},  // cqdf
    {3, 430, 0x02C6, 2, 0},  // cr28
    {3, 429, 0x2020, 1, 0},  // cr64
    {3, 428, 0x0067, 1, 0},  // cr32
    {3, 427, 0x0066, 2, 0},  // cr16
    {3, 426, 0x0065, 3, 0},  // cr8
    {3, 425, 0x0064, 0, 0},  // cr4
    {3, 424, 0x0063, 0, 0},  // cr2
    {3, 423, 0x0062, 0, 0},  // cr1
    {3, 422, 0x0192, 8, 0},  // crD
    {3, 444, 0x00A9, 0, 0},  // ct32
    {3, 266, 0x00AA, 10, 0},  // otpd
    {3, 431, 0x2030, 0, 0},  // cg4
    {3, 432, 0x0160, 0, 0},  // cg8
    {3, 433, 0x2039, 0, 0},  // cg16
    {3, 434, 0x0152, 4, 0},  // cg32
    {3, 461, 0x00A1, 0, 0},  // cstd
    {3, 462, 0x00A2, 0, 0},  // ceks
    {3, 463, 0x00A3, 0, 0},  // ctri
    {3, 466, 0x00A4, 0, 0},  // cdmf
    {3, 464, 0x00A5, 0, 0},  // cslh
    {3, 465, 0x00A6, 4, 0},  // ccix
    {3, 468, 0x00A7, 0, 0},  // crsn
    {3, 467, 0x00A8, 4, 0},  // crss
    {3, 470, 0xFC00, 0, 0},  // cght
    {3, 420, 0x2021, 0, 1},  // cn28
    {3, 419, 0x2026, 0, 1},  // cn64
    {3, 418, 0x0047, 0, 1},  // cn32
    {3, 417, 0x0046, 0, 1},  // cn16
    {3, 416, 0x0045, 0, 1},  // cn8
    {3, 415, 0x0044, 0, 1},  // cn4
    {3, 414, 0x0043, 2, 1},  // cn2
    {3, 413, 0x0042, 0, 1},  // cn1
    {3, 412, 0x201A, 4, 1},  // cnD
    {3, 437, 0x0069, 0, 1},  // cdt1
    {3, 438, 0x006A, 8, 1},  // cdt2
    {3, 307, 0x00AB, 4, 1},  // ctit
    {3, 29, 0xF8FF, 0, 1},  // tscs
    {3, 460, 0x00AE, 6, 1},  // cbtl
    {3, 1, 0x0215, 1, 1},  // none
    {3, 78, 0x0210, 2, 1},  // usv1
    {3, 79, 0x0211, 2, 1},  // usv2
    {3, 80, 0x0213, 2, 1},  // usv3
    {3, 81, 0x0214, 2, 1},  // usv4
    {3, 82, 0x0212, 0, 1},  // uv12
    {4, 1, 0x0020, 4, 0},  // none
    {4, 707, 0x00DE, 0, 0},  // cafp
    {4, 708, 0xFCE4, 0, 0},  // cffp
    {4, 709, 0x00DF, 0, 0},  // cafz
    {4, 710, 0xFCE2, 0, 0},  // cffz
    {4, 711, 0x00DD, 0, 0},  // casf
    {4, 712, 0xFCE5, 0, 0},  // csff
    {4, 713, 0x00E0, 0, 0},  // csfz
    {4, 714, 0x00E1, 0, 0},  // csFz
    {4, 715, 0x00DC, 0, 0},  // csfp
    {4, 716, 0xFCE3, 0, 0},  // csFp
    {4, 498, 0x00AC, 4, 1},  // cslu
    {4, 528, 0x0100, 0, 1},  // adsh
    {4, 529, 0x0102, 0, 1},  // astc
    {4, 530, 0x0103, 0, 1},  // asst
    {4, 531, 0x0107, 4, 1},  // amzs
    {4, 532, 0x0101, 0, 1},  // aacc
    {4, 534, 0x0109, 0, 1},  // asta
    {4, 533, 0x010D, 0, 1},  // alga
    {4, 535, 0x010B, 4, 1},  // assa
    {4, 536, 0x0105, 0, 1},  // aAcc
    {4, 538, 0x010F, 0, 1},  // astA
    {4, 537, 0x0113, 0, 1},  // algA
    {4, 539, 0x0111, 0, 1},  // assA
    {5, 520, 0x00D1, 0, 0},  // cy4p
    {5, 519, 0x00D2, 4, 0},  // cy3p
    {5, 501, 0x003A, 0, 0},  // ccrt
    {5, 502, 0x003B, 4, 0},  // cdmt
    {5, 525, 0x00D9, 0, 0},  // cy3f
    {5, 526, 0x00DA, 0, 0},  // cy4f
    {5, 518, 0x00D3, 0, 1},  // cy2p
    {5, 517, 0x00D4, 0, 1},  // cy1p
    {5, 516, 0x00D5, 4, 1},  // cymp
    {5, 499, 0x003C, 0, 1},  // chcr
    {5, 500, 0x003E, 4, 1},  // chdm
    {5, 522, 0x00D6, 0, 1},  // cymf
    {5, 523, 0x00D7, 0, 1},  // cy1f
    {5, 524, 0x00D8, 0, 1},  // cy2f
    {6, 1, 0x0020, 1, 0},  // none
    {6, 451, 0x00E4, 0, 0},  // cpgo
    {6, 452, 0x00E5, 0, 0},  // cpgu
    {6, 453, 0x00E6, 7, 0},  // cpgn
    {6, 578, 0x00E8, 0, 0},  // pddn
    {6, 579, 0x00E9, 5, 0},  // pdup
    {6, 514, 0x002F, 0, 0},  // cgls
    {6, 515, 0x2044, 5, 0},  // cpot
    {6, 454, 0x00B6, 0, 0},  // cts1
    {6, 455, 0x00B7, 0, 0},  // cts2
    {6, 456, 0x00B8, 0, 0},  // cts3
    {6, 1, 0x0020, 3, 1},  // none
    {6, 582, 0x00BD, 0, 1},  // xubw
    {6, 581, 0x00BE, 4, 1},  // xdbw
    {6, 564, 0x00EB, 0, 1},  // xcir
    {6, 566, 0x00EC, 8, 1},  // xpls
    {6, 555, 0x00B1, 0, 1},  // ctrn
    {6, 557, 0x00B2, 0, 1},  // ctrs
    {6, 556, 0x00B3, 0, 1},  // ctra
    {6, 558, 0x00B4, 8, 1},  // ctrf
    {6, 457, 0x00B9, 0, 1},  // ctb1
    {6, 458, 0x00BA, 0, 1},  // ctb2
    {6, 459, 0x00BB, 0, 1},  // ctb3
    {8, 763, 0x0061, 0, 0},  // uwbv
    {8, 762, 0x006B, 0, 0},  // uwdu
    {8, 759, 0x006D, 0, 0},  // uwbu
    {8, 760, 0x006E, 0, 0},  // uwbd
    {8, 761, 0x006C, 5, 0},  // uwud
    {8, 731, 0x0057, 0, 0},  // csup
    {8, 732, 0x0058, 5, 0},  // csdn
    {8, 583, 0xFB01, 0, 0},  // xham
    {8, 584, 0xFB02, 0, 0},  // xpul
    {8, 585, 0x0141, 4, 0},  // xtap
    {8, 331, 0xFB03, 4, 0},  // cttn
    {8, 598, 0xFF20, 0, 0},  // gts0
    {8, 599, 0xFF21, 0, 0},  // gts1
    {8, 600, 0xFF22, 0, 0},  // gts2
    {8, 601, 0xFF23, 0, 0},  // gts3
    {8, 602, 0xFF24, 0, 0},  // gts4
    {8, 603, 0xFF25, 0, 0},  // gts5
    {8, 604, 0xFF26, 0, 0},  // gts6
    {8, 605, 0xFF27, 0, 0},  // gts7
    {8, 733, 0x0050, 0, 1},  // cplm
    {8, 734, 0x004C, 0, 1},  // clrn
    {8, 735, 0x0073, 4, 1},  // cslp
    {8, 747, 0x0059, 0, 1},  // usbd
    {8, 748, 0x005A, 0, 1},  // uspb
    {8, 749, 0x005C, 0, 1},  // usrl
    {8, 750, 0x005B, 0, 1},  // usbh
    {8, 751, 0x005D, 0, 1},  // usbr
    {8, 752, 0x005E, 4, 1},  // uspr
    {8, 757, 0x005F, 0, 1},  // usvb
    {8, 758, 0x0060, 4, 1},  // uswv
    {8, 592, 0xFF01, 0, 1},  // fng1
    {8, 593, 0xFF02, 0, 1},  // fng2
    {8, 594, 0xFF03, 0, 1},  // fng3
    {8, 595, 0xFF04, 0, 1},  // fng4
    {8, 596, 0xFF05, 0, 1},  // fng5
    {8, 597, 0xFF06, 4, 1},  // fngT
    {8, 587, 0xFF11, 0, 1},  // plkp
    {8, 588, 0xFF12, 0, 1},  // plki
    {8, 589, 0xFF13, 0, 1},  // plkm
    {8, 590, 0xFF14, 0, 1},  // plka
    {8, 591, 0xFF15, 0, 1},  // plkc
    {9, 252, 0x004B, 4, 0},  // oksg
    {9, 251, 0x004D, 4, 0},  // otsg
    {9, 376, 0x003D, 4, 0},  // ctmp
    {9, 378, 0x02DD, 2, 0},  // ctcr
    {9, 377, 0x02DE, 2, 0},  // ctca
    {9, 559, 0x02DC, 0, 0},  // ferm
    {9, 560, 0x0161, 0, 0},  // caes
    {9, 561, 0x0153, 0, 0},  // tenu
    {9, 562, 0x203A, 4, 0},  // brth
    {9, 704, 0x002A, 0, 0},  // cnrn
    {9, 706, 0x002B, 0, 0},  // cnrc
    {9, 705, 0x002C, 0, 0},  // cncp
    {10, 1, 0x0020, 4, 0},  // none
    {10, 503, 0x0201, 0, 0},  // c8va
    {10, 504, 0x0202, 0, 0},  // c8vb
    {10, 505, 0x0203, 0, 0},  // c15a
    {10, 506, 0x0204, 0, 0},  // c15b
    {10, 471, 0x00F1, 0, 1},  // cftr
    {10, 478, 0x00F2, 0, 1},  // cfbs
    {10, 476, 0x00F4, 0, 1},  // cfal
    {10, 477, 0x00F3, 4, 1},  // cftn
    {10, 472, 0x00F7, 0, 1},  // cfta
    {10, 474, 0x00F8, 0, 1},  // cftm
    {10, 473, 0x00F6, 0, 1},  // cftb
    {10, 479, 0x00F9, 4, 1},  // cfbb
    {10, 480, 0x00FB, 0, 1},  // cfpc
    {10, 481, 0x00FC, 0, 1},  // cfbk
    {11, 318, 0xFD01, 2, 0},  // ctcd
    {11, 325, 0xFD02, 2, 0},  // cfin
    {11, 321, 0xFD03, 0, 0},  // cdcf
    {11, 320, 0xFD04, 2, 0},  // cdcc
    {11, 324, 0xFD05, 0, 0},  // cdsf
    {11, 323, 0xFD06, 0, 0},  // cdsc
    {11, 1, 0x0020, 12, 1},  // none
    {11, 326, 0xFDA1, 0, 1},  // ccut
    {11, 327, 0xFDA2, 4, 1},  // ccnd
    {11, 316, 0x00CE, 0, 1},  // cseg
    {11, 317, 0x00CF, 4, 1},  // ccod
    {11, 328, 0x00CB, 0, 1},  // cms1
    {11, 329, 0x00CC, 4, 1},  // cms2
    {11, 313, 0x00C7, 0, 1},  // crps
    {11, 314, 0x00C8, 0, 1},  // crpe
    {11, 315, 0x00C9, 4, 1},  // crpg
    {11, 310, 0x00C1, 0, 1},  // cbar
    {11, 311, 0x00C2, 0, 1},  // cdbr
    {11, 312, 0x00C4, 0, 1},  // cfbr
    {12, 567, 0x00ED, 0, 0},  // xsnp
    {12, 730, 0xFE44, 0, 0},  // xrip
    {12, 728, 0xFE42, 0, 1},  // xscp
    {12, 727, 0xFE40, 0, 2},  // xdit
    {12, 725, 0xFE41, 0, 3},  // xfll
    {12, 729, 0xFE45, 0, 4},  // xshk
    {12, 726, 0xFE43, 0, 5},  // xsfl
    {12, 563, 0x0041, 0, 0},  // prsx
    {0, 0, 0, 0, 0},
};

}  // namespace

std::span<const UI_palette_row> paletteTable()
{
    return {kRows, std::size(kRows) - 1};
}

std::uint16_t paletteGlyphOf(std::int32_t command)
{
    if (command == kPaletteCommandNone)
        return 0;
    for (const UI_palette_row& row : paletteTable())
        if (row.command == command)
            return row.glyph;
    return 0;
}

std::uint32_t paletteOrderKeyOf(std::int32_t command)
{
    for (const UI_palette_row& row : paletteTable())
        if (row.command == command)
            return row.row;
    return 0;
}

bool paletteTierHasSecondRow(std::int32_t tier)
{
    for (const UI_palette_row& row : paletteTable())
        if (row.tier == tier && row.row == 1)
            return true;
    return false;
}

float paletteHeightStep(std::int32_t tier, std::uint32_t row)
{
    if (!paletteTierHasSecondRow(tier))
        return 67;
    return row == 0 ? 100 : 108;
}
