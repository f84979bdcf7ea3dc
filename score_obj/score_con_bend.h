#pragma once
// Score_con_bend: the figure of a guitar bend above a tablature staff (or a
// notation staff): bends, releases, holds, vibratos and whammy-bar moves, one
// segment each, with their amount texts and drag handles. Made per system
// from one "Bend" packet of the part's bend map; the segments' times are
// whole notes after the bend's start. Drawing is in score_con_bend_draw.cpp.
// Caller's thread.

#include "score/layout/score_connector.h"
#include "score/layout/score_layout_types.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Score_part;
struct Score_rhythm_index;
struct TRegion_pair;

// "Bend release segments" kinds.
inline constexpr std::int32_t kBendSegmentBend = 0;
inline constexpr std::int32_t kBendSegmentRelease = 1;
inline constexpr std::int32_t kBendSegmentHold = 2;
inline constexpr std::int32_t kBendSegmentVibrato = 3;
inline constexpr std::int32_t kBendSegmentWideVibrato = 4;
inline constexpr std::int32_t kBendSegmentWhammy = 5;
inline constexpr std::int32_t kBendSegmentWhammyVibrato = 6;

// Element ids: segment i is 3000 + i; the n-th start curve of a chord's
// first bend 3500 + n.
inline constexpr std::int32_t kBendSegmentIdBase = 3000;
inline constexpr std::int32_t kBendStartCurveIdBase = 3500;

// Limits of a segment's amount in quarter tones and of its end time in whole
// notes.
inline constexpr std::int32_t kBendMaxQuarterTones = 11;
inline constexpr double kBendMaxWtime = 1000000.0;
// Whole notes: the shortest segment other than a bend.
inline constexpr double kBendMinSegmentTime = 0.02;

struct Bend_segment {
    std::int32_t m_bend_release_segment = kBendSegmentBend;
    // Whole notes after the bend's start at which the segment ends.
    double m_wtime = 0.0;
    // The level reached (bends, releases) or the signed whammy level.
    std::int8_t m_quarter_tones = 0;
    bool m_draw_text = true;
    ustring m_bend_text;
    // At scale 1 from the text origin; a width of 0: not measured yet.
    TBounds m_bend_text_bounds;
    // Where the segment ends.
    TPosition_tween m_bend_pos_tween{Score_pos(0, 0, 1, 0), Score_pos(0, 0, 1, 0), 0.0f};
};

// The amount text of a segment kind; empty for kinds without text and for
// amounts outside -11..11 (negative amounts only for the whammy bar).
ustring bendAmountText(std::int32_t kind, std::int8_t quarter_tones);

// The approximate convex hull of points, counter-clockwise (y up), over
// strips vertical bins; fewer than 4 points come back unchanged.
std::vector<TPoint> approximateHull(const std::vector<TPoint>& points, std::int32_t strips);

// The new end time of segment i dragged to t: at least the previous end
// (0 for the first) and at most the next one, each moved 0.02 inward where
// the segment beyond the limit is not a bend. wtimes are the packet's
// "Bend wtimes", kinds its "Bend release segments"; a limit whose kind the
// kinds list lacks is taken as a bend's.
double clampBendSegmentTime(double t, std::size_t i, const std::vector<double>& wtimes,
                            const std::vector<std::uint8_t>& kinds);

class Score_con_bend : public Score_connector {
public:
    // Packet pitch codes of the bent notes of the start chord.
    std::vector<std::uint16_t> m_attached_pitches;
    std::uint8_t m_attached_voice = 1;
    // Kept and archived; never read from the packet.
    std::int8_t m_quarter_tones = 4;
    std::vector<Bend_segment> m_bend_segments;
    // String 1 is the tablature's top line.
    std::uint8_t m_minimum_string_in_chord = 6;
    std::uint8_t m_maximum_string_in_chord = 1;
    std::int8_t m_min_staff_degree = 0;
    std::int8_t m_max_staff_degree = 0;
    // Archived and copied; create leaves them alone.
    bool m_draw_bend_text = false;
    ustring m_bend_text;
    TBounds m_bend_text_bounds;
    bool m_starts_in_system = false;
    std::uint32_t m_objnum_start = 0;
    // Whole notes from the start of the score.
    double m_start_rtime = 0.0;
    Score_pos m_start_pos{0, 0, 1, 0};
    // Per attached pitch: the start chord's head of that pitch, 0 for none.
    std::vector<std::int16_t> m_objsub_starts;
    // The system's first measure at count 0, its last at the measure's end.
    Score_pos m_system_begin{0, 0, 1, 0};
    Score_pos m_system_end{0, 0, 1, 0};
    bool m_extends_before_system = false;
    bool m_extends_after_system = false;

    Score_con_bend() = default;
    ~Score_con_bend() override;

    // The bend of the entry (its start, end and "Bend" packet) on the staff
    // of staff_key in system; the start chord is looked up in the rhythm
    // index. Never null: problems are logged and the bend kept.
    static std::unique_ptr<Score_con_bend> create(Score_document& document, Score_part& part,
                                                  const Score_system& system, std::uint64_t staff_key,
                                                  const TRegion_pair& entry, const Score_rhythm_index& rhythm_index);

    Score_connector* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;
    // Moves the end of segment (picked id - 3000) in time and changes its
    // amount, into the drag's edited packet.
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t flags) override;

private:
    Score_con_bend(const Score_con_bend&) = default;
    // The figure's time change: false when either point has no time.
    bool dragTimeChange(Score_pasteup_ctx& ctx, const Score_drag_info& drag, double& dt) const;
    void dragAmount(std::size_t i, float dy, Score_drag_info& drag);
};
