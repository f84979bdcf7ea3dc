#pragma once
// A bench for the straight region lines: a layout whose glyph set holds
// hand-made octave and trill glyphs (staffline thickness 0.5, slide
// thickness 0.75); a system of three measures from a first marker (11 unless
// given) on one five-line staff (part 1, staff 1, space and line spacing 5,
// centre 0, barlines at +-10), each frame 100 wide with 4 counts per whole
// note, count c at x 25 c from its left edge (10, 110, 210); and a
// placement context over it.

#include "core/core_packet.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "tests/score_obj/staff_space.h"

#include <cstdint>
#include <memory>

namespace lines_test {

using score_obj_test::kSpace;
inline constexpr std::uint32_t kFirstMarker = 11;
// The hand-made glyphs: width (right extent), height and depth.
inline constexpr float kOctaveGlyphWidth = 16.0f;
inline constexpr float kOctaveGlyphHeight = 9.0f;
inline constexpr float kTrillGlyphWidth = 10.0f;
inline constexpr float kTrillGlyphHeight = 8.0f;
inline constexpr float kTrillGlyphDepth = 0.5f;

// A note that answers the base attach point (its count's x in the frame).
class Anchor_note : public Score_object {
public:
    explicit Anchor_note(std::int32_t count) { m_rh_count = count; }
    bool isNoteObject() const override { return true; }
};

class Lines_bench {
public:
    explicit Lines_bench(std::uint32_t first_marker = kFirstMarker);
    Lines_bench(const Lines_bench&) = delete;
    Lines_bench& operator=(const Lines_bench&) = delete;

    // Frame x of measure marker, count c (of 4).
    float xAt(std::uint32_t marker, float count) const;
    // A region of packet type packet_type on the staff, object number 40.
    TRegion_pair region(std::int32_t packet_type, Score_pos start, Score_pos end,
                        std::int32_t side = kStaffSideAbove) const;
    // Attaches line to the region and hands it to the system; fails the
    // test when refused.
    template <class T>
    T& attach(const TRegion_pair& region)
    {
        auto line = std::make_unique<T>();
        attachOwned(*line, region);
        T& result = *line;
        system.m_connectors.push_back(std::move(line));
        return result;
    }
    // A note at count (of 4) in the box of measure marker.
    void addNote(std::uint32_t marker, std::int32_t count);

    std::uint32_t first_marker;
    Score_layout layout;
    Score_system system;
    Score_pasteup_ctx ctx;

private:
    void attachOwned(Score_connector& line, const TRegion_pair& region);
};

}  // namespace lines_test
