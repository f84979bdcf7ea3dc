// Score_obj_tabnote: the slots that answer from the chord's data, process
// with its items, bounds, stem geometry and attach points.
#include "score_obj/score_obj_tabnote.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_measure_record.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/records/score_tab_tuning.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score/values/score_dur.h"
#include "score_obj/score_obj_objsub.h"
#include "score_obj/score_obj_tabnote_shared.h"
#include "score_tools/score_glyph_ids.h"
#include "score_tools/score_tables.h"
#include "score_tools/score_text_helpers.h"
#include "text/format.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace tabnote_detail;

namespace {

constexpr std::int32_t kObjectKindTabnote = 4;
constexpr std::int16_t kTabnoteGraceSuborderBase = 800;
// Where the first flag stands, in tablature lines from the middle line.
constexpr float kFirstFlagPos = 4.5f;
// Stem ends just beyond the outer number, in tablature lines.
constexpr float kStemBaseGap = 0.875f;
// Ties from a note that also carries attachments stand further off.
constexpr float kTieGap = 1.5f;
// Used by attachPoint() when more than one note of the chord carries a bend or slide.
constexpr float kTieGapCrowded = 3.0f;
constexpr float kTieStartShift = 1.5f;
constexpr float kTieRise = 3.0f;
constexpr float kJazzBendGap = 1.0f;
// The font of the "Tab numbers" style before the layout's styles apply
// (the layout's own starting font), and how much smaller grace notes are.
constexpr char16_t kNumbersBaseFamily[] = u"Times New Roman";
constexpr float kNumbersBaseSize = 8.0f;
constexpr float kGraceFontReduction = 2.0f;

const char16_t kUnknownFret[] = u"?";

// These kinds fasten to the stem's side of the chord. On a chord without a stem attachPoint()
// hands them to Score_object instead.
bool attachAtStem(Score_attach_kind kind)
{
    return kind == Score_attach_kind::Beam || kind == Score_attach_kind::BracketAtStem;
}

bool attachAtCentre(Score_attach_kind kind)
{
    return kind == Score_attach_kind::Curve || kind == Score_attach_kind::BracketAtHeads;
}

}  // namespace

namespace tabnote_detail {

// Null means either no rhythm table or no such item; process() tests for the table itself first so
// that it can log the two cases apart.
const Score_rhythm_item* findTabRhythmItem(const Score_pasteup_ctx& ctx, std::int32_t objnum)
{
    if (ctx.m_measure == nullptr || ctx.m_measure->m_rhythm_table == nullptr)
        return nullptr;
    return ctx.m_measure->m_rhythm_table->findItemByKey(static_cast<std::uint32_t>(objnum));
}

// Without a part the result is a default tuning; process() stops at a tuning that has no strings.
// A count of -2 over 4 is looked up as 0 over 1.
Score_tab_tuning tuningAt(const Score_pasteup_ctx& ctx, std::int32_t count, std::int32_t divis)
{
    Score_tab_tuning tuning;
    if (ctx.m_part == nullptr)
        return tuning;
    const auto marker = ctx.m_frame != nullptr ? static_cast<std::uint32_t>(ctx.m_frame->m_marker) : 0u;
    // The measure end (-2) and an unset divisor count as the measure start.
    const bool usable = count >= 0 && divis > 0;
    return ctx.m_part->tabTuningAt(Score_pos(marker, usable ? static_cast<std::uint32_t>(count) : 0u,
                                             usable ? static_cast<std::uint32_t>(divis) : 1u, 0));
}

}  // namespace tabnote_detail

// Flags and fret numbers share m_items. A flag has a glyph and the whole object's objsub; a number
// has its note's id and kGlyphNone.
bool Score_obj_tabnote::TTabnote_item::isFlagItem() const
{
    return m_objsub == kObjsubWhole && m_glyph_id != kGlyphNone;
}

Score_obj_tabnote::~Score_obj_tabnote() = default;

Score_object* Score_obj_tabnote::clone() const
{
    return new Score_obj_tabnote(*this);
}

