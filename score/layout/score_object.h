#pragma once
// Score_object: the base of every display object placed in a box (chords,
// rests, clefs, signatures, texts, ...). Built by the paste-up from one
// packet of one staff in one frame; the base answers the defaults below.
// Caller's thread.

#include <cstdint>

class Core_packet;
class Canvas_output;
class Score_stacked_text;
struct Score_pasteup_ctx;
struct Score_draw_opts;
struct Score_drag_info;
struct Score_attach_request;
struct TBounds;
struct TPosition_info;

class Score_object {
public:
    std::int32_t m_score_objnum = 0;
    // In the measure's "Rhythmic LCM" units; -2 the measure end.
    std::int32_t m_rh_count = 0;
    std::int32_t m_grace_num = 0;
    // Stacking level, also the tag of the object's kind.
    std::int32_t m_object_level = kDefaultLevel;
    bool m_object_visible = true;

    static constexpr std::int32_t kDefaultLevel = 47;

    Score_object() = default;
    virtual ~Score_object();

    // The slots in their order. The base answers none, kind 1, false or 0 (1
    // for the staff side, tuplet status and tremolo type) and does nothing,
    // unless said. clone gives a heap copy that the caller owns.
    virtual Score_object* clone() const;
    virtual const char* typeName() const;
    virtual std::int32_t objectKind() const;
    virtual bool isNoteObject() const;
    virtual bool isRest() const;
    virtual bool isGrace() const;
    virtual bool isCue() const;
    virtual bool isTacet() const;
    virtual bool hasGraceSlash() const;
    virtual bool isRevealed() const;
    virtual bool isFromMeta() const;
    virtual bool isPartTm() const;
    virtual bool isStemUp() const;
    virtual bool hasStem() const;
    virtual bool isMeasureNumber() const;
    virtual bool isHitpoint() const;
    virtual std::int32_t noteRank() const;
    virtual std::int32_t voice() const;
    virtual std::int32_t staffSide() const;
    virtual std::int32_t tupletStatus() const;
    virtual std::int32_t flagCount() const;
    virtual std::int32_t stemEndDegree(Score_pasteup_ctx& ctx, bool cross_staff) const;
    virtual std::int32_t beamOverrides() const;
    virtual std::int32_t tremoloType() const;
    virtual std::int32_t tremoloNumber() const;
    virtual float stemX(Score_pasteup_ctx& ctx) const;
    virtual float stemBaseY(Score_pasteup_ctx& ctx) const;
    virtual void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position);
    virtual void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options);
    virtual void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column);
    // Everything drawn; the base gives getBounds without the column flag.
    virtual void getFullBounds(Score_pasteup_ctx& ctx, TBounds& bounds);
    // The above and below of getBounds without the column flag; left and
    // right are left as they were where a kind finds the heights alone.
    virtual void getVerticalBounds(Score_pasteup_ctx& ctx, TBounds& bounds);
    // getFullBounds' answer from bounds, getBounds' answer without the column
    // flag in the same context, where the kind can give it so; false (full
    // untouched) otherwise. The base never can.
    virtual bool fullBoundsFrom(Score_pasteup_ctx& ctx, const TBounds& bounds, TBounds& full);
    virtual float anchorX(Score_pasteup_ctx& ctx);
    virtual float anchorY(Score_pasteup_ctx& ctx);
    virtual void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag);
    virtual void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag);
    // Where a connector attaches; the base gives the frame's x of m_rh_count
    // (suborder 0) and y 0 whatever the request.
    virtual void attachPoint(Score_pasteup_ctx& ctx, const Score_attach_request& request, float& x, float& y);
    // The outline and stem box a connector of that level must avoid; false
    // (use getBounds) in the base.
    virtual bool connectorBounds(Score_pasteup_ctx& ctx, TBounds& outline, TBounds& stem_box, std::int32_t level);
    // One sub-part (an objsub); the base gives getBounds without the flag.
    virtual void getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t objsub);
    // The placement that the level stacking moves, for text-like objects;
    // null (the object is never moved) in the base.
    virtual Score_stacked_text* stackedText();
    // Where the layout put the object, in page units: its distance from the
    // staff's middle line and its offset from its column, the stacking's
    // moves included. False in the base (not placed by a distance).
    virtual bool placedStaffDistance(Score_pasteup_ctx& ctx, float& distance);
    virtual bool placedHorizontalOffset(Score_pasteup_ctx& ctx, float& offset);

    void copyMembers(Score_object& other) const;
    // Level = the kind's default level + offset.
    void setObjectLevel(std::int32_t kind, std::int32_t offset);
    // The kind's default level <= m_object_level <= that level + span.
    bool spanContainsValue(std::int32_t kind, std::uint32_t span) const;

protected:
    Score_object(const Score_object&) = default;
    Score_object& operator=(const Score_object&) = default;
};
