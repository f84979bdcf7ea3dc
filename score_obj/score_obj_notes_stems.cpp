// Score_obj_notes: stem extent and stem queries, bounds, connector outlines,
// the arpeggio's range and attach points.
#include "score/layout/score_attach_request.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/layout/score_system_time_memo.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_notes_shared.h"
#include "score_obj/score_obj_objsub.h"
#include "score_tools/score_glyph_ids.h"
#include "score_tools/score_tables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace notes_detail;

namespace {

// Stem lengths in staff spaces: normal and cue or grace size.
struct Stem_lengths {
    // All four are measured from the head nearest the stem's end. `l1`, `l2` and `l3` are picked
    // by how far out that head lies and how many tremolo strokes there are; `flags` replaces them
    // as soon as the chord has a flag.
    float l1, l2, l3, flags;
};
constexpr Stem_lengths kNormalStems{2.25f, 2.875f, 3.375f, 3.5f};
constexpr Stem_lengths kSmallStems{2.0f, 2.125f, 2.25f, 2.25f};
// Stems that nearly reach a line are drawn to it.
constexpr float kSnapFrom[] = {1.875f, 0.875f};
// Paired by index with the array above, whose size alone bounds the loop in stemExtent, so both
// must keep the same length.
constexpr float kSnapTo[] = {2.0f, 1.0f};
// Stem end degrees beyond the last head.
constexpr std::int32_t kStemDegrees = 7;
constexpr std::int32_t kSmallStemDegrees = 5;
constexpr std::int32_t kKindSlur = 36;
constexpr std::int32_t kKindTuplet = 41;
// Tries of an eighth of a staff space each in attachPoint, so a line end is moved by at most 63/8
// = 7.875 spaces.
constexpr std::int32_t kAvoidSteps = 64;

// A range of floats that starts empty.
struct Span {
    // Both are set by the first take(), so testing either one tells whether the span is empty.
    std::optional<float> lo, hi;
    void take(float v)
    {
        lo = lo ? std::min(*lo, v) : v;
        hi = hi ? std::max(*hi, v) : v;
    }
};

// Function-local static, so glyphOf can hand out a reference that stays valid after the call when
// there is no layout.
const Canvas_glyph_define& emptyGlyph()
{
    static const Canvas_glyph_define kEmpty;
    return kEmpty;
}

}  // namespace

bool Score_obj_notes::hasWideHead() const
{
    for (const TNoteobj_item& item : m_items)
        if (item.item_type == kNoteItemHead &&
            (item.glyph_id == kGlyphDblWholeNotehead || item.glyph_id == kGlyphWholeNotehead))
            return true;
    return false;
}

// The side on which the chord's attachments are worked out. A whole or double whole head puts the
// chord on the up side even when isStemUp() is false, so code that places things beside heads must
// ask this and not the stem direction.
bool Score_obj_notes::isUpSide() const
{
    return isStemUp() || hasWideHead();
}

// Relies on the order of m_items: the callers take the first head as the lowest and the last head
// as the highest. Null when the chord has no head.
const TNoteobj_item* Score_obj_notes::firstHead() const
{
    for (const TNoteobj_item& item : m_items)
        if (item.item_type == kNoteItemHead)
            return &item;
    return nullptr;
}

const TNoteobj_item* Score_obj_notes::lastHead() const
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if (it->item_type == kNoteItemHead)
            return &*it;
    return nullptr;
}

bool Score_obj_notes::anyCrossHead() const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const TNoteobj_item& item) { return item.item_type == kNoteItemHead && item.cross_staff; });
}

bool Score_obj_notes::anyHeadShifted() const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const TNoteobj_item& item) { return item.item_type == kNoteItemHead && item.is_headshift; });
}

// Picks the small glyph set for a small chord. Without a layout the result is the empty glyph, so
// callers need no null check of their own.
const Canvas_glyph_define& Score_obj_notes::glyphOf(Score_pasteup_ctx& ctx, std::int32_t glyph_id) const
{
    return ctx.m_layout != nullptr ? ctx.m_layout->glyph(glyph_id, isSmall()) : emptyGlyph();
}

// Orders grace notes at one rhythm position: a m_grace_num of 803 gives 3 and 798 gives -2, so
// graces fall on either side of the main chord's 0.
std::int16_t Score_obj_notes::suborder() const
{
    return isGrace() ? static_cast<std::int16_t>(m_grace_num - 800) : 0;
}

// The x of the chord's column in the frame, before any shift for a second or unison. Zero without
// a frame.
float Score_obj_notes::columnX(Score_pasteup_ctx& ctx) const
{
    if (ctx.m_frame == nullptr)
        return 0.0f;
    return ctx.m_frame->xForPosition(static_cast<std::uint32_t>(m_rh_count), suborder(), ctx.m_staff_idx);
}

// Unscaled: callers multiply it by the staff's m_scaling. The index check also covers an empty
// item list.
float Score_obj_notes::widestXToRight(Score_pasteup_ctx& ctx) const
{
    if (m_info.widest_idx >= m_items.size())
        return 0.0f;
    return glyphOf(ctx, m_items[m_info.widest_idx].glyph_id).m_x_to_right;
}

float Score_obj_notes::degreeOnStaff(Score_pasteup_ctx& ctx, const TNoteobj_item& item) const
{
    return static_cast<float>(item.staffdeg + crossStaffShiftDegrees(ctx, item));
}