const char* Score_obj_tabnote::typeName() const
{
    return "tabnote";
}

std::int32_t Score_obj_tabnote::objectKind() const
{
    return kObjectKindTabnote;
}

bool Score_obj_tabnote::isNoteObject() const
{
    return true;
}

bool Score_obj_tabnote::isGrace() const
{
    return m_is_grace;
}

bool Score_obj_tabnote::hasGraceSlash() const
{
    return m_is_grace;
}

bool Score_obj_tabnote::hasStem() const
{
    return m_has_stem;
}

std::int32_t Score_obj_tabnote::voice() const
{
    return m_voice;
}

std::int32_t Score_obj_tabnote::tupletStatus() const
{
    return m_tuplet_status;
}

// Only a beamed chord reports its flags here; for an unbeamed one process() has put them into
// m_items as glyphs.
std::int32_t Score_obj_tabnote::flagCount() const
{
    return m_is_beamed ? m_nflags : 0;
}

// A normal chord stands at suborder 0, grace number 1 at -799 and grace number 2 at -798.
std::int16_t Score_obj_tabnote::suborder() const
{
    return m_is_grace ? static_cast<std::int16_t>(m_grace_num - kTabnoteGraceSuborderBase) : 0;
}

float Score_obj_tabnote::columnX(Score_pasteup_ctx& ctx) const
{
    if (ctx.m_frame == nullptr)
        return 0.0f;
    return ctx.m_frame->xForPosition(static_cast<std::uint32_t>(m_rh_count), suborder(), ctx.m_staff_idx);
}

Canvas_style_ref* Score_obj_tabnote::numbersFont(Score_pasteup_ctx& ctx, Canvas_output& canvas) const
{
    if (ctx.m_layout == nullptr)
        return nullptr;
    if (!m_is_grace)
        return ctx.m_layout->selectStyleFont(canvas, kStyleTabNumbers);
    Canvas_fontspec font;
    font.m_font_family = kNumbersBaseFamily;
    font.m_font_size = kNumbersBaseSize;
    ctx.m_layout->styleFontspec(kStyleTabNumbers, font);
    // A style size of 8 becomes 6 for a grace chord, and 2.5 becomes 1 and not 0.5.
    font.m_font_size = std::max(font.m_font_size - kGraceFontReduction, 1.0f);
    return canvas.getStyleRef(font);
}

