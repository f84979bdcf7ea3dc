// Score_object: the base behaviour of every slot, member copies and levels.
#include "score/layout/score_object.h"

#include "score/layout/score_attach_request.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score_tools/score_tables.h"

namespace {

// The base answers of the slots that a subclass overrides as its Part says.
constexpr std::int32_t kBaseObjectKind = 1;
// For these three codes "none" is 1, not 0, so callers must compare with the code and not test for
// zero.
constexpr std::int32_t kStaffSideNoneCode = 1;
constexpr std::int32_t kObjectTupletNone = 1;
constexpr std::int32_t kTremoloNone = 1;

}  // namespace

Score_object::~Score_object() = default;

// A kind that doesn't override this can't be copied, so the caller must check for null before
// using the result.
Score_object* Score_object::clone() const
{
    return nullptr;
}

const char* Score_object::typeName() const
{
    return nullptr;
}

std::int32_t Score_object::objectKind() const
{
    return kBaseObjectKind;
}

bool Score_object::isNoteObject() const
{
    return false;
}

bool Score_object::isRest() const
{
    return false;
}

bool Score_object::isGrace() const
{
    return false;
}

bool Score_object::isCue() const
{
    return false;
}

bool Score_object::isTacet() const
{
    return false;
}

bool Score_object::hasGraceSlash() const
{
    return false;
}

bool Score_object::isRevealed() const
{
    return false;
}

bool Score_object::isFromMeta() const
{
    return false;
}

bool Score_object::isPartTm() const
{
    return false;
}

bool Score_object::isStemUp() const
{
    return false;
}

bool Score_object::hasStem() const
{
    return false;
}

bool Score_object::isMeasureNumber() const
{
    return false;
}

bool Score_object::isHitpoint() const
{
    return false;
}

std::int32_t Score_object::noteRank() const
{
    return 0;
}

std::int32_t Score_object::voice() const
{
    return 0;
}

std::int32_t Score_object::staffSide() const
{
    return kStaffSideNoneCode;
}

std::int32_t Score_object::tupletStatus() const
{
    return kObjectTupletNone;
}

std::int32_t Score_object::flagCount() const
{
    return 0;
}

std::int32_t Score_object::stemEndDegree(Score_pasteup_ctx&, bool) const
{
    return 0;
}

std::int32_t Score_object::beamOverrides() const
{
    return 0;
}

std::int32_t Score_object::tremoloType() const
{
    return kTremoloNone;
}

std::int32_t Score_object::tremoloNumber() const
{
    return 0;
}

// 0 is also a valid x, so hasStem, not this value, tells whether there is a stem.
float Score_object::stemX(Score_pasteup_ctx&) const
{
    return 0.0f;
}

float Score_object::stemBaseY(Score_pasteup_ctx&) const
{
    return 0.0f;
}

void Score_object::process(Score_pasteup_ctx&, const Core_packet&, TPosition_info&) {}

void Score_object::draw(Score_pasteup_ctx&, const Score_draw_opts&) {}

// Leaves bounds as the caller passed them, so the caller's starting values survive for a kind
// without an override.
void Score_object::getBounds(Score_pasteup_ctx&, TBounds&, bool) {}

// The call is virtual: a subclass that overrides getBounds alone also changes the full, vertical
// and part bounds, which all forward to it.
void Score_object::getFullBounds(Score_pasteup_ctx& ctx, TBounds& bounds)
{
    getBounds(ctx, bounds, false);
}

void Score_object::getVerticalBounds(Score_pasteup_ctx& ctx, TBounds& bounds)
{
    getBounds(ctx, bounds, false);
}

bool Score_object::fullBoundsFrom(Score_pasteup_ctx&, const TBounds&, TBounds&)
{
    return false;
}

float Score_object::anchorX(Score_pasteup_ctx&)
{
    return 0.0f;
}

float Score_object::anchorY(Score_pasteup_ctx&)
{
    return 0.0f;
}

void Score_object::dragpointDrag(Score_pasteup_ctx&, Score_drag_info&) {}

void Score_object::dragpointDrop(Score_pasteup_ctx&, Score_drag_info&) {}

// Without a frame x becomes 0. The count is cast to unsigned, so the measure-end value -2 reaches
// xForPosition as 4294967294.
void Score_object::attachPoint(Score_pasteup_ctx& ctx, const Score_attach_request&, float& x, float& y)
{
    // Whatever the request asks: the x of the object's count in its frame.
    x = ctx.m_frame ? ctx.m_frame->xForPosition(static_cast<std::uint32_t>(m_rh_count), 0, ctx.m_staff_idx) : 0.0f;
    y = 0.0f;
}

// Neither box is written, so the caller must not read them after false.
bool Score_object::connectorBounds(Score_pasteup_ctx&, TBounds&, TBounds&, std::int32_t)
{
    return false;
}

Score_stacked_text* Score_object::stackedText()
{
    return nullptr;
}

// False leaves distance untouched; it does not mean a distance of 0.
bool Score_object::placedStaffDistance(Score_pasteup_ctx&, float&)
{
    return false;
}

bool Score_object::placedHorizontalOffset(Score_pasteup_ctx&, float&)
{
    return false;
}

// The sub-part number is ignored here, so each sub-part of a kind without an override gets the
// bounds of the whole object.
void Score_object::getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t)
{
    getBounds(ctx, bounds, false);
}

// Copies from this object into other, and only the members of the base; a subclass has to copy its
// own fields besides. A member added to the base must be added here too, or copies keep the
// default.
void Score_object::copyMembers(Score_object& other) const
{
    other.m_score_objnum = m_score_objnum;
    other.m_rh_count = m_rh_count;
    other.m_grace_num = m_grace_num;
    other.m_object_level = m_object_level;
    other.m_object_visible = m_object_visible;
}

// Pairs with spanContainsValue: for a kind whose default is 40, offset 3 gives level 43, which a
// span of 3 or more accepts and a span of 2 rejects. A negative offset puts the level below the
// band.
void Score_object::setObjectLevel(std::int32_t kind, std::int32_t offset)
{
    m_object_level = static_cast<std::int32_t>(defaultObjectLevel(kind)) + offset;
}

bool Score_object::spanContainsValue(std::int32_t kind, std::uint32_t span) const
{
    // Unsigned, as levels are compared everywhere; the top of the band is
    // widened so that a large span does not wrap below the base.
    const std::uint64_t base = defaultObjectLevel(kind);
    // A negative level turns into a very large number, so it fails the upper bound unless the span
    // is huge.
    const std::uint64_t level = static_cast<std::uint32_t>(m_object_level);
    // Both ends are included. With base 40 and span 4294967295, a 32-bit sum would wrap to 39 and
    // reject everything; in 64 bits the top is 4294967335.
    return base <= level && level <= base + span;
}
