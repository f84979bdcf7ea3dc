/*
 * Supplies a body for the Score_object members that a linked test program refers to, so that
 * sample classes derived from it can be built without the layout code. Queries answer false, zero
 * or null, and the drawing, bounds and drag operations do nothing. Only attachPoint writes to its
 * arguments. At link time an ordinary definition of the same member takes precedence over the weak
 * one without a duplicate symbol error.
 */
#pragma once
// Weak definitions of Score_object's operations with the base behaviour's
// defaults, for test programs while score_layout does not define them yet.
// Weak, so that score_layout's own definitions win once they exist (then
// delete this file). Include in one source file of a test program.

#include "score/layout/score_object.h"

// An attribute of GCC and Clang. The macro is undefined again at the end, so it does not reach the
// including source file.
#define SCRIVO_WEAK __attribute__((weak))

// The destructor of a derived class calls this one, so a definition is needed even where the
// derived class declares its own.
SCRIVO_WEAK Score_object::~Score_object() = default;
SCRIVO_WEAK Score_object* Score_object::clone() const
{
    return nullptr;
}
// The result is null and not an empty string, so it must be checked before it is used as text.
SCRIVO_WEAK const char* Score_object::typeName() const
{
    return nullptr;
}
SCRIVO_WEAK std::int32_t Score_object::objectKind() const
{
    return 0;
}
SCRIVO_WEAK bool Score_object::isNoteObject() const
{
    return false;
}
SCRIVO_WEAK bool Score_object::isRest() const
{
    return false;
}
SCRIVO_WEAK bool Score_object::isGrace() const
{
    return false;
}
SCRIVO_WEAK bool Score_object::isCue() const
{
    return false;
}
SCRIVO_WEAK bool Score_object::isTacet() const
{
    return false;
}
SCRIVO_WEAK bool Score_object::hasGraceSlash() const
{
    return false;
}
SCRIVO_WEAK bool Score_object::isRevealed() const
{
    return false;
}
SCRIVO_WEAK bool Score_object::isFromMeta() const
{
    return false;
}
SCRIVO_WEAK bool Score_object::isPartTm() const
{
    return false;
}
SCRIVO_WEAK bool Score_object::isStemUp() const
{
    return false;
}
SCRIVO_WEAK bool Score_object::hasStem() const
{
    return false;
}
SCRIVO_WEAK bool Score_object::isMeasureNumber() const
{
    return false;
}
SCRIVO_WEAK bool Score_object::isHitpoint() const
{
    return false;
}
SCRIVO_WEAK std::int32_t Score_object::noteRank() const
{
    return 0;
}
SCRIVO_WEAK std::int32_t Score_object::voice() const
{
    return 0;
}
SCRIVO_WEAK std::int32_t Score_object::staffSide() const
{
    return 0;
}
SCRIVO_WEAK std::int32_t Score_object::tupletStatus() const
{
    return 0;
}
SCRIVO_WEAK std::int32_t Score_object::flagCount() const
{
    return 0;
}
SCRIVO_WEAK std::int32_t Score_object::stemEndDegree(Score_pasteup_ctx&, bool) const
{
    return 0;
}
SCRIVO_WEAK std::int32_t Score_object::beamOverrides() const
{
    return 0;
}
SCRIVO_WEAK std::int32_t Score_object::tremoloType() const
{
    return 0;
}
SCRIVO_WEAK std::int32_t Score_object::tremoloNumber() const
{
    return 0;
}
SCRIVO_WEAK float Score_object::stemX(Score_pasteup_ctx&) const
{
    return 0.0f;
}
SCRIVO_WEAK float Score_object::stemBaseY(Score_pasteup_ctx&) const
{
    return 0.0f;
}
SCRIVO_WEAK void Score_object::process(Score_pasteup_ctx&, const Core_packet&, TPosition_info&) {}
SCRIVO_WEAK void Score_object::draw(Score_pasteup_ctx&, const Score_draw_opts&) {}
// The bounds stay as the caller passed them, so a caller has to initialise them before reading
// them back.
SCRIVO_WEAK void Score_object::getBounds(Score_pasteup_ctx&, TBounds&, bool) {}
SCRIVO_WEAK void Score_object::getFullBounds(Score_pasteup_ctx&, TBounds&) {}
SCRIVO_WEAK float Score_object::anchorX(Score_pasteup_ctx&)
{
    return 0.0f;
}
SCRIVO_WEAK float Score_object::anchorY(Score_pasteup_ctx&)
{
    return 0.0f;
}
SCRIVO_WEAK void Score_object::dragpointDrag(Score_pasteup_ctx&, Score_drag_info&) {}
SCRIVO_WEAK void Score_object::dragpointDrop(Score_pasteup_ctx&, Score_drag_info&) {}
// Sets both outputs, so a caller may pass uninitialised floats and still read a defined point, the
// origin.
SCRIVO_WEAK void Score_object::attachPoint(Score_pasteup_ctx&, const Score_attach_request&, float& x, float& y)
{
    x = 0.0f;
    y = 0.0f;
}
// False comes back with both bounds untouched, so they carry no result here.
SCRIVO_WEAK bool Score_object::connectorBounds(Score_pasteup_ctx&, TBounds&, TBounds&, std::int32_t)
{
    return false;
}
SCRIVO_WEAK void Score_object::getPartBounds(Score_pasteup_ctx&, TBounds&, std::int32_t) {}

#undef SCRIVO_WEAK
