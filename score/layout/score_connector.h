#pragma once
// Score_connector: the base of the drawn elements of a system that join
// positions, notes or staves (ties, slurs, beams, hairpins, lines, barlines,
// ...). A marking that spans several systems gives one connector per system:
// m_start/m_end hold this system's segment, m_pair_start/m_pair_end the
// whole span. The system's connector list owns its connectors. Caller's
// thread.

#include "score/values/score_pos.h"

#include <cstdint>

class Core_packet;
class Score_document;
class Score_object;
struct Score_pasteup_ctx;
struct Score_draw_opts;
struct Score_drag_info;
struct Score_system;
struct TRegion_pair;

class Score_connector {
public:
    // The anchor of one end.
    struct Pos {
        // 0xFFFF: the end lies outside the system.
        std::uint16_t cp_nframe = kNoFrame;
        // Runs past 255 in a system of many parts.
        std::uint16_t cp_staff_idx = 0;
        // In the object list of the box (cp_nframe, cp_staff_idx).
        std::uint16_t cp_nobj = 0;
        // Marker 0: not set; count kMeasureEndCount: the measure's end.
        Score_pos cp_pos{0, 0, 1, 0};

        static constexpr std::uint16_t kNoFrame = 0xFFFF;
        // No object looked up yet; startObject and endObject give null.
        static constexpr std::uint16_t kNoObject = 0xFFFF;
    };

    // Staff indexes run past 255 in a system of many parts.
    static constexpr std::uint16_t kNoStaff = 0xFFFF;
    // The index as m_staff_idx holds it: kNoStaff for none or one past it.
    static std::uint16_t staffIndexOf(std::int32_t staff_idx)
    {
        return staff_idx < 0 || staff_idx >= kNoStaff ? kNoStaff : static_cast<std::uint16_t>(staff_idx);
    }
    static constexpr std::int32_t kDefaultLevel = 47;

    std::int32_t m_part_id = 0;
    std::uint8_t m_staff_num = 0;
    // Of the packet or region the connector was made from.
    std::int32_t m_score_objnum = 0;
    bool m_conn_above = false;
    std::uint16_t m_staff_idx = kNoStaff;
    std::int32_t m_object_level = kDefaultLevel;
    // Hidden in the score, shown because hidden items are revealed.
    bool m_object_revealed = false;
    Pos m_start;
    Pos m_end;
    Score_pos m_pair_start{0, 0, 1, 0};
    Score_pos m_pair_end{0, 0, 1, 0};

    Score_connector() = default;
    virtual ~Score_connector();

    // ---- the slots, in their order. The base answers none, false, 0 or
    // does nothing, unless said.
    // A new heap copy that the caller owns; null in the base.
    virtual Score_connector* clone() const;
    virtual bool isSystemWide() const;
    virtual bool marksPlaybackFlow() const;
    virtual bool isCues() const;
    virtual bool isTacet() const;
    // 1 in the base: voice matching then finds voice-1 notes and rests only.
    virtual std::int32_t voice() const;
    // True in the base.
    virtual bool appliesToVoice() const;
    // Vertical adjustments in page units.
    virtual void adjustStartY(float dy);
    virtual void adjustEndY(float dy);
    virtual void adjustY(float dy);
    virtual void resetAdjustY();
    // The link to the marking that continues this one (hairpins).
    virtual std::int32_t linkedValue() const;
    // The dynamics alignment (hairpins): the adjustment adjustY has summed,
    // the dynamics line (0 for none) and the room left for a dynamic at the
    // start and at the end, page units. The base has no line and keeps none
    // of the writes.
    virtual float verticalAdjust() const;
    virtual std::int32_t dynamicsLine() const;
    virtual void setDynamicsLine(std::int32_t line);
    virtual void setSqueezeStart(float room);
    virtual void setSqueezeEnd(float room);
    virtual float squeezeStart() const;
    virtual float squeezeEnd() const;
    virtual bool isSingleBar() const;
    virtual bool isBeam() const;
    virtual bool isTuplet() const;
    virtual bool isSlur() const;
    virtual bool isTie() const;
    virtual bool isTimelineItem() const;
    // Reads a region entry of the staff at staff_idx into the connector;
    // false (the paste-up deletes the connector) in the base.
    virtual bool attachToFrame(Score_system& system, std::int32_t staff_idx, const TRegion_pair& region);
    virtual const char* typeName() const;
    // 1 for every class but barlines (7) and hairpins (8).
    virtual std::int32_t connectorKind() const;
    // Completes the connector once the paste-up has filled it.
    virtual void process(Score_pasteup_ctx& ctx, Score_document& document);
    // Paints on ctx.m_canvas, or, with options.m_outline_only, appends the
    // outline's points to options.m_outline instead.
    virtual void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options);
    // The x range, system units, that the ink of an unselected draw stays
    // within (line widths aside); false when the connector does not say.
    virtual bool inkSpanX(Score_pasteup_ctx& ctx, float& left, float& right);
    // Writes what the drag changes into drag.m_edited_packet (and the region
    // end packet) and sets the drag's flags.
    virtual void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag);
    virtual void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t flags);

    // ---- anchors
    // The object at the anchor; null without a frame, for a frame, staff or
    // object index out of range.
    Score_object* startObject(const Score_system& system) const;
    Score_object* endObject(const Score_system& system) const;
    // Sets cp_nobj of each anchor with a frame to the first note or rest at
    // its position (with match_voice, of voice() when that is nonzero); an
    // anchor without a match keeps its index.
    void resolveAnchorObjects(const Score_system& system, bool match_voice);
    // Moves an anchor whose measure the system hides to the nearest shown
    // position inside the span (the pair position moves with it).
    void clampToSystem(const Score_system& system);

    void copyFrom(const Score_connector& other);
    // Part id in the low 32 bits, staff number above, as
    // Score_system::findStaff takes it.
    std::uint64_t staffKey() const;
    // Level = the kind's default level + offset.
    void setObjectLevel(std::int32_t kind, std::int32_t offset);
    // The kind's default level <= m_object_level <= that level + range.
    bool isLevelInRange(std::int32_t kind, std::int32_t range) const;
    void setRevealed(bool revealed) { m_object_revealed = revealed; }
    // Clears the revealed flag; for a packet marked "Hidden", sets it with
    // show_hidden and answers false (drop the connector) without.
    bool applyHidden(Core_packet packet, bool show_hidden);

protected:
    Score_connector(const Score_connector&) = default;
    Score_connector& operator=(const Score_connector&) = default;

    // The shared part of reading a region entry: staff, object number, pair
    // positions, side and both anchors, clipped at the system's start and
    // end. The system must have frames. Sets m_conn_above from the side.
    void attachRegionAnchors(const Score_system& system, std::int32_t staff_idx, const TRegion_pair& region);
    // False, with a logged warning, for a region position with a divisor of
    // 0: such a region is skipped.
    static bool regionDivisorsValid(const TRegion_pair& region);
};

// True when the anchor's segment does not reach the span's end at that
// side: both positions set and unequal (offsets cross-multiplied, grace
// numbers compared).
bool anchorDetachedFromPair(const Score_pos& pair, const Score_pos& anchor);
