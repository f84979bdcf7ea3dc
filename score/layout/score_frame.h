#pragma once
// Score_frame: one horizontal slice of a system (a measure, the header, a
// barline, cut or multi-bar rest frame, the trailer), with one box per staff.
// Counts are in 1/m_rhythmic_lcm whole notes; -1 the measure's start, -2 its
// end. Caller's thread.

#include "score/layout/score_box.h"
#include "score/layout/score_layout_types.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class Canvas_output;
class Score_document;
class Score_layout;
struct Score_pos;
struct Score_pasteup_ctx;
struct Score_system;

// Kind codes of spacing entries (TPosition_info::m_kind).
// Rhythmic items that set the x of their count.
inline constexpr std::int32_t kPositionKindRhythmic = 47;
// Texts at a count: chord symbols and syllables. What they need beyond the
// notes' spacing stretches the whole frame, so that equal notes stay equal.
inline constexpr std::int32_t kPositionKindRhythmicAlt = 8;
inline constexpr std::int32_t kPositionKindLyric = 49;
// Measure-wide items that widen the frame: whole-measure rests, the filler
// of an empty measure.
inline constexpr std::int32_t kPositionKindMeasureWide = 6;
inline constexpr std::int32_t kPositionKindFiller = 48;

struct Score_frame {
    // Page x of the left edge.
    float m_x = 0.0f;
    float m_left_extent = 0.0f;
    float m_right_extent = 0.0f;
    float m_width = 0.0f;
    float m_natural_width = 0.0f;
    // A user width; used instead of m_natural_width when above 0.
    float m_fixed_width = 0.0f;
    float m_fixed_left = 0.0f;
    // The actual width is m_scale x m_width.
    float m_scale = 1.0f;
    float m_looseness = 0.0f;
    std::int32_t m_rhythmic_lcm = 1;
    std::int32_t m_marker = 0;
    std::int32_t m_attached_marker = 0;
    std::int32_t m_mbar_rest_marker_start = 0;
    std::int32_t m_mbar_rest_marker_end = 0;
    std::int32_t m_rhythmic_bound = 0;
    bool m_has_stafflines = true;
    bool m_draw_left_edge = false;
    bool m_draw_right_edge = false;
    bool m_draw_bracket = false;
    bool m_is_system_first = false;
    bool m_is_system_header = false;
    bool m_is_system_trailer = false;
    bool m_is_after_header = false;
    bool m_is_cut_frame = false;
    bool m_is_mbar_rest = false;
    bool m_is_measure = false;
    // A measure spaced to what its content fills: an unfinished staff keeps
    // no room for its missing beats, and the end follows the content.
    bool m_trim_width = false;
    std::int32_t m_frame_kind = 1;
    // Score times (whole notes); 0 for frames that carry no time.
    double m_start_rtime = 0.0;
    double m_stop_rtime = 0.0;
    ustring m_measnum_text;
    // Count -> natural x.
    std::map<std::uint32_t, float> m_xmap;
    // Per staff: how far left of its count's x an item of a suborder stands.
    std::vector<std::map<TSuborder_place, float>> m_grace_offsets;
    // Suborder (<= -1000) -> x relative to m_x.
    std::map<std::int16_t, float> m_suborder_x;
    // Sorted by count (unsigned), staff index, suborder.
    std::vector<TPosition_info> m_positions;
    // A frame crunched below its natural width: (natural x, actual x) at the
    // frame's start, each count and the natural width; empty when the frame
    // maps linearly. Made from the members above by updateCrunch; a new width
    // or spacing clears it.
    std::vector<std::pair<float, float>> m_crunch;
    // One per staff of the system, in staff order.
    std::vector<Score_box> m_boxes;

    // m_boxes and m_grace_offsets to one entry per staff; new entries empty.
    void resizeBoxes(std::size_t staff_count);
    // The later boxes (and their grace offsets) move down one place; an index
    // past the end changes nothing.
    void removeBox(std::size_t staff_idx);
    // The box with the most grace notes before the first beat (the first of
    // equals); 0 for a frame without boxes.
    std::size_t maxGraceBoxIndex() const;

    // ---- queries (W is the actual width, m_scale x m_width)
    void setX(float x) { m_x = x; }
    void setLooseness(float value) { m_looseness = value; }
    float actualWidth() const { return m_scale * m_width; }
    // m_fixed_width when above 0, else m_natural_width.
    float baseWidth() const;
    // How much the frame may be stretched beyond its base width.
    float stretchCapacity() const;
    // Page x ranges, both ends included: [from, to] meets [m_x, m_x + W], or
    // the extents; x lies in [m_x, m_x + W].
    bool overlapsX(float from, float to) const;
    bool overlapsExtent(float from, float to) const;
    bool containsX(float x) const;
    // The first spacing entry of the object; null when none.
    TPosition_info* findPositionEntry(std::int32_t objnum);
    const TPosition_info* findPositionEntry(std::int32_t objnum) const;

