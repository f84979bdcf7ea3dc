#pragma once
// A bench for bends: a layout (bend thickness 0.5); a system of measures 1,
// 2 and 3 on one six-line tablature staff (part 1, staff 1, line spacing 6,
// centre at y 40, so line n lies at 55 - 6 (n - 1)), each frame 100 wide and
// one whole note long, count c of 4 at x 25 c from its left edge (10, 110,
// 210); a score of four whole-note measures behind it with part 1; the
// rhythm index the builder looks chords up in; a placement context.

#include "core/core_packet.h"
#include "score/document/score_document.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_con_bend.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace bend_test {

inline constexpr float kLine = 6.0f;
inline constexpr float kCenter = 40.0f;
inline constexpr float kThickness = 0.5f;
inline constexpr std::int32_t kPart = 1;
inline constexpr std::uint64_t kStaffKey = (std::uint64_t{1} << 32) | 1u;
// Object kinds a placed chord reports.
inline constexpr std::int32_t kTabKind = 4;
inline constexpr std::int32_t kNotationKind = 2;

// y of tablature line n (1 on top).
float lineY(float n);
// x of count (of 4) in measure marker.
float xAt(std::uint32_t marker, float count);

// A placed chord: head objsub stands at its column plus m_head_x and at its
// own height above the staff centre.
class Bend_chord : public Score_object {
public:
    Bend_chord(std::int32_t objnum, std::int32_t count, std::int32_t kind);
    std::int32_t objectKind() const override { return m_kind; }
    bool isNoteObject() const override { return true; }
    void attachPoint(Score_pasteup_ctx& ctx, const Score_attach_request& request, float& x, float& y) override;

    std::int32_t m_kind;
    float m_head_x = 2.0f;
    std::vector<std::pair<std::int16_t, float>> m_heads;
};

// One note of a rhythm item.
struct Bend_note {
    std::uint8_t string = 0;
    const char16_t* pitch = u"E4";
    std::int8_t degree = 0;
};

// The "Bend" packet; a list left out is not set.
Core_packet bendPacket(std::optional<std::vector<double>> wtimes, std::optional<std::vector<std::uint8_t>> kinds,
                       std::optional<std::vector<std::int8_t>> amounts);

std::uint16_t pitchCode(const char16_t* name);

class Bend_bench {
public:
    Bend_bench();
    Bend_bench(const Bend_bench&) = delete;
    Bend_bench& operator=(const Bend_bench&) = delete;

    // A chord of voice 1 at count (of 4) in measure marker; heads 1000, 1001, ...
    void addItem(std::uint32_t marker, std::uint32_t count, std::uint32_t objnum, std::vector<Bend_note> notes);
    // Places a chord whose heads (1000, 1001, ...) stand at the heights given.
    Bend_chord& placeChord(std::uint32_t marker, std::int32_t count, std::int32_t objnum, std::vector<float> heads,
                           std::int32_t kind = kTabKind);
    std::unique_ptr<Score_con_bend> create(const Core_packet& packet, const Score_pos& start, const Score_pos& end);

    Score_layout layout;
    // The layout's one system, so that look-ups by page point find it.
    Score_system& system;
    Score_document document;
    Score_part* part = nullptr;
    Score_rhythm_index index;
    Score_pasteup_ctx ctx;
};

}  // namespace bend_test
