#pragma once
// Score_stacked_text: what the level stacking and the dynamics alignment of a
// system read and write of a text-like object (one text or glyph beside a
// staff). An object offers it through Score_object::stackedText; the object
// owns it. Lengths are page units unless said; y grows upward. Caller's
// thread.

#include "score/values/score_pos.h"

#include <cstdint>

struct Score_sys_staff;

class Score_stacked_text {
public:
    // Staff spaces kept free above and below the object's bounds.
    virtual float paddingTop() const = 0;
    virtual float paddingBottom() const = 0;
    // The offset the stacking gives the object's own place; the object's
    // bounds include it.
    virtual float yOffset() const = 0;
    virtual void setYOffset(float offset) = 0;
    // The shift left or right the stacking gives the object's own place, so
    // that it ends inside its system; the object's bounds include it.
    virtual float xShift() const = 0;
    virtual void setXShift(float shift) = 0;
    // The offset found for the object alone, before a line-up.
    virtual float minYOffset() const = 0;
    virtual void setMinYOffset(float offset) = 0;
    // The distance came from the packet or a drag: the stacking leaves the
    // offset alone (a line-up still sets it).
    virtual bool hasFixedStaffDistance() const = 0;
    // Where objects of its side start to stack, from the staff centre.
    virtual float defaultStaffDistance(const Score_sys_staff& staff) = 0;
    // "Glyph ID".
    virtual std::int32_t glyphId() const = 0;
    // The dynamics line the alignment put it on; 0 for none.
    virtual std::int32_t dynamicsLine() const = 0;
    virtual void setDynamicsLine(std::int32_t line) = 0;
    virtual Score_pos scorePos() const = 0;
    // An object of the dynamics level that the dynamics alignment may put on
    // a hairpin's line.
    virtual bool joinsDynamicsLines() const { return true; }
    // One of the marks (pedal marks) that stand on one baseline with the
    // others of their level on the staff's side through the system.
    virtual bool keepsSystemRow() const { return false; }

protected:
    Score_stacked_text() = default;
    Score_stacked_text(const Score_stacked_text&) = default;
    Score_stacked_text& operator=(const Score_stacked_text&) = default;
    ~Score_stacked_text() = default;
};