// Gives the stem's two ends in staff spaces from degree zero, positive upwards. A down stem is
// worked out mirrored, with its degrees negated, so one set of length rules serves both
// directions; the signs are turned back near the end. One head at staffdeg 0 without flags or
// strokes gives 0 to 3.375 when up and 0 to -3.375 when down at normal size.
void Score_obj_notes::stemExtent(Score_pasteup_ctx& ctx, float& start, float& end, bool cross_aware) const
{
    start = 0.0f;
    end = 0.0f;
    // In a cross-aware query on a staff pair, heads that stand on the other staff must not stretch
    // this staff's part of the stem.
    const bool skip_other = cross_aware && ctx.m_pair && anyCrossHead();
    Span heads;
    for (const TNoteobj_item& item : m_items) {
        if (item.item_type != kNoteItemHead)
            continue;
        if (skip_other && item.staffidx != static_cast<std::int32_t>(ctx.m_staff_idx))
            continue;
        // Two degrees make one space.
        heads.take(static_cast<float>(item.staffdeg) / 2.0f);
    }
    // Without a head that counts on this staff, both ends stay zero.
    if (!heads.lo)
        return;
    const bool up = isStemUp();
    // `start` is the head farthest from the stem's end, `e` the one nearest to it, both in the
    // mirrored sense for a down stem.
    start = up ? *heads.lo : -*heads.hi;
    const float e = up ? *heads.hi : -*heads.lo;
    const Stem_lengths& lengths = isSmall() ? kSmallStems : kNormalStems;
    // A buzz roll takes the room of one stroke.
    const std::uint8_t n = m_info.tremolo_type == ENUM_TREMOLO_TYPE_BUZZ ? 1 : m_info.tremolo_number;
    // The longest length is the default. Only when the outer head lies three or more spaces out in
    // the stem's direction is it shortened, and strokes win back the room. An up stem with its top
    // head at staffdeg 8 has e = 4: without strokes it takes 2.25 and ends at 6.25, with two
    // strokes it takes 2.875.
    float length = lengths.l3;
    if (e > 3.0f)
        length = n < 2 ? lengths.l1 : n == 2 ? lengths.l2 : lengths.l3;
    else if (e == 3.0f)
        length = n < 3 ? lengths.l2 : lengths.l3;
    // Strokes beyond three stack away from the head, each a step further.
    if (n > 3)
        length += kTremoloStrokeStep * static_cast<float>(n - 3);
    end = e + length;
    // Heads far out on the side the stem points away from get a stem that reaches degree zero.
    // With e = -4 the plain length would stop at -0.625. Graces keep their short stem.
    if (!isGrace() && e < -3.0f)
        end = 0.0f;
    // Exact comparison works because heads lie on half spaces and the lengths are whole eighths,
    // which floats hold exactly. With e = -1.5 the normal stem ends at 1.875 and is moved to 2.0.
    for (std::size_t i = 0; i < std::size(kSnapFrom); ++i)
        if (end == kSnapFrom[i])
            end = kSnapTo[i];
    // Flags override the length found so far, including tremolo strokes and the snapping. Two
    // flags fit the basic length; each further one adds m_flag_extension, divided by m_spc to turn
    // it into spaces, so four flags add it twice. The test on m_spc keeps the division from a
    // zero.
    if (m_info.nflags > 0) {
        end = e + lengths.flags;
        if (m_info.nflags > 2 && ctx.m_layout != nullptr) {
            const Score_sys_staff& staff = contextStaff(ctx);
            if (staff.m_spc > 0.0f)
                end += static_cast<float>(m_info.nflags - 2) * ctx.m_layout->glyphSet(isSmall()).m_flag_extension /
                       staff.m_spc;
        }
        // The reach to degree zero has to be applied again, since the flagged length replaced the
        // earlier end: e = -4 with 3.5 would stop at -0.5.
        if (!isGrace() && end < 0.0f)
            end = 0.0f;
    }
    // Back from the mirrored sense to real heights.
    if (!up) {
        start = -start;
        end = -end;
    }
    if (!cross_aware || holdsStemEnd(ctx))
        return;
    // This part runs from its far head to the nearest note of the other
    // staff, where the part that holds the stem's end goes on.
    Span there;
    // Collects the notes of the other staff. When this part's own heads have crossed, those are
    // the notes not marked as crossing; otherwise they are the marked ones.
    for (const Score_rhythm_note& note : m_notes)
        if (note.m_cross_staff != skip_other)
            there.take(note.m_staff_pos);
    if (!there.lo)
        return;
    // Seen from the upper staff the nearest note is the other staff's highest, from the lower
    // staff its lowest. The quarter degree carries the stem just past that note's position, so the
    // two parts meet.
    const bool upper = static_cast<std::int32_t>(ctx.m_staff_idx) == ctx.m_pair_staff_idx[0];
    float degree = upper ? *there.hi - 0.25f : *there.lo + 0.25f;
    // Those notes stand on the other staff: their degree on this one.
    const Score_sys_staff& here = contextStaff(ctx);
    const Score_sys_staff& other = pairStaff(ctx, otherPairStaff(ctx), here);
    const float distance = ctx.m_pair_center[0] - ctx.m_pair_center[1];
    // Turns the degree into a height on the other staff, moves it by the distance between the
    // staff centres, and divides by half of this staff's line spacing. With both spacings 8 and
    // centres 80 apart, degree 3.75 seen from the upper staff becomes (15 - 80) / 4 = -16.25, so
    // the stem ends at -8.125 spaces.
    if (here.m_line_spc > 0.0f)
        degree = (degree * other.m_line_spc / 2.0f + (upper ? -distance : distance)) / (here.m_line_spc / 2.0f);
    end = degree / 2.0f;
}

// Decides which of the two parts of a chord split over a staff pair owns the stem's end, and with
// it the flags. For a split chord the test at the end is true on exactly one of the two staves. A
// chord that is not split owns its own end, and so does one with an empty note list, as all_of is
// true for it.
bool Score_obj_notes::holdsStemEnd(const Score_pasteup_ctx& ctx) const
{
    if (!ctx.m_pair || !m_info.has(Notes_flag::CrossStaff))
        return true;
    const bool all_cross =
        std::all_of(m_notes.begin(), m_notes.end(), [](const Score_rhythm_note& note) { return note.m_cross_staff; });
    const bool none_cross =
        std::none_of(m_notes.begin(), m_notes.end(), [](const Score_rhythm_note& note) { return note.m_cross_staff; });
    if (all_cross || none_cross)
        return true;
    // The part on the staff the stem points to: the upper staff's when up.
    const bool upper = static_cast<std::int32_t>(ctx.m_staff_idx) == ctx.m_pair_staff_idx[0];
    return upper == isStemUp();
}

