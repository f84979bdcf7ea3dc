#pragma once
// Score_system: one system of a layout: its staves, frames and the
// connectors that span them. Copies clone the connectors. Caller's thread.

#include "score/document/score_region_list.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_rect_bounds.h"
#include "score/values/edge_profile.h"
#include "score/values/score_pos.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Canvas_output;
class Core_packet;
class Score_connector;
struct Hairpin_end_dynamic;
class Score_document;
class Score_layout;
class Score_object;
struct Score_pasteup_ctx;

struct Score_system {
    // Left is the first frame's m_x; top the origin the staves hang below.
    Score_rect_bounds m_bounds;
    Score_rect_bounds m_full_bounds;
    bool m_has_user_fixed_system_distance = false;
    float m_user_fixed_system_distance = 0.0f;
    std::vector<Score_sys_staff> m_staves;
    std::int32_t m_first_marker = 0;
    std::int32_t m_last_marker = 0;
    double m_sys_start_rtime = 0.0;
    double m_sys_stop_rtime = 0.0;
    bool m_is_dirty = false;
    std::vector<Score_frame> m_frames;
    std::vector<std::unique_ptr<Score_connector>> m_connectors;
    // Not archived.
    Score_region_list m_hidden_regions;
    std::vector<std::int32_t> m_hidden_resting_parts;
    // Not archived: staff indexes by part id and staff number byte, kept by
    // appendStaff and prependStaff. findStaffIndex checks each hit and scans
    // m_staves when the hint has none, so code that fills m_staves itself
    // only loses the speed.
    std::unordered_map<std::uint64_t, std::int32_t> m_staff_hints;

    // Bounds, markers, times and flags 0; no staves, frames or connectors.
    Score_system();
    // Everything copied, the connectors as clones; the target's old
    // connectors go.
    Score_system(const Score_system& other);
    Score_system& operator=(const Score_system& other);
    Score_system(Score_system&&) noexcept;
    Score_system& operator=(Score_system&&) noexcept;
    ~Score_system();

    // Deletes the connectors, empties frames, staves and hidden regions and
    // zeroes the marker range and m_is_dirty (bounds, times and hidden
    // resting parts stay).
    void clear();
    // Frees the frames and connectors, what draws the system; its staves,
    // marker range and bounds stay.
    void releaseDrawing();
    void appendStaff(const Score_sys_staff& staff);
    // The video staff when it goes above the others.
    void prependStaff(const Score_sys_staff& staff);