    // ---- x mapping, relative to m_x
    // The actual x of a natural x: m_fixed_left stays, m_natural_width lands
    // on W, linear between and beyond.
    float stretchX(float natural_x) const;
    // Its inverse: the natural x drawn at an actual x, so that a point hits
    // what is drawn under it.
    float naturalX(float actual_x) const;
    // The least x of each count, in count order: where what its items reach
    // on the left clears what the counts before reach on the right, the
    // counts standing at their natural x (from m_positions and m_xmap).
    std::vector<std::pair<std::uint32_t, float>> leastCountXs() const;
    // How much narrower than its natural width the frame may be laid out
    // with every count at least at its least x; 0 for a frame of a user
    // width or without counts.
    float crunchRoom() const;
    // Fills m_crunch: a frame narrower than its natural width narrows its
    // stretches by one ratio, each no further than its count's least x, the
    // others then by a smaller one, so that crowded counts keep clear of each
    // other and the rest keep their proportions. It stays linear when that
    // keeps every count within `slack` (page units) of its least x, or when
    // the room is too small.
    void updateCrunch(float slack);
    // The same from the stretches and their sum that crunchSpans gave for
    // the frame's spacing as it stands: a caller that measured them already
    // hands them on. A new width keeps them (they do not depend on it).
    void updateCrunch(float slack, const std::vector<std::pair<float, float>>& spans, float room);
    // The stretches of crunchRoom: (natural x at its end, the part of it that
    // may give way); answers their sum.
    float crunchSpans(std::vector<std::pair<float, float>>& spans) const;
    // The x of a count (-1 the start, -2 the end) for an item of a suborder
    // on a staff: a special suborder (below -999) has its own x, which starts
    // at 0 when first asked for; an unplaced count lies at the end (count 0
    // at the start); an item before the main one stands its grace offset to
    // the left.
    float xForPosition(std::uint32_t count, std::int16_t suborder, std::uint32_t staff_idx);
    // The x of a score position of the frame's measure: placed counts give
    // their x, others lie on the line between the placed counts around them
    // (the measure's end at the base width); a grace note before the first
    // beat stands its grace offset left of count 0. Without placed counts
    // the lesser of 6 and half the width.
    float xForScorePos(const Score_pos& pos) const;
    // The offset in whole notes from the measure start of a page x, between
    // the placed counts around it; the measure's length at or past the end.
    double positionAtX(float x) const;
    // Where a whole-measure item is centred, between the first placed count
    // (moved left by the glyph set's measure start space) and the end.
    float restCentreX(const Score_layout& layout);

    // ---- spacing (score_frame_spacing.cpp)
    // Adds the frame's own entries (grace-only counts, measure ends, the
    // filler and beats of empty measures) and sorts the vector by count
    // (unsigned), staff, suborder.
    void collectPositions(Score_document& document, const Score_layout& layout, const Score_system& system,
                          std::vector<TPosition_info>& positions);
    // Entries at the beats that the content of an empty or unfinished
    // measure leaves empty, walking back from the end of the meter.
    void addBeatEntries(Score_document& document, const Score_layout& layout, const Score_system& system,
                        std::vector<TPosition_info>& positions);
    // The first measure of the continuous strip keeps room before its first
    // count; nothing in the other page modes.
    void addStripStartEntry(const Score_layout& layout, std::vector<TPosition_info>& positions);
    // From the sorted entries: the natural x of every count, the grace
    // offsets, the x of the frame-start items and the natural width; the
    // entries are kept as m_positions.
    void computeSpacing(const Score_layout& layout, std::vector<TPosition_info>& positions);
    // Every entry of m_positions with the suborder gets that left space.
    void setSuborderLeftSpace(float x, std::int16_t suborder);
    void setSuborderLeftSpace1000(float x) { setSuborderLeftSpace(x, -1000); }
    void setSuborderLeftSpace1001(float x) { setSuborderLeftSpace(x, -1001); }
    // m_width, then every box's width to the actual width.
    void setWidth(float width);
    void refreshBoxWidths();
    // The drawn and hit-test extents of every box and their union over the
    // frame. The canvas may be none.
    void computeExtents(Canvas_output* canvas, Score_document& document, Score_layout& layout, Score_system& system);
    // The one box's extents again, the frame's from every box's as they
    // stand: for a box that took new objects.
    void computeBoxExtents(Canvas_output* canvas, Score_document& document, Score_layout& layout, Score_system& system,
                           std::uint32_t staff_idx);

    // ---- drawing of the records (score_layout_diagnostics.cpp); the
    // context gives canvas, layout and system
    // The frame's left edge across the shown staves, when it draws one.
    void drawLeftBarline(Score_pasteup_ctx& ctx) const;
    void drawOutline(Score_pasteup_ctx& ctx) const;
    void drawMarkerNumber(Score_pasteup_ctx& ctx) const;
    // One row per staff of the spacing entries, below the system.
    void drawPositionList(Score_pasteup_ctx& ctx);
};