// Beamed chords and chords with a given stem length get no flags here. The last test keeps a split
// chord from drawing its flags once on each staff.
bool Score_obj_notes::drawsFlags(Score_pasteup_ctx& ctx) const
{
    if (!hasStem() || m_info.nflags == 0 || m_info.has(Notes_flag::Beamed) || m_info.has(Notes_flag::StemLengthGiven) ||
        m_info.has(Notes_flag::StemHidden))
        return false;
    return holdsStemEnd(ctx);
}

// A whole-degree counterpart of stemExtent: a fixed distance beyond the outer head, without the
// rules for far-out heads or tremolo. A normal up chord with its last head at staffdeg 2 gives 9.
// Without a stem the result is the head's own degree, without a head 0.
std::int32_t Score_obj_notes::stemEndDegree(Score_pasteup_ctx& ctx, bool cross_staff) const
{
    const bool up_side = isUpSide();
    const TNoteobj_item* head = up_side ? lastHead() : firstHead();
    if (head == nullptr)
        return 0;
    const std::int32_t k = isSmall() ? kSmallStemDegrees : kStemDegrees;
    std::int32_t amount = 0;
    // From the third flag on, each adds two degrees, one space: three flags give 7 + 2 = 9 at
    // normal size.
    if (hasStem())
        amount = m_info.nflags >= 3 ? k + 2 * (m_info.nflags - 2) : k;
    float degree = head->staffdeg;
    // The head's own degree counts on the staff it stands on; degreeOnStaff restates it for this
    // one.
    if (cross_staff && ctx.m_pair && anyCrossHead())
        degree = std::trunc(degreeOnStaff(ctx, *head) + 0.5f);
    return static_cast<std::int32_t>(degree) + (up_side ? amount : -amount);
}

// Gives the left edge of the stem. On the down side that is the column itself; on the up side it
// is the widest head's right edge less the stem's thickness, so the stem stays inside the head's
// width: column 100, width 10 and thickness 1 give 109.
float Score_obj_notes::stemX(Score_pasteup_ctx& ctx) const
{
    if (m_info.widest_idx >= m_items.size())
        return 0.0f;
    const Score_sys_staff& staff = contextStaff(ctx);
    const float w = staff.m_scaling * widestXToRight(ctx);
    float x = columnX(ctx);
    // When both flags are set, the unison shift wins and the second's is not added.
    if (m_info.has(Notes_flag::ShiftUnison))
        x += kShiftUnisonWidths * w;
    else if (m_info.has(Notes_flag::ShiftSecond))
        x += kShiftSecondWidths * w;
    if (!isStemUp() && !hasWideHead())
        return x;
    // A wide-headed chord without a stem gets here too and keeps its column x.
    if (!hasStem() || ctx.m_layout == nullptr)
        return x;
    return x + w - staff.m_scaling * ctx.m_layout->glyphSet(isSmall()).m_stem_thickness;
}

// The height at which the stem leaves the chord, at the head farthest from its free end: the first
// head on the up side, the last on the down side. m_y_to_stem then moves it from the head's centre
// to the joint, upwards or downwards to match. Zero without a head.
float Score_obj_notes::stemBaseY(Score_pasteup_ctx& ctx) const
{
    const Score_sys_staff& staff = contextStaff(ctx);
    const float half = staff.m_line_spc / 2.0f;
    if (!isStemUp() && !hasWideHead()) {
        const TNoteobj_item* head = lastHead();
        if (head == nullptr)
            return 0.0f;
        const Score_sys_staff& own = pairStaff(ctx, head->staffidx, staff);
        const float y = head->staffdeg * own.m_line_spc / 2.0f + crossStaffShiftUnits(ctx, *head);
        return y - staff.m_scaling * glyphOf(ctx, head->glyph_id).m_y_to_stem;
    }
    const TNoteobj_item* head = firstHead();
    if (head == nullptr)
        return 0.0f;
    const float y = head->staffdeg * half + crossStaffShiftUnits(ctx, *head);
    return y + staff.m_scaling * glyphOf(ctx, head->glyph_id).m_y_to_stem;
}