    // ---- look-ups: null or -1 for an index out of range or no match; the
    // first match in vector order wins.
    Score_sys_staff* getStaff(std::int32_t index);
    const Score_sys_staff* getStaff(std::int32_t index) const;
    // The staff number is compared as a byte (257 finds staff 1).
    std::int32_t findStaffIndex(std::int32_t part_id, std::int32_t staff_num) const;
    // The index m_staff_hints gives when that staff has the pair; -1 else.
    std::int32_t hintedStaffIndex(std::int32_t part_id, std::int32_t staff_num) const;
    Score_sys_staff* findStaff(std::int32_t part_id, std::int32_t staff_num);
    const Score_sys_staff* findStaff(std::int32_t part_id, std::int32_t staff_num) const;
    // The pair packed as part id in the low 32 bits, staff number above.
    Score_sys_staff* findStaff(std::uint64_t staff_key);
    const Score_sys_staff* findStaff(std::uint64_t staff_key) const;
    std::int32_t videoStaffIndex() const;
    // 0 when every staff is hidden.
    std::uint32_t firstShownStaffIndex() const;
    const Score_sys_staff* firstShownStaff() const;
    const Score_sys_staff* lastShownStaff() const;
    Score_frame* getFrame(std::int32_t index);
    const Score_frame* getFrame(std::int32_t index) const;
    Score_box* getBox(std::int32_t frame_idx, std::int32_t staff_idx);
    const Score_box* getBox(std::int32_t frame_idx, std::int32_t staff_idx) const;
    // The first frame whose m_marker is the marker (a measure folded into a
    // multi-bar rest has none); the pointer form gives null for a null
    // pointer or an empty system.
    Score_frame* findFrameByMeasure(std::int32_t marker);
    const Score_frame* findFrameByMeasure(std::int32_t marker) const;
    Score_frame* findFrameByMeasure(const std::int32_t* marker);
    // The measure frame of the marker, or the multi-bar rest frame that holds
    // it.
    std::int32_t frameIndexForMeasure(std::int32_t marker) const;
    // Frames with a marker (m_marker not 0).
    std::int32_t firstMarkedFrameIndex() const;
    std::int32_t lastMarkedFrameIndex() const;
    // The last frame with a marker before the first frame whose marker is at
    // or above the given one; -1 when no frame reaches it.
    std::int32_t lastMarkedFrameBefore(std::int32_t marker) const;
    // The first frame that is no cut frame, belongs to no other measure and
    // draws staff lines.
    Score_frame* firstMeasureFrame();
    const Score_frame* firstMeasureFrame() const;
    // The placed object of that number on the staff; null for objnum 0 or a
    // staff the system lacks. The indexes are written only when found.
    Score_object* findObjectEntry(std::int32_t part_id, std::int32_t staff_num, std::int32_t objnum,
                                  std::int32_t& frame_idx, std::int32_t& staff_idx) const;
    bool isPartHiddenResting(std::int32_t part_id) const;
    void clearHiddenRestingParts() { m_hidden_resting_parts.clear(); }

    // ---- measure and time ranges
    bool containsMeasure(std::int32_t marker) const;
    bool overlapsMeasures(std::int32_t first, std::int32_t last) const;
    bool overlapsMeasures(const Score_pos& first, const Score_pos& last) const;
    // (first marker, 0/1, grace 1) and (last marker, end of measure).
    Score_pos startPos() const;
    Score_pos endPos() const;
    // Score times; the stop time is excluded.
    bool containsRtime(double time) const;
    // An empty range (from = to) overlaps when it lies in the system.
    bool overlapsRtime(double from, double to) const;
    // False when one of m_hidden_regions covers the whole measure.
    bool isMeasureShown(std::int32_t marker) const;
    bool isMeasureShown(const Score_pos& pos) const;
    // The nearest shown position before (after) the position, from the
    // header-less, uncut frames: another measure's end (start) or a spacing
    // entry of the position's own measure; startPos (endPos) when none.
    Score_pos lastShownPosBefore(const Score_pos& pos) const;
    Score_pos firstShownPosAfter(const Score_pos& pos) const;

    // ---- geometry (page units)
    // 0 for a staff index out of range.
    float barlineTopY(std::int32_t staff_idx) const;
    float barlineBottomY(std::int32_t staff_idx) const;
    // Of the first (last) shown staff; m_bounds top (0) when none is shown.
    float firstBarlineTopY() const;
    float lastBarlineBottomY() const;
    // The highest y that the staff's boxes reach over every frame; the
    // staff's centre without frames; 0 for an index out of range.
    float staffVerticalExtent(std::int32_t staff_idx) const;
    // Left and bottom edges included, right and top excluded.
    bool pointInBounds(float x, float y) const;
    bool pointInAnyBounds(float x, float y) const;
    // The rectangle meets m_bounds grown by the margin (for full bounds, x
    // from m_full_bounds, y from m_bounds).
    bool boundsIntersect(const TRect& rect, float margin) const;
    bool fullBoundsIntersect(const TRect& rect, float margin) const;
    // The part of the rectangle inside m_bounds; all zero when they do not
    // meet.
    TRect clipToBounds(const TRect& rect) const;
    // The staff's centre snapped so that its lines fall on device pixel
    // centres; unchanged off screen.
    float snappedCenterY(const Canvas_output& canvas, const Score_sys_staff& staff) const;
    // The square handle left of the staff by which a whole staff is picked:
    // 2 staff spaces for the first shown staff, 1 for the others.
    TRect staffHandleRect(const Score_layout& layout, const Score_sys_staff& staff) const;
    // The pair fields of a placement context for the staff.
    void fillStaffDrawInfo(const Score_sys_staff& staff, Score_pasteup_ctx& ctx) const;

