// The Guitar Zuv measure contents: voices, beats, notes and their effects,
// and the tempo packets that mix changes place while the voices are read.
#include "convert/file_gp_grammar.h"

#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score_tools/score_tables.h"
#include "util/log.h"

#include <numeric>

namespace {

constexpr std::int32_t kLogImport = 1;

struct Ratio64 {
    std::uint64_t count = 0;
    std::uint64_t divis = 1;
};

Ratio64 reduced(Ratio64 r)
{
    const std::uint64_t g = std::gcd(r.count, r.divis);
    if (g > 1) {
        r.count /= g;
        r.divis /= g;
    }
    return r;
}

bool fits32(const Ratio64& r)
{
    return r.divis != 0 && r.count <= UINT32_MAX && r.divis <= UINT32_MAX;
}

// A + b in 64 bits over divisors that fit 32 bits, so nothing wraps.
Ratio64 sum(const Ratio64& a, const Ratio64& b)
{
    const std::uint64_t g = std::gcd(a.divis, b.divis);
    const std::uint64_t bd = b.divis / g;
    return reduced({a.count * bd + b.count * (a.divis / g), a.divis * bd});
}

}  // namespace

namespace {

// The dotted duration and, for a tuplet that counts, its normal count.
bool dottedDuration(const File_gp_beat& beat, Ratio64& dotted, std::uint32_t& into)
{
    if (!beat.m_duration_valid)
        return false;
    dotted = {beat.m_duration.m_count, beat.m_duration.m_divis};
    if (beat.m_dotted)
        dotted = {2 * dotted.count + 1, 2 * dotted.divis};
    into = beat.m_tuplet > 1 ? tupletNormalCount(static_cast<std::uint32_t>(beat.m_tuplet)) : 0;
    return true;
}

bool toDuration(const Ratio64& r, Score_dur& out)
{
    if (!fits32(r))
        return false;
    out = Score_dur(static_cast<std::uint32_t>(r.count), static_cast<std::uint32_t>(r.divis));
    return true;
}

}  // namespace

bool filePlayedDuration(const File_gp_beat& beat, Score_dur& out)
{
    Ratio64 played;
    std::uint32_t into = 0;
    if (!dottedDuration(beat, played, into))
        return false;
    if (into != 0) {
        played = reduced({into * played.count, played.divis});
        played.divis *= static_cast<std::uint64_t>(beat.m_tuplet);
    }
    return toDuration(played, out);
}

bool fileTupletGroup(const File_gp_beat& beat, Score_dur& out)
{
    Ratio64 dotted;
    std::uint32_t into = 0;
    if (!dottedDuration(beat, dotted, into) || into == 0)
        return false;
    return toDuration(reduced({into * dotted.count, dotted.divis}), out);
}

bool fileAdvancePosition(Score_dur& position, const Score_dur& played)
{
    return toDuration(sum({position.m_count, position.m_divis}, {played.m_count, played.m_divis}), position);
}

bool File_gp_grammar::duration(std::int8_t byte, Score_dur& out)
{
    const auto doublings = static_cast<std::uint8_t>(byte + 2);
    if (doublings > 31)
        return false;
    out = Score_dur(1, std::uint32_t{1} << doublings);
    return true;
}

bool File_gp_grammar::measureContents(File_gp_song& song)
{
    for (std::size_t m = 0; m < song.m_measure_headers.size(); ++m) {
        File_gp_measure_header& measure = *song.m_measure_headers[m];
        for (const std::unique_ptr<File_gp_track>& track : song.m_tracks) {
            track->m_first_voice.push_back(std::make_unique<File_gp_voice>());
            if (!voice(*track->m_first_voice.back(), measure))
                return false;
            if (gp5()) {
                track->m_second_voice.push_back(std::make_unique<File_gp_voice>());
                if (!voice(*track->m_second_voice.back(), measure))
                    return false;
                skip(1);
            }
        }
    }
    return true;
}