namespace {

// The chord draws a stem of its own (a beam draws a beamed chord's).
bool chordDrawsStem(const Score_obj_notes& notes, const Score_pasteup_ctx& ctx)
{
    // Tremolo strokes count as a stem even on a stemless chord, so the bounds keep room for them.
    // Chords with a crossed head on a staff pair are left out.
    return (notes.hasStem() || notes.m_info.tremolo_number != 0 ||
            notes.m_info.tremolo_type == ENUM_TREMOLO_TYPE_BUZZ) &&
           !notes.m_info.has(Notes_flag::Beamed) && !notes.m_info.has(Notes_flag::StemLengthGiven) &&
           !(ctx.m_pair && notes.anyCrossHead());
}

// Whether chordBounds measures the chord at all: it leaves the bounds as
// they were otherwise.
bool hasChordBounds(const Score_obj_notes& notes, const Score_pasteup_ctx& ctx)
{
    // An empty chord fails the first test, whatever the index. Callers must therefore hand in
    // bounds that already hold something sensible.
    return notes.m_info.widest_idx < notes.m_items.size() && ctx.m_layout != nullptr;
}

// The heights of one item of chordBounds.
void itemHeights(Score_pasteup_ctx& ctx, const TNoteobj_item& item, const Canvas_glyph_define& glyph,
                 const Score_sys_staff& staff, Span& ys)
{
    const float s = staff.m_scaling;
    const float y = item.staffdeg * staff.m_line_spc / 2.0f + crossStaffShiftUnits(ctx, item);
    ys.take(y + s * glyph.m_above_extent);
    ys.take(y - s * glyph.m_below_extent);
}

// The heights of the stem of chordBounds, drawn or not.
void stemHeights(const Score_obj_notes& notes, Score_pasteup_ctx& ctx, const Score_sys_staff& staff, bool cross_aware,
                 Span& ys)
{
    // stemExtent answers in staff spaces, so both ends are multiplied by a line spacing here.
    // Their order does not matter, as the span sorts them.
    float start = 0.0f;
    float end = 0.0f;
    notes.stemExtent(ctx, start, end, cross_aware);
    float c = staff.m_line_spc;
    // On the lower staff of a pair the spacing is taken through pairStaff.
    if (cross_aware && ctx.m_pair && static_cast<std::int32_t>(ctx.m_staff_idx) == ctx.m_pair_staff_idx[1])
        c = pairStaff(ctx, ctx.m_pair_staff_idx[1], staff).m_line_spc;
    ys.take(c * start);
    ys.take(c * end);
}

// The heights of the arpeggio of chordBounds, its pieces placed as drawn: an
// up arpeggio's arrow reaches above its highest step, a down one's below its lowest.
void arpeggioHeights(const Score_obj_notes& notes, Score_pasteup_ctx& ctx, const Score_sys_staff& staff, Span& ys)
{
    // Walks down from the top in pieces one line space high. With top 3, bottom -3 and L = 8, yt
    // is 12 and yb is -20, so pieces start at 12, 4, -4 and -12.
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    notes.arpeggioRange(ctx, top, bottom);
    const float L = staff.m_line_spc;
    const float s = staff.m_scaling;
    const float yt = top * L / 2.0f;
    const float yb = bottom * L / 2.0f - L;
    const bool down = notes.m_info.arpeggio == ENUM_ARPEGGIO_DOWN;
    bool first = true;
    for (float ay = yt; ay > yb; ay -= L) {
        // Only the first piece can carry the up arrow and only the last the down arrow; the last
        // is the one whose next step would reach yb.
        std::int32_t id = kGlyphArpeggioSegment;
        if (first && notes.m_info.arpeggio == ENUM_ARPEGGIO_UP)
            id = kGlyphArpeggioUp;
        else if (ay - L <= yb && down)
            id = kGlyphArpeggioDown;
        const Canvas_glyph_define& glyph = notes.glyphOf(ctx, id);
        // Each piece is centred half a space below its start. It is drawn a quarter turn round, so
        // the glyph's left and right extents serve as its heights.
        const float y = ay - L / 2.0f;
        ys.take(y - s * glyph.m_left_extent);
        ys.take(y + s * glyph.m_right_extent);
        first = false;
    }
}

// The bounds of getBounds and getFullBounds (with cross-aware stems).
void chordBounds(const Score_obj_notes& notes, Score_pasteup_ctx& ctx, TBounds& rect, bool relative, bool cross_aware)
{
    if (!hasChordBounds(notes, ctx))
        return;
    const Score_sys_staff& staff = contextStaff(ctx);
    const Canvas_glyphset& set = ctx.m_layout->glyphSet(notes.isSmall());
    const float s = staff.m_scaling;
    const float S = staff.m_spc;
    // A relative query leaves out the column's x but still gets the shift for a second added
    // below.
    float e = (relative || ctx.m_frame == nullptr) ? 0.0f : notes.columnX(ctx);
    const float w = s * notes.widestXToRight(ctx);
    const float d = kShiftSecondWidths * w;
    const bool shifted_column = notes.m_info.has(Notes_flag::ShiftSecond);
    if (shifted_column)
        e += d;
    const std::uint8_t dots = notes.m_info.dots;
    // The dots' total width to the right of the heads: two dots take the first gap, one gap
    // between dots and two diameters, all scaled. It is added to the right edge of every item.
    const float f =
        dots == 0 ? 0.0f : s * (set.m_dot_x_from_note + (dots - 1) * set.m_dot_x_from_dot + dots * set.m_dot_diameter);
    const float g = s * set.m_stem_thickness;
    const bool up_side = notes.isUpSide();
    Span xs, ys;
    // Declared outside the loop because the arpeggio further down reads the value the last item
    // left in it.
    float u = 0.0f;
    for (const TNoteobj_item& item : notes.m_items) {
        const Canvas_glyph_define& glyph = notes.glyphOf(ctx, item.glyph_id);
        itemHeights(ctx, item, glyph, staff, ys);
        u = 0.0f;
        // A head displaced to the other side of the stem moves by its width less the stem's
        // thickness, so that both heads share the stem: width 10 and thickness 1 give +9 on the up
        // side and -9 on the down side.
        if (item.item_type == kNoteItemHead && item.is_headshift)
            u = up_side ? s * glyph.m_x_to_right - g : g - s * glyph.m_x_to_right;
        float left = u - s * glyph.m_left_extent;
        float right = s * glyph.m_right_extent + f + u;
        if (item.item_type == kNoteItemAccidental) {
            // As drawn: the glyph's "X to right" puts its right edge at the
            // accidental's column, left of the heads.
            const float shift = item.sideshift * S / 4.0f + (shifted_column ? d : 0.0f) + s * glyph.m_x_to_right;
            left -= shift;
            right -= shift;
        }
        if (item.item_type == kNoteItemHead && item.has_ledgers) {
            left -= set.m_ledger_line_left;
            right = std::max(right, set.m_ledger_line_right + glyph.m_right_extent);
        }
        xs.take(left);
        xs.take(right);
    }
    if (chordDrawsStem(notes, ctx)) {
        stemHeights(notes, ctx, staff, cross_aware, ys);
        // On the up side the flag hangs from the head's right edge, so the head's extent comes on
        // top of the flag's; on the down side the stem stands at the column and the flag alone
        // counts.
        if (notes.m_info.nflags >= 1) {
            // The first of flagGlyphs' glyphs, without building the list.
            const bool stem_up = notes.isStemUp();
            const std::int32_t first_flag = notes.m_info.nflags == 1
                                                ? (stem_up ? kGlyphFlagSingleUp : kGlyphFlagSingleDown)
                                                : (stem_up ? kGlyphFlagDoubleUp : kGlyphFlagDoubleDown);
            float reach = s * notes.glyphOf(ctx, first_flag).m_right_extent;
            if (up_side)
                reach += s * notes.glyphOf(ctx, notes.m_items[notes.m_info.widest_idx].glyph_id).m_right_extent;
            xs.take(reach);
        }
    }
    // A grace's slash reaches past its flag, from the stem as drawn.
    if (notes.m_info.has(Notes_flag::GraceSlash) && !notes.m_info.has(Notes_flag::Beamed) &&
        !notes.m_info.has(Notes_flag::StemHidden) && notes.m_info.nflags >= 1) {
        // The middle of the stem: half a thickness inside the head's right edge on the up side,
        // half a thickness right of the column otherwise.
        const float stem_x = up_side ? w - g / 2.0f : g / 2.0f;
        xs.take(stem_x + (up_side ? kGraceSlashReachUpSide : kGraceSlashReachDownSide) * w);
    }
    if (notes.m_info.arpeggio != 0) {
        const std::int32_t id = notes.m_info.arpeggio == ENUM_ARPEGGIO_UP     ? kGlyphArpeggioUp
                                : notes.m_info.arpeggio == ENUM_ARPEGGIO_DOWN ? kGlyphArpeggioDown
                                                                              : kGlyphArpeggioSegment;
        const Canvas_glyph_define& glyph = notes.glyphOf(ctx, id);
        // Also in quarter spaces, leftwards.
        const float F = notes.m_info.arpeggio_shift * S / 4.0f;
        // The pieces are drawn a quarter turn round: the glyph's height is
        // their width, from the arpeggio's x rightwards.
        xs.take(u - F - (shifted_column ? d : 0.0f));
        xs.take(s * (glyph.m_above_extent + glyph.m_below_extent) + f + u - F);
        arpeggioHeights(notes, ctx, staff, ys);
    }
    // The column's x and the shift for a second come in only here, so nothing taken into xs above
    // may already contain them.
    rect.left = xs.lo.value_or(0.0f) + e;
    rect.right = xs.hi.value_or(0.0f) + e;
    rect.above = ys.hi.value_or(0.0f);
    rect.below = ys.lo.value_or(0.0f);
}

// The system x of a sequence bar's end, the last one's answer kept.
// A memo of another system is not asked.
class Seq_end_lookup {
public:
    // Keeps a reference to the system, so the object must not outlive it.
    Seq_end_lookup(const Score_system& system, Score_system_time_memo* memo)
        : m_system(system), m_memo(memo != nullptr && &memo->system() == &system ? memo : nullptr)
    {}