void Score_obj_tabnote::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    const Score_sys_staff& staff = contextStaff(ctx);
    const Score_tab_tuning tuning = tuningAt(ctx, position.m_count, position.m_divis);
    // Nothing has been written yet, so both the object and the position stay as they were.
    if (tuning.stringCount() == 0)
        return;

    // Read into locals first: a failed look-up leaves the object as it was.
    std::uint8_t voice = 1;
    if (packet.getRaw(PROP_VOICE, &voice) != kPacketOk)
        voice = 1;
    std::int32_t objnum = m_score_objnum;
    if (std::uint32_t value = 0; packet.getUInt32(PROP_SCORE_OBJNUM, value) == kPacketOk)
        objnum = static_cast<std::int32_t>(value);
    std::int32_t grace_num = m_grace_num;
    // A packet type that has no grace number, or a failed read, leaves the number the object
    // already had.
    if (packet.canHaveProperty(PROP_GRACE_NUMBER)) {
        if (std::uint32_t value = 0; packet.getUInt32(PROP_GRACE_NUMBER, value) == kPacketOk)
            grace_num = static_cast<std::int32_t>(value);
    }

    if (ctx.m_measure == nullptr || ctx.m_measure->m_rhythm_table == nullptr) {
        logMessage(kLogErrors, u"Score_obj_tabnote::process() has no staff context");
        return;
    }
    const Score_rhythm_item* item = findTabRhythmItem(ctx, objnum);
    if (item == nullptr) {
        logMessage(kLogErrors, u"Score_obj_tabnote::process() note info not found");
        return;
    }
    // From here on the duration, beam, stem and ties come from the measure's rhythm item; the
    // packet gave only the voice, the object number and the grace number.
    const std::uint32_t count = item->m_ndur_count;
    const std::uint32_t divis = item->m_ndur_divis;
    if (divis == 0) {
        // A divisor of 0 comes only from a damaged file: skip the chord.
        logMessage(kLogErrors, u"Note with duration divisor 0 skipped.");
        return;
    }

    // The last early return lies above, so from this line the chord is replaced as a whole.
    m_voice = voice;
    m_score_objnum = objnum;
    m_grace_num = grace_num;

    Score_dur shown(count, divis);
    // A zero count would read as four dots.
    m_ndots = count == 0 ? 0 : static_cast<std::uint8_t>(stripDots(shown));
    m_nflags = static_cast<std::uint8_t>(flagCountForDuration(shown));
    // A chord shorter than a whole note has a stem: 3/4 does, 4/4 does not.
    m_has_stem = count < divis;
    // Half notes and longer are circled if the staff asks for it: 1/2 gives 2 >= 2, while 3/8
    // gives 6 >= 8 and fails. The 64-bit factor keeps a large count from wrapping when doubled.
    m_needs_circle = staff.m_show_circles_in_tab && (count >= divis || 2ull * count >= divis);

    m_is_beamed = item->m_beam_mode != kBeamNone;
    // A direction decided in the rhythm table wins; the staff's own setting serves only undecided
    // stems.
    if (item->m_stem_code != kStemUndecided)
        m_stem_up = item->m_stem_code >= kStemUpperVoice;
    else
        m_stem_up = staff.hasTabStemsAbove();
    m_tied_back = item->m_has_tie_in;
    m_tied_forw = item->m_has_tie_out;
    m_over_timesig = item->m_overflow;
    m_tuplet_status = static_cast<std::int32_t>(item->m_tuplet_state);
    m_is_grace = item->m_grace;

    std::size_t attached = 0;
    std::size_t tied_back = 0;
    for (const Score_rhythm_note& note : item->m_notes) {
        // A note with both a bend and a slide counts once.
        if (note.m_bend_attached || note.m_slide_attached)
            ++attached;
        if (note.m_tied_in)
            ++tied_back;
    }
    // The field is one byte, and without the limit 300 notes would be stored as 44.
    m_items_with_pitch_attachments = static_cast<std::uint8_t>(std::min<std::size_t>(attached, 255));
    // An item without notes also counts as all tied back, since 0 equals 0.
    m_all_tied_back = tied_back == item->m_notes.size();

    // The rhythm item has no field for the object's index in its box (and
    // the table is read only here), so none is stored.
    m_items.clear();
    // The order matters: buildItems() picks the font by m_is_grace, addFlagItems() reads m_nflags
    // and m_stem_up, and fillPosition() measures the finished items.
    buildItems(ctx, *item, tuning);
    if (!m_is_beamed)
        addFlagItems(ctx);
    fillPosition(ctx, staff, position);
}

void Score_obj_tabnote::fillPosition(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, TPosition_info& position)
{
    // Measured from the column: the room an object reserves does not depend
    // on where its column lies.
    TBounds bounds;
    getBounds(ctx, bounds, true);
    float width = bounds.right;
    if (ctx.m_layout != nullptr)
        width = std::max(width, staff.m_spc * ctx.m_layout->glyphSet(m_is_grace).m_minimum_tab_width);
    position.m_suborder = suborder();
    position.m_voice = m_voice;
    // A bend or slide needs room after the number, so a width of 6 reserves 12. A chord tied
    // onward keeps the single width.
    if (!m_tied_forw && m_items_with_pitch_attachments != 0)
        width *= 2.0f;
    position.m_right_space = width;
    if (ctx.m_layout != nullptr)
        position.left_frame_min = ctx.m_layout->spaceSize() * ctx.m_layout->glyphSet(m_is_grace).m_meas_start_space;
}