    // ---- x mapping (score_system_xmap.cpp): page x
    // A measure after the system gives its right edge, one before it the
    // first measure frame's left edge; a measure without its own frame (one
    // folded into a multi-bar rest) the left edge.
    float xAtPosition(const Score_pos& pos) const;
    // A tween of exactly 0 never looks at its second position.
    float xAtTween(const TPosition_tween& tween) const;
    // Score time (whole notes) to x and back; beyond the timed frames both
    // continue the line at the rate of the frame they extend.
    float xAtRtime(double time) const;
    double rtimeAtX(float x) const;
    // The counts around the time in its frame; false when no frame holds the
    // time, or the later count lies past the measure (m_pos1 and m_tween are
    // written then).
    bool tweenAtRtime(double time, TPosition_tween& tween) const;
    // 0 when the position's x lies in no frame.
    double rtimeAtPosition(const Score_pos& pos) const;
    // The marker of the frame under x and the offset in it (whole notes).
    bool positionAtSystemX(float x, std::uint32_t& marker, double& offset) const;

    // ---- geometry passes (score_system_layout.cpp)
    // Frames left to right from x; the bounds' left and right, the full
    // bounds' from the frames' extents.
    void layoutFrames(float x);
    // The marker range and time range over the frames that show measures.
    void updateMeasureRange();
    void updateRtimeRange();
    // Hidden resting parts and the user system distance of a "System
    // formatting" packet; the distance is ignored in the Screen page mode.
    void readSystemFormatting(const Score_layout& layout, const Core_packet* packet);
    // Every frame's extents (the context gives canvas, layout and system),
    // then the boxes' widths.
    void recomputeFrameExtents(Score_pasteup_ctx& ctx, Score_document& document);
    // Levels stacked (with the dynamics alignment), boxes grown by their
    // objects and connectors, then the staves stacked.
    void arrange(Canvas_output* canvas, Score_layout& layout);
    void growBoxesByObjects(Canvas_output* canvas, Score_layout& layout);
    // Each connector's outline, drawn on the first staff of its part id and
    // staff number, grows that staff's boxes.
    void growBoxesByConnectors(Canvas_output* canvas, Score_layout& layout);
    // Widens, in every frame that the rectangle's x range meets, the box of
    // the staff to the rectangle's top and bottom (page y).
    void growBoxesByRect(std::int32_t part_id, std::int32_t staff_num, const Score_rect_bounds& rect);
    void growStaffBoxesByRect(std::int32_t staff_idx, const Score_rect_bounds& rect);
    // The full bounds' top and bottom from the bounds and the hit-test
    // extents of the staves of grand-staff parts.
    void computeFullBounds(Canvas_output* canvas, Score_layout& layout);

    // ---- vertical stacking (score_system_stacking.cpp)
    // One span per frame: x from m_bounds left, the box's right as width, its
    // top (bottom) as y; empty for an index out of range.
    void topProfile(std::int32_t staff_idx, std::vector<TSpan>& profile) const;
    void bottomProfile(std::int32_t staff_idx, std::vector<TSpan>& profile) const;
    // Places the shown staves from the top so that each clears the one above;
    // hidden staves take no room. The system's top is y 0 afterwards.
    void stackStaves(const Score_layout& layout);
    // m_bounds bottom from the last shown staff.
    void computeBottom();
    // Where the staff's reach ends below it, as computeBottom takes it for the
    // last staff (page units, the staff's m_center applied).
    float staffBottom(std::size_t staff_idx) const;
    void resetVertical();
    // Moves the system so that its top is at y; the staves follow.
    void moveTo(float y);
    // A placement context for the box of the staff in the frame.
    Score_pasteup_ctx boxContext(Canvas_output* canvas, Score_layout& layout, Score_frame& frame,
                                 std::size_t staff_idx);
    // A placement context for a connector drawn on the staff: no frame.
    Score_pasteup_ctx staffContext(Canvas_output* canvas, Score_layout& layout, std::size_t staff_idx);