bool File_gp_grammar::voice(File_gp_voice& out, File_gp_measure_header& measure)
{
    if (!i32(out.m_beat_count) || !fits(out.m_beat_count, gp5() ? 5 : 3))
        return false;
    out.m_beats.reserve(static_cast<std::size_t>(out.m_beat_count));
    Ratio64 position;
    bool placed = true;  // false once the position is lost to a beat without a length
    for (std::int32_t b = 0; b < out.m_beat_count; ++b) {
        out.m_beats.push_back(std::make_unique<File_gp_beat>());
        File_gp_beat& beat = *out.m_beats.back();
        if (!this->beat(beat))
            return false;
        if (beat.m_has_mix_change && beat.m_mix_change.m_present[File_gp_mix_change::kTempo]) {
            if (placed) {
                auto tempo = std::make_unique<Core_packet>(PACKET_TEMPO);
                tempo->setUInt32(PROP_SPECIFIC_COUNT, static_cast<std::uint32_t>(position.count));
                tempo->setUInt32(PROP_SPECIFIC_DIVIS, static_cast<std::uint32_t>(position.divis));
                tempo->setUInt32(PROP_BEAT_COUNT, 1);
                tempo->setUInt32(PROP_BEAT_DIVIS, 4);
                tempo->setDouble(PROP_BEATS_PER_MIN, static_cast<double>(beat.m_mix_change.m_tempo));
                measure.m_tempo_changes.push_back(std::move(tempo));
            } else {
                logMessage(kLogImport, u"Guitar Zuv import: tempo change after a beat without a length dropped");
            }
        }
        Score_dur played;
        if (!filePlayedDuration(beat, played)) {
            logMessage(kLogImport, u"Guitar Zuv import: beat with duration byte %d and tuplet %d has no length",
                       static_cast<int>(beat.m_duration_byte), static_cast<int>(beat.m_tuplet));
            placed = false;
        } else if (placed) {
            position = sum(position, {played.m_count, played.m_divis});
            placed = fits32(position);
        }
    }
    return true;
}

bool File_gp_grammar::beat(File_gp_beat& out)
{
    std::uint8_t flags = 0;
    if (!u8(flags))
        return false;
    if (flags & 0x40) {
        std::uint8_t status = 0;
        if (!u8(status))
            return false;
        out.m_empty = status == 0;
        out.m_rest = status == 2;
        out.m_normal = !out.m_empty && !out.m_rest;
    }
    if (!i8(out.m_duration_byte))
        return false;
    out.m_duration_valid = duration(out.m_duration_byte, out.m_duration);
    out.m_dotted = (flags & 0x01) != 0;
    if ((flags & 0x20) && !i32(out.m_tuplet))
        return false;
    out.m_has_chord = (flags & 0x02) != 0;
    if (out.m_has_chord && !chord(out.m_chord))
        return false;
    if ((flags & 0x04) && !intPrefixedText(out.m_text))
        return false;
    out.m_has_effects = (flags & 0x08) != 0;
    if (out.m_has_effects && !beatEffects(out.m_effects))
        return false;
    out.m_has_mix_change = (flags & 0x10) != 0;
    if (out.m_has_mix_change && !mixChange(out.m_mix_change))
        return false;
    std::uint8_t strings = 0;
    if (!u8(strings))
        return false;
    for (int bit = 6; bit >= 0; --bit) {
        if (!(strings & (1u << bit)))
            continue;
        out.m_notes.push_back(std::make_unique<File_gp_note>());
        if (!note(static_cast<std::uint8_t>(bit), *out.m_notes.back()))
            return false;
    }
    if (gp5()) {
        skip(1);
        std::uint8_t extra = 0;
        if (!u8(extra))
            return false;
        if (extra & 0x08)
            skip(1);
    }
    return true;
}