// Works in two passes. The first makes one entry per note and measures its digits; the second
// moves artificial harmonics to the right of the widest ordinary number, which is known only when
// all notes are measured.
void Score_obj_tabnote::buildItems(Score_pasteup_ctx& ctx, const Score_rhythm_item& item,
                                   const Score_tab_tuning& tuning)
{
    const Score_sys_staff& staff = contextStaff(ctx);
    // Without a canvas there is no font, and the digits are left unmeasured.
    Canvas_style_ref* font = ctx.m_canvas != nullptr ? numbersFont(ctx, *ctx.m_canvas) : nullptr;

    // Filled before the entries are made, because a harmonic may come before the stopped note on
    // its string. A diamond note whose string is in the set is an artificial harmonic.
    std::set<std::uint8_t> stopped_strings;
    for (const Score_rhythm_note& note : item.m_notes)
        if (note.m_note_symbol != kNoteSymbolDiamond)
            stopped_strings.insert(tuning.clampString(note.m_tab_string));

    const auto string_count = static_cast<std::int32_t>(tuning.stringCount());
    for (const Score_rhythm_note& note : item.m_notes) {
        TTabnote_item entry;
        entry.m_glyph_id = kGlyphNone;
        entry.m_tied_back = note.m_tied_in;
        entry.m_has_pitch_attachment = note.m_bend_attached || note.m_slide_attached;
        const std::uint8_t string = tuning.clampString(note.m_tab_string);
        // String 1 is the top line. With a top of 2.5, string 1 stands at 2.5 and string 6 at
        // -2.5.
        entry.m_staff_pos = staff.m_top_staffline - static_cast<float>(string - 1);
        entry.m_note_symbol = note.m_note_symbol;
        if (note.m_note_symbol == kNoteSymbolDiamond) {
            entry.m_harmonic = true;
            entry.m_artificial_harmonic = stopped_strings.count(string) != 0;
        }
        entry.m_is_ghost = note.m_ghost;
        // The table keeps frets as bytes and stores a fret below the open
        // string (or a harmonic the string lacks) as 0; the tuning gives the
        // sign back.
        std::int32_t fret = note.m_fret;
        // Only a negative answer replaces the 0: -2 is taken and shows as "?", while 3 leaves the
        // 0. The string number is tested unclamped, so a note on a string the tuning lacks stays
        // at 0.
        if (fret == 0 && note.m_tab_string >= 1 && note.m_tab_string <= string_count)
            fret = std::min(0, tuning.fretForPitch(note.m_fret_pitch, note.m_tab_string, note.m_note_symbol,
                                                   entry.m_artificial_harmonic));
        entry.m_digits = fret < 0 ? ustring(kUnknownFret) : formatWideString(u"%d", fret);
        if (font != nullptr)
            entry.m_digits_width = ctx.m_canvas->measureTextImage(font, entry.m_digits).right;
        entry.m_objsub = note.m_note_id;
        m_items.push_back(entry);
    }

    float widest = 0.0f;
    for (const TTabnote_item& entry : m_items)
        if (!entry.m_artificial_harmonic)
            widest = std::max(widest, entry.m_digits_width);
    m_bounds_width = widest;
    for (TTabnote_item& entry : m_items) {
        if (!entry.m_artificial_harmonic)
            continue;
        // With a space of 6, a widest number of 8 and a harmonic 5 wide, the harmonic starts at 14
        // and the chord's width becomes 6 + 8 + 5 + 6 = 25.
        entry.m_right_shift = staff.m_spc + widest;
        m_bounds_width = std::max(m_bounds_width, staff.m_spc + widest + entry.m_digits_width + staff.m_spc);
    }
}