    // ---- object level stacking (score_system_levels.cpp)
    // Everything above the base level is moved, level by level from the
    // lowest, clear of the lower levels of its staff; lined-up levels share
    // one offset per staff and side. The first pass (continuous_pass false)
    // clears and then runs the dynamics alignment; the continuous pass gives
    // lined-up levels the strip-wide offsets of the layout's y-maps.
    void stackLevels(Canvas_output* canvas, Score_layout& layout, bool continuous_pass);
    // The connectors drawn on each staff (connectorOnStaff), in their order.
    std::vector<std::vector<Score_connector*>> connectorsByStaff() const;
    // One connector of a staff's list as the stacking keeps it: the outline
    // it was drawn with once nothing in the arrange moves it any more.
    struct Kept_outline {
        std::vector<TPoint> m_points;
        // m_points hold the outline.
        bool m_has = false;
        // Kept at all: a connector that no level moves (at the fixed level or
        // below), or a slur once its own level is stacked, and neither linked
        // nor linked with.
        bool m_keeps = false;
        // A kept slur drawn on this staff only, whose own stacking may keep
        // its last outline when it moved the slur no further.
        bool m_own_pass = false;
        // growBoxesByConnectors takes the kept outline for its own drawing: a
        // slur or beam on the staff that draws it there, whose drawing
        // changes nothing of it.
        bool m_shared = false;
        // For a slur kept above the fixed level: the staff index and frame
        // its drawing leaves in the context, set where the drawing is left
        // out.
        std::uint32_t m_leaves_staff = 0;
        Score_frame* m_leaves_frame = nullptr;
    };
    // What one staff's objects and connectors that no level moves give the
    // profile of every level above them, found the first time a level asks.
    struct Fixed_profile {
        // Per object of the staff's boxes, frame by frame in box order.
        std::vector<TBounds> m_bounds;
        std::vector<bool> m_has_bounds;
        // Per connector of the staff, in the order the stacking takes them.
        std::vector<Kept_outline> m_outlines;
    };
    // The segment lists one staff and level is stacked with, and what one
    // stacking keeps of the system for all its staves and levels (and, in
    // an arrange, for the boxes' growth).
    struct Level_profiles {
        std::vector<TSegment> m_upper;
        std::vector<TSegment> m_lower;
        // m_upper and m_lower (which share their x) in runs: one per frame's
        // objects and one per connector outline, for the range queries.
        std::vector<TSegment_run> m_runs;
        // m_upper and m_lower ordered for the connectors' gaps, and a
        // connector outline's points as the gaps take them.
        Edge_gap_index m_gaps;
        std::vector<TEdge_point> m_points;
        std::vector<TSegment> m_placed_upper;
        std::vector<TSegment> m_placed_lower;
        // Objects and connectors at this level or below are fixed (the
        // stacking places only those above it), and a connector is fixed
        // only when no connector is linked with it.
        std::int32_t m_fixed_level = 0;
        std::vector<std::int32_t> m_linked;
        std::vector<Fixed_profile> m_fixed;
        // Per connector of m_connectors: the first staff of its part id and
        // staff number (on which growBoxesByConnectors draws it) and its
        // place in that staff's list; -1 for none.
        std::vector<std::int32_t> m_by_id;
        std::vector<std::int32_t> m_slot_by_id;
        // Per staff: staffContext, the same for every level and pass of one
        // arrange (nothing in it moves a staff).
        std::vector<Score_pasteup_ctx> m_staff_contexts;