    // Two cached steps: position to time, then time plus delta to x. Bars that share a position
    // but differ in delta repeat only the second step.
    float x(const Score_pos& pos, double delta)
    {
        // m_valid makes the first call ask the system whatever m_pos happens to hold.
        if (!m_valid || !samePos(pos, m_pos)) {
            m_rtime = m_memo != nullptr ? m_memo->rtimeAtPosition(pos) : m_system.rtimeAtPosition(pos);
            m_pos = pos;
            m_has_time = false;
            m_valid = true;
        }
        const double time = m_rtime + delta;
        // Comparing doubles exactly is enough: equal inputs give the same sum, and a near miss
        // costs only one more query.
        if (!m_has_time || time != m_time) {
            m_x = m_memo != nullptr ? m_memo->xAtRtime(time) : m_system.xAtRtime(time);
            m_time = time;
            m_has_time = true;
        }
        return m_x;
    }

private:
    static bool samePos(const Score_pos& a, const Score_pos& b)
    {
        return a.m_marker == b.m_marker && a.m_count == b.m_count && a.m_divis == b.m_divis &&
               a.m_grace_num == b.m_grace_num;
    }

    const Score_system& m_system;
    Score_system_time_memo* m_memo;
    Score_pos m_pos;
    double m_rtime = 0.0;
    double m_time = 0.0;
    float m_x = 0.0f;
    bool m_valid = false;
    bool m_has_time = false;
};

}  // namespace

void Score_obj_notes::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    chordBounds(*this, ctx, bounds, relative_to_column, false);
}

// The chord must be measured first, because chordBounds overwrites the sides while the sequence
// bars only widen them.
void Score_obj_notes::getFullBounds(Score_pasteup_ctx& ctx, TBounds& bounds)
{
    chordBounds(*this, ctx, bounds, false, true);
    addSequenceBarBounds(ctx, bounds);
}

// The heights of the items and the stem alone, without the arpeggio's. Left and right keep the
// caller's values, as does everything when the chord cannot be measured.
void Score_obj_notes::getVerticalBounds(Score_pasteup_ctx& ctx, TBounds& bounds)
{
    if (!hasChordBounds(*this, ctx))
        return;
    const Score_sys_staff& staff = contextStaff(ctx);
    Span ys;
    for (const TNoteobj_item& item : m_items)
        itemHeights(ctx, item, glyphOf(ctx, item.glyph_id), staff, ys);
    if (chordDrawsStem(*this, ctx))
        stemHeights(*this, ctx, staff, false, ys);
    bounds.above = ys.hi.value_or(0.0f);
    bounds.below = ys.lo.value_or(0.0f);
}

// Spares a second measuring of the chord when the caller already has its bounds. Those must come
// from getBounds with the column's x included, since the bars are placed in frame coordinates.
// When it returns false, `full` is not written and getFullBounds has to be used.
bool Score_obj_notes::fullBoundsFrom(Score_pasteup_ctx& ctx, const TBounds& bounds, TBounds& full)
{
    // Off a staff pair the cross-aware stem is the stem itself.
    if (ctx.m_pair)
        return false;
    full = bounds;
    addSequenceBarBounds(ctx, full);
    return true;
}

void Score_obj_notes::addSequenceBarBounds(Score_pasteup_ctx& ctx, TBounds& bounds) const
{
    if (ctx.m_system == nullptr || ctx.m_frame == nullptr)
        return;
    const Score_sys_staff& staff = contextStaff(ctx);
    // A bar's thickness. Half of it is added all round the line between the bar's ends: with a
    // line spacing of 8 that is 3.5 on each side.
    const float h = 0.875f * staff.m_line_spc;
    // The bars of a chord's notes mostly share their ends: the system is
    // asked again only when an end differs from the bar before's.
    Seq_end_lookup start_end(*ctx.m_system, ctx.m_time_memo);
    Seq_end_lookup stop_end(*ctx.m_system, ctx.m_time_memo);
    for (const TNoteseq_item& bar : m_seq_items) {
        // The lookup answers in the system's coordinates; taking off the frame's m_x makes it
        // comparable with the bounds.
        const float x0 = start_end.x(bar.start_pos, bar.start_delta) - ctx.m_frame->m_x;
        const float x1 = stop_end.x(bar.stop_pos, bar.stop_delta) - ctx.m_frame->m_x;
        // A bar that belongs to the other staff of the pair is counted at height zero here, since
        // its staffdeg does not refer to this staff.
        const bool elsewhere =
            ctx.m_pair && anyCrossHead() && bar.staffidx != static_cast<std::int32_t>(ctx.m_staff_idx);
        const float y = elsewhere ? 0.0f : bar.staffdeg * staff.m_line_spc / 2.0f;
        bounds.left = std::min(bounds.left, x0 - h / 2.0f);
        bounds.right = std::max(bounds.right, x1 + h / 2.0f);
        bounds.above = std::max(bounds.above, y + h / 2.0f);
        bounds.below = std::min(bounds.below, y - h / 2.0f);
    }
}