bool File_gp_grammar::chord(File_gp_chord& out)
{
    std::uint8_t form = 0;
    if (!u8(form))
        return false;
    if (form == 1) {
        if (gp3()) {
            skip(26);
            if (!fixedText(34, 34, out.m_name))
                return false;
            skip(64);
        } else {
            skip(17);
            if (!fixedText(20, 20, out.m_name))
                return false;
            skip(69);
        }
        return true;
    }
    std::int32_t first_fret = 0;
    if (!intPrefixedText(out.m_name) || !i32(first_fret))
        return false;
    for (int i = 0; first_fret != 0 && i < 6; ++i) {
        std::int32_t fret = 0;
        if (!i32(fret))
            return false;
    }
    return true;
}

bool File_gp_grammar::bend(File_gp_bend& out)
{
    std::int32_t points = 0;
    if (!u8(out.m_type) || !i32(out.m_value) || !i32(points) || !fits(points, 9))
        return false;
    for (std::int32_t i = 0; i < points; ++i) {
        std::int32_t position = 0, value = 0;
        std::uint8_t vibrato = 0;
        if (!i32(position) || !i32(value) || !u8(vibrato))
            return false;
        out.m_positions.push_back(position);
        out.m_values.push_back(value / 25);
        out.m_vibratos.push_back(vibrato);
    }
    return true;
}

bool File_gp_grammar::beatEffects(File_gp_beat_effects& out)
{
    std::uint8_t a = 0, b = 0, code = 0;
    if (!u8(a) || (!gp3() && !u8(b)))
        return false;
    if ((a & 0x20) && !u8(code))
        return false;
    if (a & 0x20) {
        if (gp3() && code == 0) {
            std::int32_t value = 0;
            if (!i32(value))
                return false;
            out.m_tremolo_bar.m_type = 8;
            out.m_tremolo_bar.m_value = value;
            out.m_tremolo_bar.m_positions = {60};
            out.m_tremolo_bar.m_values = {value};
            out.m_tremolo_bar.m_vibratos = {0};
        } else {
            out.m_tap = code == 1;
            out.m_slap = code == 2;
            out.m_pop = code == 3;
            if (gp3() && code >= 1 && code <= 3)
                skip(4);
        }
    }
    if (gp3()) {
        out.m_natural_harmonic = (a & 0x04) != 0;
        out.m_artificial_harmonic = (a & 0x08) != 0;
    } else if ((b & 0x04) && !bend(out.m_tremolo_bar)) {
        return false;
    }
    if ((a & 0x40) && !(u8(out.m_first_stroke) && u8(out.m_second_stroke)))
        return false;
    if (!gp3() && (b & 0x02) && !u8(out.m_pick_stroke))
        return false;
    return true;
}

bool File_gp_grammar::mixChange(File_gp_mix_change& out)
{
    std::uint8_t values[7] = {};
    if (!u8(values[0]))
        return false;
    if (gp5())
        skip(16);
    if (!m_in.readBytes(values + 1, 6))
        return false;
    ustring dropped;
    if (gp5() && !intPrefixedText(dropped))
        return false;
    if (!i32(out.m_tempo))
        return false;
    for (int i = 0; i < 7; ++i) {
        out.m_values[i] = static_cast<std::int8_t>(values[i]);
        out.m_present[i] = values[i] != 0xFF;
    }
    out.m_present[File_gp_mix_change::kTempo] = out.m_tempo >= 0;
    for (int i = File_gp_mix_change::kVolume; i <= File_gp_mix_change::kTempo; ++i) {
        if (out.m_present[i] && !u8(out.m_transitions[i - 1]))
            return false;
    }
    if (gp5() && m_v510 && out.m_present[File_gp_mix_change::kTempo])
        skip(1);
    if (!gp3()) {
        std::uint8_t all = 0;
        if (!u8(all))
            return false;
        for (int i = 0; i < 6; ++i)
            out.m_all_tracks[i] = (all & (1u << i)) != 0;
    }
    if (gp5()) {
        skip(1);
        if (m_v510 && !(intPrefixedText(dropped) && intPrefixedText(dropped)))
            return false;
    }
    return true;
}
