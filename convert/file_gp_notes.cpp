// Guitar Zuv notes and their effects.
#include "convert/file_gp_grammar.h"

namespace {

// A dynamic byte 1..8 is stored plus 3; anything else leaves fallback.
std::int32_t dynamicFromByte(std::uint8_t byte, std::int32_t fallback)
{
    return byte >= 1 && byte <= 8 ? byte + 3 : fallback;
}

std::int32_t slideFromCode(bool gp5, std::uint8_t code)
{
    static constexpr std::int8_t kGp4Codes[] = {1, 2, 3, 4, -1, -2};
    static constexpr std::uint8_t kGp5Codes[] = {1, 2, 4, 8, 16, 32};
    for (int i = 0; i < 6; ++i) {
        if (gp5 ? code == kGp5Codes[i] : static_cast<std::int8_t>(code) == kGp4Codes[i])
            return i + 1;
    }
    return 0;
}

}  // namespace

bool File_gp_grammar::note(std::uint8_t string_index, File_gp_note& out)
{
    std::uint8_t flags = 0;
    if (!u8(flags))
        return false;
    out.m_string_index = string_index;
    out.m_flag_bit1 = (flags & 0x02) != 0;
    out.m_ghost = (flags & 0x04) != 0;
    out.m_has_effects = (flags & 0x08) != 0;
    if (flags & 0x20) {
        std::uint8_t type = 0;
        if (!u8(type))
            return false;
        out.m_normal = type == 1;
        out.m_tied = type == 2;
        out.m_dead = type == 3;
    }
    if (!gp5() && (flags & 0x01)) {
        std::int8_t byte = 0;
        if (!i8(byte) || !u8(out.m_own_tuplet))
            return false;
        if (!duration(byte, out.m_own_duration))
            out.m_own_duration = Score_dur(0, 1);
    }
    std::uint8_t dynamic = 0;
    if (flags & 0x10) {
        if (!u8(dynamic))
            return false;
        out.m_dynamic = dynamicFromByte(dynamic, 9);
    }
    if ((flags & 0x20) && !u8(out.m_fret))
        return false;
    if ((flags & 0x80) && !(u8(out.m_left_finger) && u8(out.m_right_finger)))
        return false;
    if (gp5()) {
        if (flags & 0x01)
            skip(8);
        skip(1);
    }
    return !out.m_has_effects || noteEffects(out.m_effects);
}

bool File_gp_grammar::noteEffects(File_gp_note_effects& out)
{
    std::uint8_t a = 0, b = 0;
    if (!u8(a) || (!gp3() && !u8(b)))
        return false;
    out.m_has_bend = (a & 0x01) != 0;
    if (out.m_has_bend && !bend(out.m_bend))
        return false;
    out.m_has_grace = (a & 0x10) != 0;
    if (out.m_has_grace) {
        std::uint8_t dynamic = 0, transition = 0, length = 0;
        if (!u8(out.m_grace_fret) || !u8(dynamic) || !u8(transition) || !u8(length))
            return false;
        if (gp5())
            skip(1);
        out.m_grace_dynamic = dynamicFromByte(dynamic, 0);
        out.m_grace_slide = transition == 1;
        out.m_grace_bend = transition == 2;
        out.m_grace_hammer = transition == 3;
        static constexpr std::uint32_t kGraceDivisors[] = {8, 32, 24, 16};
        if (length < 4)
            out.m_grace_duration = Score_dur(1, kGraceDivisors[length]);
    }
    out.m_let_ring = (a & 0x08) != 0;
    out.m_hammer = (a & 0x02) != 0;
    if (gp3()) {
        if (a & 0x04)
            out.m_slide = 1;
        return true;
    }
    if ((b & 0x04) && !u8(out.m_tremolo_picking))
        return false;
    if (b & 0x08) {
        std::uint8_t code = 0;
        if (!u8(code))
            return false;
        out.m_slide = slideFromCode(gp5(), code);
    }
    if (b & 0x10) {
        std::uint8_t code = 0;
        if (!u8(code))
            return false;
        if (gp5()) {
            static constexpr std::int32_t kGp5Harmonics[] = {0, 1, 2, 4, 3, 5};  // code 3 tapped, 4 pinch
            if (code <= 5)
                out.m_harmonic = kGp5Harmonics[code];
            if (code == 2 && !m_in.readBytes(out.m_artificial_note.data(), 3))
                return false;
            if (code == 3 && !u8(out.m_tapped_fret))
                return false;
        } else if (code == 1) {
            out.m_harmonic = 1;
        } else if (code == 3) {
            out.m_harmonic = 4;
        } else if (code == 4) {
            out.m_harmonic = 3;
        } else if (code == 5) {
            out.m_harmonic = 5;
        } else if (code == 15 || code == 17 || code == 22) {
            out.m_harmonic = 2;
            out.m_artificial_interval = code == 15 ? 5 : code == 17 ? 7 : 12;
        }
    }
    if ((b & 0x20) && !(u8(out.m_trill_fret) && u8(out.m_trill_period)))
        return false;
    out.m_vibrato = (b & 0x40) != 0;
    out.m_palm_mute = (b & 0x02) != 0;
    out.m_staccato = (b & 0x01) != 0;
    return true;
}