void Score_obj_notes::getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t objsub)
{
    // The first constant belongs to the sequence bars, the second no longer does. These parts get
    // a fixed box scaled from the tab number height and not measured from the chord; every other
    // part gets the bounds of the whole chord.
    if (objsub >= kObjsubSeqBar && objsub < kObjsubSeqStart) {
        const float b =
            (ctx.m_layout != nullptr ? ctx.m_layout->m_tab_number_height : 0.0f) * contextStaff(ctx).m_scaling;
        bounds = TBounds{0.0f, 4.0f * b, b, 0.0f};
        return;
    }
    getBounds(ctx, bounds, false);
}

// Builds the shapes that slurs and tuplets have to keep clear of. For any other level it returns
// false and leaves both boxes untouched.
bool Score_obj_notes::connectorBounds(Score_pasteup_ctx& ctx, TBounds& outline, TBounds& stem_box, std::int32_t level)
{
    const bool slur = level == static_cast<std::int32_t>(defaultObjectLevel(kKindSlur));
    const bool tuplet = level == static_cast<std::int32_t>(defaultObjectLevel(kKindTuplet));
    if (!slur && !tuplet)
        return false;
    const Score_sys_staff& staff = contextStaff(ctx);
    const float s = staff.m_scaling;
    const float L = staff.m_line_spc;
    TBounds r;
    getBounds(ctx, r, false);
    // Heads always count. A slur also has to clear the articulations in this run of glyph ids, so
    // the test depends on those ids staying contiguous.
    const auto counts = [&](const TNoteobj_item& item) {
        if (item.item_type == kNoteItemHead)
            return true;
        return slur && item.item_type == kNoteItemArticulation && item.glyph_id >= kGlyphDashAbove &&
               item.glyph_id <= kGlyphMezzoStaccatoBelow;
    };
    const TNoteobj_item* top = nullptr;
    const TNoteobj_item* bottom = nullptr;
    for (const TNoteobj_item& item : m_items) {
        if (!counts(item))
            continue;
        // As items run from low to high, the first that counts is the bottom and the last one seen
        // is the top.
        if (bottom == nullptr)
            bottom = &item;
        top = &item;
    }
    outline = TBounds{};
    if (top != nullptr) {
        outline.above = top->staffdeg * L / 2.0f + s * glyphOf(ctx, top->glyph_id).m_above_extent;
        outline.below = bottom->staffdeg * L / 2.0f - s * glyphOf(ctx, bottom->glyph_id).m_below_extent;
    }
    const float x0 = columnX(ctx);
    const float m = s * widestXToRight(ctx);
    // Keeps at least half a head's width free on each side: a column at 100 with width 10 gives at
    // least 95 to 115.
    outline.left = std::min(r.left, x0 - m / 2.0f);
    outline.right = std::max(r.right, x0 + m + m / 2.0f);
    if (tuplet) {
        stem_box = TBounds{};
    } else {
        // Takes its heights from the chord's bounds and is then narrowed to the stem's own width.
        // With flags on the up side it reaches out to the chord's right edge again.
        stem_box = r;
        stem_box.left = stemX(ctx);
        const float thickness = ctx.m_layout != nullptr ? ctx.m_layout->glyphSet(isSmall()).m_stem_thickness : 0.0f;
        stem_box.right = stem_box.left + s * thickness;
        if (isUpSide() && m_info.nflags > 0)
            stem_box.right = r.right;
    }
    return true;
}

// Gives the highest and lowest degree the arpeggio spans, both 0 without a head. attachments
// aside, arpeggioHeights builds its pieces from exactly these two values.
void Score_obj_notes::arpeggioRange(Score_pasteup_ctx& ctx, std::int32_t& top, std::int32_t& bottom) const
{
    top = 0;
    bottom = 0;
    const TNoteobj_item* first = firstHead();
    const TNoteobj_item* last = lastHead();
    if (first == nullptr)
        return;
    // Even degrees are moved one outwards, so both ends are odd: heads from 2 to 6 give 1 to 7.
    // Testing the remainder against 0 also holds for negative degrees, where an odd one leaves -1.
    top = last->staffdeg + (last->staffdeg % 2 == 0 ? 1 : 0);
    bottom = first->staffdeg - (first->staffdeg % 2 == 0 ? 1 : 0);
    // Two heads on the same odd degree would leave a range of nothing: both at 3 become 1 to 5. A
    // single head is not widened.
    if (first != last && top == bottom) {
        bottom -= 2;
        top += 2;
    }
    if (!ctx.m_pair || !m_info.has(Notes_flag::CrossStaff))
        return;
    Span cross;
    for (const Score_rhythm_note& note : m_notes)
        if (note.m_cross_staff)
            cross.take(note.m_staff_pos);
    if (!cross.lo)
        return;
    // A bare item that only carries the other staff's index, used to ask how many degrees lie
    // between the two staves.
    TNoteobj_item other;
    other.staffidx = otherPairStaff(ctx);
    const std::int32_t shift = crossStaffShiftDegrees(ctx, other);
    // From the upper staff the arpeggio is drawn on down to the lowest crossing note, from the
    // lower one up to the highest. The step to an odd degree is made on the note's own staff,
    // before the shift.
    if (static_cast<std::int32_t>(ctx.m_staff_idx) == ctx.m_pair_staff_idx[0]) {
        bottom = static_cast<std::int32_t>(*cross.lo) + shift;
    } else {
        const auto highest = static_cast<std::int32_t>(*cross.hi);
        top = highest + (highest % 2 == 0 ? 1 : 0) + shift;
    }
}