void Score_obj_tabnote::addFlagItems(Score_pasteup_ctx& ctx)
{
    const Score_sys_staff& staff = contextStaff(ctx);
    std::vector<std::int32_t> glyphs;
    flagGlyphs(m_nflags, m_stem_up, glyphs);
    const float extension = ctx.m_layout != nullptr ? ctx.m_layout->glyphSet(true).m_flag_extension : 0.0f;
    // The extension is turned into lines, as positions are counted in them. An extension of 4.5 at
    // line spacing 6 gives steps of 0.75, so two flags stand at 4.5 and 5.25, or at -4.5 and -5.25
    // below. Without a line spacing all flags share one place.
    const float step = staff.m_line_spc > 0.0f ? extension / staff.m_line_spc : 0.0f;
    float pos = m_stem_up ? kFirstFlagPos : -kFirstFlagPos;
    for (const std::int32_t glyph : glyphs) {
        TTabnote_item flag;
        flag.m_glyph_id = glyph;
        flag.m_objsub = static_cast<std::int16_t>(kObjsubWhole);
        flag.m_staff_pos = pos;
        m_items.push_back(flag);
        pos += m_stem_up ? step : -step;
    }
}

// With text_only the flags drop out, because they have no digits. The first entry sets both limits
// without being compared with the starting 0; otherwise a lone number at -1.5 would report a
// maximum of 0. With no entry both stay 0.
void Score_obj_tabnote::positionRange(bool text_only, float& p_max, float& p_min) const
{
    bool any = false;
    p_max = 0.0f;
    p_min = 0.0f;
    for (const TTabnote_item& item : m_items) {
        if (text_only && item.m_digits.empty())
            continue;
        p_max = any ? std::max(p_max, item.m_staff_pos) : item.m_staff_pos;
        p_min = any ? std::min(p_min, item.m_staff_pos) : item.m_staff_pos;
        any = true;
    }
}

// The pointer leads into m_items and is valid only until process() fills the list again.
const TTabnote_item* Score_obj_tabnote::findItem(std::int32_t objsub) const
{
    for (const TTabnote_item& item : m_items)
        if (item.m_objsub == objsub)
            return &item;
    return nullptr;
}

void Score_obj_tabnote::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    const Score_sys_staff& staff = contextStaff(ctx);
    const float s = staff.m_scaling;
    bounds.left = relative_to_column ? 0.0f : columnX(ctx);
    bounds.right = bounds.left + s * m_bounds_width;
    float p_max = 0.0f;
    float p_min = 0.0f;
    // Flags are included here, so the box of an unbeamed eighth reaches out to its flag.
    positionRange(false, p_max, p_min);
    const float h = (ctx.m_layout != nullptr ? ctx.m_layout->m_tab_number_height : 0.0f) * s;
    // Positions from 2.5 to 0.5 with a line distance of 8 and a number height of 6 give 20 + 3 =
    // 23 above and 4 - 3 = 1 below.
    bounds.above = p_max * staff.m_tab_spc + h / 2.0f;
    bounds.below = p_min * staff.m_tab_spc - h / 2.0f;
}

void Score_obj_tabnote::getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t objsub)
{
    const TTabnote_item* item = findItem(objsub);
    // An unknown objsub or a flag leaves the bounds as the caller passed them.
    if (item == nullptr || item->m_digits.empty())
        return;
    const Score_sys_staff& staff = contextStaff(ctx);
    const float h = (ctx.m_layout != nullptr ? ctx.m_layout->m_tab_number_height : 0.0f) * staff.m_scaling;
    bounds.left = columnX(ctx) + item->m_right_shift;
    bounds.right = bounds.left + item->m_digits_width;
    bounds.above = item->m_staff_pos * staff.m_tab_spc + h / 2.0f;
    bounds.below = item->m_staff_pos * staff.m_tab_spc - h / 2.0f;
}

// Counts half staff spaces from the middle line; the ratio converts the tablature's line distance
// to staff spaces. With a top of 2.5 and distances of 9 and 6 the top is 7.5, rounded to 8, so two
// flags give 4 + 8 + 2 = 14 for an upward stem and -14 for a downward one. The flag argument is
// not used.
std::int32_t Score_obj_tabnote::stemEndDegree(Score_pasteup_ctx& ctx, bool) const
{
    const Score_sys_staff& staff = contextStaff(ctx);
    const float ratio = staff.m_spc > 0.0f ? staff.m_tab_spc / staff.m_spc : 0.0f;
    const auto top = static_cast<std::int32_t>(std::lround(2.0f * staff.m_top_staffline * ratio));
    const std::int32_t up = 2 * m_nflags + top + 2;
    return static_cast<std::int8_t>(m_stem_up ? up : -up);
}

