#pragma once
// Guitar Zuv fixtures from gp_file_writer.h imported through the inspector,
// and the dump's sections cut into packets, so that tables can name the
// packet and the values they expect.
#include "tests/convert/conv_import_dump.h"
#include "tests/convert/gp_sample_songs.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gp_test {

struct Dump_packet {
    std::string m_head;  // "Notes packet [Notes 1/4 E4]"
    std::map<std::string, std::string> m_values;

    std::string type() const { return m_head.substr(0, m_head.find(" packet")); }
    // "-" when the packet does not carry the property.
    std::string value(const std::string& name) const
    {
        const auto it = m_values.find(name);
        return it != m_values.end() ? it->second : "-";
    }
};

inline std::string fileName(int version)
{
    return "song.gp" + std::to_string(version);
}

inline std::string asText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

inline conv_test::Imported_dump importSong(int version, bool v510, const Song& song)
{
    return conv_test::importBytes(fileName(version), asText(writeSong(version, v510, song)));
}

// The packets of the section whose title line starts with `section`
// ("Header", "Metapart", "Part 2 \"Bass\""); empty when there is none.
inline std::vector<Dump_packet> sectionPackets(const std::string& dump, const std::string& section)
{
    std::vector<Dump_packet> out;
    bool inside = false;
    std::size_t at = 0;
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        if (end == std::string::npos)
            end = dump.size();
        const std::string line = dump.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line[0] != ' ') {
            if (inside)
                break;
            inside = line.compare(0, section.size(), section) == 0 &&
                     (line.size() == section.size() || line[section.size()] == ':' || line[section.size()] == ' ');
        } else if (inside && line.compare(0, 4, "    ") == 0 && !out.empty()) {
            const std::size_t colon = line.find(": ");
            if (colon != std::string::npos)
                out.back().m_values[line.substr(4, colon - 4)] = line.substr(colon + 2);
        } else if (inside && line.compare(0, 2, "  ") == 0) {
            out.push_back({line.substr(2), {}});
        }
    }
    return out;
}

inline std::vector<Dump_packet> ofType(const std::vector<Dump_packet>& packets, const std::string& type)
{
    std::vector<Dump_packet> out;
    for (const Dump_packet& packet : packets) {
        if (packet.type() == type)
            out.push_back(packet);
    }
    return out;
}

// The packet types of a section in order, one string: "Marker point, Rest, ...".
inline std::string typeSequence(const std::vector<Dump_packet>& packets)
{
    std::string out;
    for (const Dump_packet& packet : packets)
        out += (out.empty() ? "" : ", ") + packet.type();
    return out;
}

// ---- effects as the grammar writes them

// Note effects: the first byte, the second (not in GP3), then what `more` writes.
inline Effects noteEffects(int first, int second, const std::function<void(Writer&)>& more = {})
{
    return [first, second, more](Writer& w) {
        w.u8(first);
        if (w.version() != 3)
            w.u8(second);
        if (more)
            more(w);
    };
}

inline Effects slideEffect(int code)
{
    return noteEffects(0, 0x08, [code](Writer& w) { w.u8(code); });
}

inline Effects bendEffect(int type, const std::vector<Writer::Point>& points)
{
    return noteEffects(0x01, 0, [type, points](Writer& w) { w.bend(type, 0, points); });
}

// A grace of fret `fret` and duration code `code` (0..3: 1/8, 1/32, 1/24, 1/16).
inline Effects graceEffect(int fret, int code)
{
    return noteEffects(0x10, 0, [fret, code](Writer& w) {
        w.u8(fret);
        w.u8(6);
        w.u8(0);
        w.u8(code);
        if (w.version() == 5)
            w.u8(0);
    });
}

inline Effects letRingEffect()
{
    return noteEffects(0x08, 0);
}

inline Note fretted(int string, int fret, const Effects& effects = {})
{
    Note n = note(string, 1, fret);
    n.effects = effects;
    return n;
}

inline Beat beatOf(std::vector<Note> notes, int duration = 0)
{
    Beat b;
    b.duration = duration;
    b.notes = std::move(notes);
    return b;
}

inline Beat restBeat(int duration = 0)
{
    Beat b;
    b.status = 2;
    b.duration = duration;
    return b;
}

// One track, one 4/4 measure of the beats.
inline Song measureOf(std::vector<Beat> beats)
{
    Song song;
    song.beats = {{std::move(beats)}};
    return song;
}

}  // namespace gp_test