// The x of a tie's end at a head whose glyph has the given "X to right" and
// "X to center" (unscaled, as ties have always used them).
float Score_obj_notes::tieX(const Score_attach_request& request, float xr, float xc, float x0, float S, float L) const
{
    float x = 0.0f;
    const bool above = request.m_side == Score_attach_side::Above;
    const bool at_start = request.m_end == Score_attach_end::Start;
    const bool down = !m_info.has(Notes_flag::StemUp);
    const bool up_side = isUpSide();
    const bool shifted = m_info.has(Notes_flag::ShiftSecond);
    if (above) {
        const bool over = request.m_over_head;
        const bool beside = request.m_beside_head && !over;
        if (at_start) {
            // Normally a tie starts a fifth of a space right of the head: x0 = 100, S = 10 and xr
            // = 12 give 114. Over the head of a chord without an up stem it starts at the head's
            // centre.
            x = over && down ? x0 + xc : x0 + 0.2f * S + xr;
            if (beside && up_side)
                x += 0.8f * xr;
            if (shifted)
                x += 0.8f * xr;
        } else {
            // A tie's end normally stops 0.3 of a space left of the column, 97 with the same
            // numbers. Over the head it goes in to half of the centre offset.
            x = over ? x0 + 0.5f * xc : x0 - 0.3f * S;
            if (beside && down)
                x -= 0.85f * xr;
        }
        return x;
    }
    const bool under = request.m_under_head;
    if (at_start) {
        x = under && down ? x0 + xc : x0 + 0.2f * S + xr;
        if (request.m_beside_head && up_side)
            x += 0.8f * xr;
        if (shifted)
            x += kShiftSecondWidths * xr;
        // An unbeamed down stem carries its flags where a tie below the head would start, so the
        // start moves right to clear them.
        if (under && !m_info.has(Notes_flag::StemLengthGiven) && !m_info.has(Notes_flag::Beamed) && down &&
            m_info.nflags > 0)
            x += 0.8f * L;
    } else {
        x = under && up_side ? x0 + 0.5f * xc : x0 - 0.3f * S;
        if (request.m_beside_head && !under && down)
            x -= 0.85f * xr;
        if (shifted)
            x += kShiftSecondWidths * xr;
    }
    return x;
}

// A head moved to the other side of the stem takes its tie's end with it
// where the tie leaves on that side: rightward from a head right of an up
// stem, leftward into a head left of a down stem.
float Score_obj_notes::displacedHeadTieShift(Score_pasteup_ctx& ctx, const TNoteobj_item& item, bool at_start) const
{
    // Only one end moves for each side: the start on the up side, the end on the down side. With a
    // width of 10 and a stem of 1 that is +9 or -9, in line with the head's own shift in
    // chordBounds.
    if (item.item_type != kNoteItemHead || !item.is_headshift || at_start != isUpSide() || ctx.m_layout == nullptr)
        return 0.0f;
    const float s = contextStaff(ctx).m_scaling;
    const float t = s * ctx.m_layout->glyphSet(isSmall()).m_stem_thickness;
    return at_start ? s * widestXToRight(ctx) - t : t - s * glyphOf(ctx, item.glyph_id).m_x_to_right;
}

