#pragma once
// A generated score for the frame passes: a metapart of whole-note measures
// (LCM 4, bound 4) closed by an "End marker" and a final bar, one part
// (id 1, "Flute"/"Fl.") on one or two treble staves, key, time and clef maps
// filled by the cases, a layout with a small glyph set (staff space 5), a
// system of the part's staves and the text-dump canvas (a character as wide
// as its font size).

#include "core/core_packet.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/document/score_document.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_params.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace frames_test {

inline constexpr float kSpace = 5.0f;
inline constexpr std::uint32_t kLcm = 4;
inline constexpr std::int32_t kPartId = 1;

struct Canvas_parts {
    Canvas_parts() : m_stream(std::tmpfile()) {}
    ~Canvas_parts() { std::fclose(m_stream); }
    Canvas_parts(const Canvas_parts&) = delete;
    Canvas_parts& operator=(const Canvas_parts&) = delete;

    Canvas_resources m_resources;
    std::FILE* m_stream;
};

class Frames_bench : private Canvas_parts {
public:
    explicit Frames_bench(std::uint32_t measures = 12, std::uint8_t staves = 1);

    // ---- before build(): packets of a measure, after its "Marker point"
    void addMeta(std::uint32_t marker, const Core_packet& packet) { m_meta[marker].push_back(packet); }
    void addOwn(std::uint32_t marker, const Core_packet& packet) { m_own[marker].push_back(packet); }
    // A key (fifths, major) from the marker on, in the maps of every staff and
    // as a metapart packet.
    Core_packet& key(std::uint32_t marker, std::int32_t fifths);
    // A time signature from the marker on, likewise.
    Core_packet& time(std::uint32_t marker, std::uint32_t count, std::uint32_t divisor);
    // The metapart's packet lists and marker caches; the layout's cut map.
    void build();

    std::vector<Score_frame> header(std::uint32_t marker);

    Score_part& part() { return *document.findPart(kPartId); }

    Score_document document;
    Score_layout layout;
    Score_system system;
    Score_pasteup_params params;
    Canvas_output_tsk canvas;

private:
    std::uint32_t m_measures;
    std::map<std::uint32_t, std::vector<Core_packet>> m_meta;
    std::map<std::uint32_t, std::vector<Core_packet>> m_own;
    std::map<std::uint32_t, std::int32_t> m_keys;
    std::map<std::uint32_t, Core_packet> m_times;
};

}  // namespace frames_test
