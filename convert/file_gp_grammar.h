#pragma once
// The state of one Guitar Zuv read and the typed reads of its grammar. Every
// read answers false when the bytes run out; skips stop at the end quietly,
// so that the next read fails.

#include "convert/file_gp_song.h"
#include "core/core_byte_reader.h"

#include <cstdint>
#include <string>

class File_gp_grammar {
public:
    File_gp_grammar(const std::uint8_t* data, std::size_t size, int version) : m_in(data, size), m_version(version) {}

    bool gp3() const { return m_version == 3; }
    bool gp4() const { return m_version == 4; }
    bool gp5() const { return m_version == 5; }
    bool v510() const { return m_v510; }
    void setV510(bool on) { m_v510 = on; }

    // True when count items of at least item_size bytes each can still follow.
    bool fits(std::int64_t count, std::int64_t item_size) const
    {
        return count >= 0 && count * item_size <= static_cast<std::int64_t>(m_in.remaining());
    }

    bool u8(std::uint8_t& out) { return m_in.readU8(out); }
    bool i8(std::int8_t& out);
    bool i16(std::int16_t& out);
    bool i32(std::int32_t& out);
    void skip(std::size_t n);

    bool fixedText(std::size_t size, std::size_t keep, ustring& out);
    bool bytePrefixedText(ustring& out);
    bool intPrefixedText(ustring& out);
    bool colour(File_gp_colour& out);
    bool keyPacket(std::int32_t key, Core_packet& out);

    bool song(File_gp_song& song);

private:
    bool header(File_gp_song& song);
    bool measureHeader(bool first, File_gp_measure_header& out);
    bool track(bool first, File_gp_track& out);
    bool measureContents(File_gp_song& song);
    bool voice(File_gp_voice& out, File_gp_measure_header& measure);
    bool beat(File_gp_beat& out);
    bool chord(File_gp_chord& out);
    bool beatEffects(File_gp_beat_effects& out);
    bool mixChange(File_gp_mix_change& out);
    bool note(std::uint8_t string_index, File_gp_note& out);
    bool noteEffects(File_gp_note_effects& out);
    bool bend(File_gp_bend& out);
    bool duration(std::int8_t byte, Score_dur& out);

    Core_byte_reader m_in;
    int m_version;
    bool m_v510 = false;
};