// Each kind either sets its point and returns, or breaks out when it lacks the item it needs and
// leaves the answer to Score_object.
void Score_obj_notes::attachPoint(Score_pasteup_ctx& ctx, const Score_attach_request& request, float& x, float& y)
{
    const Score_sys_staff& staff = contextStaff(ctx);
    const float s = staff.m_scaling;
    const float L = staff.m_line_spc;
    const float S = staff.m_spc;
    const float x0 = columnX(ctx);
    const bool above = request.m_side == Score_attach_side::Above;
    const bool at_start = request.m_end == Score_attach_end::Start;
    const bool up_side = isUpSide();
    const bool beamed = m_info.has(Notes_flag::Beamed);
    const TNoteobj_item* first = firstHead();
    const TNoteobj_item* last = lastHead();
    // Hairpins, octave lines and beams set only x, so they answer with this zero.
    y = 0.0f;
    // Finds the item the request names; otherwise falls back to the outer item on the asked side.
    // Null only for an empty chord.
    const auto itemOf = [&](bool fallback_last) -> const TNoteobj_item* {
        for (const TNoteobj_item& item : m_items)
            if (item.objsub == request.m_objsub)
                return &item;
        if (m_items.empty())
            return nullptr;
        return fallback_last ? &m_items.back() : &m_items.front();
    };

    switch (request.m_kind) {
    case Score_attach_kind::OuterItem:
        if (m_items.empty())
            break;
        x = x0;
        y = (above ? m_items.back() : m_items.front()).staffdeg * L / 2.0f;
        return;
    case Score_attach_kind::Tie: {
        const TNoteobj_item* item = itemOf(above);
        if (item == nullptr)
            break;
        const Canvas_glyph_define& glyph = glyphOf(ctx, item->glyph_id);
        x = tieX(request, glyph.m_x_to_right, glyph.m_x_to_center, x0, S, L) +
            displacedHeadTieShift(ctx, *item, at_start);
        const bool on_head = above ? request.m_over_head : request.m_under_head;
        // In degrees: over or under the head the tie stands a full space off, beside it only a
        // quarter. With staffdeg 4 and L = 8, a tie above lies at 24 or at 18.
        const float lift = on_head ? 2.0f : 0.5f;
        y = (item->staffdeg + (above ? lift : -lift)) * L / 2.0f + crossStaffShiftUnits(ctx, *item);
        return;
    }
    case Score_attach_kind::Curve: {
        const TNoteobj_item* head = above ? last : first;
        if (head == nullptr || m_items.empty())
            break;
        // The outermost item, which may be an articulation, sets the height, while the outermost
        // head sets the x.
        const TNoteobj_item& outer = above ? m_items.back() : m_items.front();
        const Canvas_glyph_define& glyph = glyphOf(ctx, head->glyph_id);
        const float xr = glyph.m_x_to_right;
        const float xc = glyph.m_x_to_center;
        const Canvas_glyph_define& outer_glyph = glyphOf(ctx, outer.glyph_id);
        if (above) {
            if (at_start) {
                x = up_side ? x0 + xr + (beamed ? 0.0f : S / 4.0f) : x0 + xc;
            } else if (up_side && beamed) {
                x = x0 + xr - 0.1f * S;
            } else {
                // Slides the end leftwards as the bias rises: -1 gives 0.75 of the head's width, 0
                // gives -0.125, just left of the column. Values outside that range are clamped.
                const float bias = std::clamp(request.m_curve_bias, -1.0f, 0.0f);
                x = x0 + (0.75f - 0.875f * (bias + 1.0f)) * xr;
            }
            y = outer.staffdeg * L / 2.0f + s * outer_glyph.m_above_extent + L / 2.0f;
            // An unbeamed up stem can reach higher than the outer item, so the curve is lifted to
            // half a space above the stem's top.
            if (hasStem() && up_side && !beamed) {
                float start = 0.0f;
                float end = 0.0f;
                stemExtent(ctx, start, end, false);
                y = std::max(y, L / 2.0f + L * std::max(start, end));
            }
        } else {
            x = x0;
            if (at_start) {
                // Only a beamed chord on the down side keeps the plain column x, where its stem
                // stands.
                if (up_side || !beamed)
                    x = x0 + xc;
            } else {
                x = x0 + xc;
                if (up_side)
                    x += 0.5f * xc;
                else if (request.m_from_grace)
                    x = x0 - 0.25f * S;  // clear of the stem below the head
                else if (!beamed)
                    x -= 0.5f * S;
            }
            y = outer.staffdeg * L / 2.0f - s * outer_glyph.m_below_extent - L / 2.0f;
        }
        return;
    }
    case Score_attach_kind::Hairpin: {
        if (first == nullptr)
            break;
        const float xr = s * glyphOf(ctx, first->glyph_id).m_x_to_right;
        if (at_start)
            x = request.m_far ? x0 + 1.125f * xr : x0;
        else
            x = request.m_back ? x0 - 0.25f * xr : x0 + 0.875f * xr;
        return;
    }
    case Score_attach_kind::BracketAtHeads:
    case Score_attach_kind::BracketAtStem: {
        const TNoteobj_item* head = above ? last : first;
        if (head == nullptr)
            break;
        if (request.m_kind == Score_attach_kind::BracketAtStem)
            x = stemX(ctx);
        else
            x = x0 + (at_start ? 0.0f : s * glyphOf(ctx, head->glyph_id).m_x_to_right);
        // Brackets stand a quarter space outside the staff's outer line, however high or low the
        // heads are.
        y = above ? L * staff.m_top_staffline + L / 4.0f : L * staff.m_bottom_staffline - L / 4.0f;
        return;
    }
    case Score_attach_kind::OctaveLine:
        if (first == nullptr)
            break;
        x = x0 + (at_start ? 0.0f : s * glyphOf(ctx, first->glyph_id).m_x_to_right);
        return;
    case Score_attach_kind::Beam:
        if (first == nullptr)
            break;
        if (hasStem()) {
            x = stemX(ctx);
        } else if (at_start) {
            x = x0 + s * glyphOf(ctx, first->glyph_id).m_x_to_right;
        } else {
            // A stemless chord ends a beam at its left edge, including accidentals and whatever
            // else getBounds takes in.
            TBounds bounds;
            getBounds(ctx, bounds, false);
            x = bounds.left;
        }
        return;
    case Score_attach_kind::SlideInto:
    case Score_attach_kind::SlideOutOf:
    case Score_attach_kind::GuitarLineBefore:
    case Score_attach_kind::GuitarLineAfter:
    // A jazz bend stands at its note as a line end does: before the note like
    // a slide into it, after it like a slide out of it.
    case Score_attach_kind::JazzBendBefore:
    case Score_attach_kind::JazzBendAfter: {
        const bool rightward = attachLineRunsRight(request.m_kind);
        const TNoteobj_item* item = nullptr;
        // No early exit: when several items share the objsub, the last one is used.
        for (const TNoteobj_item& candidate : m_items)
            if (candidate.objsub == request.m_objsub)
                item = &candidate;
        if (item == nullptr)
            item = first;
        if (item == nullptr)
            break;
        x = at_start && rightward ? x0 + 0.2f * S + glyphOf(ctx, item->glyph_id).m_x_to_right : x0 - 0.3f * S;
        y = (item->staffdeg + (above ? 0.5f : -0.5f)) * L / 2.0f;
        if (!request.m_avoid_collisions)
            return;
        // Draws the chord with region collecting on, to learn which rectangles its parts cover.
        // This must come after x and y are set, as they are the starting point of the search.
        Score_draw_opts options;
        options.m_collect_regions = true;
        draw(ctx, options);
        for (Score_draw_region& region : options.m_regions) {
            if (region.m_code >= kGlyphNatural && region.m_code <= kGlyphParenDblSharp) {
                // Moves an accidental's left edge inwards and keeps its right edge, so a line end
                // may come closer from the left than the full rectangle would allow.
                const float cut = glyphOf(ctx, region.m_code).m_left_extent - S / 8.0f;
                region.m_rect.x += cut;
                region.m_rect.width -= cut;
            }
        }
        const float direction = rightward ? 1.0f : -1.0f;
        for (std::int32_t step = 0; step < kAvoidSteps; ++step) {
            // Steps an eighth of a space at a time in the direction the line runs, starting with
            // the unmoved point, and takes the first place that meets no region.
            const float tried = x + direction * static_cast<float>(step) / 8.0f * S;
            TRect moved = request.m_rect;
            moved.x += tried;
            moved.y += y;
            const bool meets =
                std::any_of(options.m_regions.begin(), options.m_regions.end(),
                            [&](const Score_draw_region& r) { return moved.overlaps(r.m_rect, S / 8.0f); });
            if (!meets) {
                x = tried;
                return;
            }
        }
        // When every try meets something, x keeps its unmoved value.
        return;
    }
    default:
        break;
    }
    Score_object::attachPoint(ctx, request, x, y);
}