        // The outline growBoxesByConnectors may take for connector index k
        // drawn on staff_idx; null when it must draw.
        const std::vector<TPoint>* sharedOutline(std::size_t k, std::int32_t staff_idx) const;
    };
    // stackLevels, keeping what it measured in profiles (a new one).
    void stackLevels(Canvas_output* canvas, Score_layout& layout, bool continuous_pass, Level_profiles& profiles);
    // growBoxesByConnectors after stackLevels with stacked in the same
    // arrange: the outlines it shares are taken, not drawn again.
    void growBoxesByConnectors(Canvas_output* canvas, Score_layout& layout, const Level_profiles& stacked);
    void stackLevel(Canvas_output* canvas, Score_layout& layout, std::int32_t staff_idx, std::int32_t level,
                    bool line_up, bool continuous_pass, const std::vector<Score_connector*>& on_staff,
                    Level_profiles& profiles);
    // Page coordinates: the tops (upper) and bottoms (lower) of the staff's
    // objects below the level, and the outlines of its connectors below it
    // (in both).
    void collectLevelProfiles(Canvas_output* canvas, Score_layout& layout, std::int32_t staff_idx, std::int32_t level,
                              std::vector<TSegment>& upper, std::vector<TSegment>& lower);
    // With profiles, the fixed parts' bounds and outlines are kept in it
    // for the staff's later levels.
    void collectLevelProfiles(Canvas_output* canvas, Score_layout& layout, std::int32_t staff_idx, std::int32_t level,
                              const std::vector<Score_connector*>& on_staff, std::vector<TSegment>& upper,
                              std::vector<TSegment>& lower, Level_profiles* profiles = nullptr);
    // Hands the offsets of the lined-up text-like objects of every shown staff
    // whose y-map row is invalid to the layout's continuous y-maps.
    void recordContinuousLevels(Canvas_output* canvas, Score_layout& layout);
    // True when the connector is drawn on the staff: by its staff index, or
    // by its part id and staff number.
    bool connectorOnStaff(const Score_connector& connector, std::int32_t staff_idx) const;

    // ---- dynamics alignment (score_dynamics_align.cpp)
    // Chains of dynamics and hairpins (level 6300) that touch on one staff
    // and side are put at one height; the hairpins learn the room their
    // dynamics need.
    void alignDynamics(Score_layout& layout);
    // True when the dynamic stands at the hairpin's start or end; sets the
    // hairpin's room for it there.
    bool attachDynamic(Score_connector& hairpin, Score_object& dynamic, const Score_layout& layout);
    // Moves the hairpin ends beside a dynamic clear of its ink.
    void clearDynamicsInk(Score_layout& layout, const std::vector<Hairpin_end_dynamic>& ends);

    // ---- drawing of the records (score_layout_diagnostics.cpp)
    void drawBounds(Score_pasteup_ctx& ctx) const;
    // The level profiles below the text levels of every shown staff, and its
    // centre's y.
    void drawProfiles(Score_pasteup_ctx& ctx);
    static void drawSegments(Canvas_output& canvas, const std::vector<TSegment>& segments);

private:
    // connectorsByStaff, and, when asked, per connector of m_connectors the
    // first staff of its part id and staff number (-1 for none) and, per
    // staff, the list's connectors by their index in m_connectors.
    std::vector<std::vector<Score_connector*>> connectorsByStaff(std::vector<std::int32_t>* by_id,
                                                                 std::vector<std::vector<std::size_t>>* indexes) const;
    void growBoxesByConnectors(Canvas_output* canvas, Score_layout& layout, const Level_profiles* stacked);
    void growBoxesByObjects(Canvas_output* canvas, Score_layout& layout, const Level_profiles* stacked);
    void edgeProfile(std::int32_t staff_idx, float Score_box::*edge, std::vector<TSpan>& profile) const;
};