// A downward stem stands at the left edge. An upward one is set back by its own thickness so that
// it ends flush with the right edge: column 100, width 12 and thickness 1 give 111.
float Score_obj_tabnote::stemX(Score_pasteup_ctx& ctx) const
{
    const float x = columnX(ctx);
    if (!m_stem_up)
        return x;
    const float thickness = ctx.m_layout != nullptr ? ctx.m_layout->glyphSet(m_is_grace).m_stem_thickness : 0.0f;
    return x + m_bounds_width - thickness;
}

float Score_obj_tabnote::stemBaseY(Score_pasteup_ctx& ctx) const
{
    float p_max = 0.0f;
    float p_min = 0.0f;
    // Flags have to be left out, or the stem of an unbeamed chord would begin beyond its own flag.
    positionRange(true, p_max, p_min);
    const float tab_spc = contextStaff(ctx).m_tab_spc;
    // With the upper number at 1.5 and a line distance of 8 an upward stem begins at (1.5 + 0.875)
    // * 8 = 19.
    return m_stem_up ? (p_max + kStemBaseGap) * tab_spc : (p_min - kStemBaseGap) * tab_spc;
}

void Score_obj_tabnote::attachPoint(Score_pasteup_ctx& ctx, const Score_attach_request& request, float& x, float& y)
{
    const Score_sys_staff& staff = contextStaff(ctx);
    // These are the answers when no case below changes them; an objsub that matches no item keeps
    // the height 0.
    x = columnX(ctx);
    y = 0.0f;
    float gap = 0.0f;
    if (const TTabnote_item* item = findItem(request.m_objsub); item != nullptr) {
        y = item->m_staff_pos * staff.m_tab_spc;
        // The gap is used only by the bend after the note, which it moves away from a tied number.
        if (item->m_tied_back)
            gap = m_items_with_pitch_attachments <= 1 ? kTieGap : kTieGapCrowded;
    }
    TBounds bounds;
    // Asked for with the column included, so its edges can be mixed with the x above.
    getBounds(ctx, bounds, false);
    if (attachAtStem(request.m_kind) && m_has_stem) {
        // Stem kinds take only the side from here; their height is reset to 0 whichever note was
        // named.
        x = m_stem_up ? bounds.right : bounds.left;
        y = 0.0f;
    } else if (request.m_kind == Score_attach_kind::JazzBendBefore) {
        x -= kJazzBendGap;
    } else if (request.m_kind == Score_attach_kind::JazzBendAfter) {
        // For a column at 100, a width of 10 and a tied number the bend starts at 100 + 10 + 1.5 +
        // 1 = 112.5.
        x += bounds.right - bounds.left + gap + kJazzBendGap;
    } else if (request.m_kind == Score_attach_kind::Tie && request.m_end == Score_attach_end::Start) {
        if (m_tied_forw)
            x += kTieStartShift;
        // The tie's start lies 3 units off the string, on the side the tie curves to.
        y += request.m_side == Score_attach_side::Above ? kTieRise : -kTieRise;
    } else if (request.m_kind == Score_attach_kind::GuitarLineBefore ||
               request.m_kind == Score_attach_kind::GuitarLineAfter) {
        // A tie technique's arc meets the head itself: its column and string.
    } else if (attachAtCentre(request.m_kind)) {
        x = (bounds.right - bounds.left) / 2.0f + bounds.left;
    } else {
        // Other kinds, among them the end of a tie, are left to the base class, which receives x
        // and y as set so far.
        Score_object::attachPoint(ctx, request, x, y);
    }
}
