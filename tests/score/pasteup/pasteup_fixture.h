#pragma once
// A generated score for the paste-up passes: a metapart of measures (LCM 4,
// bound 4, one whole note each, "Measnum text" the measure's number), parts
// of one or more staves whose packets the cases add, a layout with the
// object tests' glyph set (space 5), a text-dump surface, and a system of
// one frame per measure with a box per staff. The maps and times are built
// by finish().

#include "core/core_packet.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/document/score_document.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_params.h"
#include "tests/score/pasteup/pasteup_counts.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace pasteup_test {

class Score_bench {
public:
    explicit Score_bench(std::uint32_t measures);
    Score_bench(const Score_bench&) = delete;
    Score_bench& operator=(const Score_bench&) = delete;
    ~Score_bench();

    // A part with its "Part control"; its packet list is written by finish.
    void addPart(std::uint32_t part_id, std::uint8_t staff_count);
    // The packet goes into the measure of the metapart (part_id 0) or a part.
    void add(std::uint32_t part_id, std::uint32_t marker, const Core_packet& packet);
    // The metapart's "Marker point" of the measure, before finish.
    Core_packet& metaMarkerPoint(std::uint32_t marker) { return m_meta_points.at(marker - 1); }
    // Caches, maps and time maps; the system's staves (one per part staff,
    // in part order, then the video staff when asked) and one measure frame
    // per marker in [first, last].
    void finish(std::uint32_t first, std::uint32_t last, bool video_staff = false);
    // Only the document's lists, caches and maps: the system stays empty
    // for the system paste-up.
    void finishDocument();

    // pasteupBox over every staff of every frame: the metapart pass, then
    // the staff's own part.
    void pasteupAllBoxes();

    Score_frame& frameOf(std::uint32_t marker);

    // "frame M staff S: type@count objnum [hidden]" for every object.
    std::string dump() const;

    Score_document document;
    Score_layout layout;
    Score_system system;
    Score_pasteup_params params;

    struct Sink {
        std::FILE* file = nullptr;
        ~Sink()
        {
            if (file != nullptr)
                std::fclose(file);
        }
    };
    Canvas_resources resources;
    Sink sink;
    Canvas_output_tsk canvas;

private:
    struct Part_items {
        std::uint32_t id = 0;
        std::uint8_t staves = 1;
        std::vector<std::vector<Core_packet>> measures;
    };
    std::uint32_t m_measures;
    std::vector<Core_packet> m_meta_points;
    std::vector<Part_items> m_parts;
};

Core_packet item(std::int32_t type, std::uint32_t count);
Core_packet withShowOn(Core_packet packet, std::uint16_t code);
Core_packet withStaff(Core_packet packet, std::uint8_t staff);
Core_packet hidden(Core_packet packet);
Core_packet notesAt(std::uint32_t count, std::uint8_t staff);

// Every packet of the metapart and the parts, in order: the document's
// score content as a value.
std::vector<Core_packet> scorePackets(const Score_document& document);

}  // namespace pasteup_test
