// Tempo marks: the tempo word, the metronome mark beside it and the
// abbreviated bpm number.
#include "score_obj/score_obj_tempo.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score_tools/score_text_helpers.h"
#include "text/format.h"
#include "util/log.h"

#include <algorithm>

namespace {

constexpr std::int32_t kKindTempo = 5;
constexpr float kTempoPaddingTopBottom = 1.0f;
constexpr std::uint32_t kStyleMidiData = 33;
// Beyond the barline, in staff spaces.
constexpr float kTempoStackSpaces = 1.5f;
constexpr char16_t kMidSpaceSample[] = u"x";

// Characters of the tempo font.
constexpr char16_t kOpenParen = u'(';
constexpr char16_t kCloseParen = u')';
constexpr char16_t kEquals = u'=';
constexpr char16_t kDotCharacter = 64;

struct Note_character {
    std::uint32_t divis;
    char16_t character;
};
// The lookup in tempoMarkText needs an exact divisor match, so a beat of 1/32 finds no entry and
// gets no note character.
constexpr Note_character kNoteCharacters[] = {
    {1, u'B'}, {2, u'C'}, {4, u'D'}, {8, u'E'}, {16, u'F'},
};

TBounds boundsOf(Canvas_output& canvas, Canvas_style_ref* ref, const ustring& text)
{
    const Canvas_text_bounds measured = canvas.measureTextImage(ref, text);
    return TBounds{measured.left, measured.right, measured.top, measured.bottom};
}

// Leaves the value as it is when the packet cannot have the property, so the defaults that process
// sets beforehand stand.
void tempoReadFlag(const Core_packet& packet, std::int32_t property, bool& value)
{
    if (packet.canHaveProperty(property))
        packet.getBool(property, value);
}

}  // namespace

Score_obj_tempo::~Score_obj_tempo() = default;

Score_object* Score_obj_tempo::clone() const
{
    // copyTo takes the base part, and the fields this class adds are copied one by one below. A
    // new field has to be added here too, or clones fall back to its default. The caller gets a
    // raw pointer and owns the copy.
    auto* copy = new Score_obj_tempo();
    copyTo(*copy);
    copy->m_bpm_text = m_bpm_text;
    copy->m_bpm_bounds = m_bpm_bounds;
    copy->m_abbr_text = m_abbr_text;
    copy->m_abbr_bounds = m_abbr_bounds;
    copy->m_mid_space = m_mid_space;
    copy->m_show_parens = m_show_parens;
    copy->m_show_mm = m_show_mm;
    copy->m_show_abbr = m_show_abbr;
    return copy;
}

const char* Score_obj_tempo::typeName() const
{
    return "tempo";
}

ustring Score_obj_tempo::tempoMarkText(Score_dur beat, double bpm, bool parentheses)
{
    // The beat is a by-value parameter, so stripping its dots and reducing it leave the caller's
    // duration alone. A beat of 1/4 at 120 with parentheses gives "(D=120)".
    const std::int32_t dots = stripDots(beat);
    reduceDuration(beat);
    ustring text;
    // Tested before the opening parenthesis is pushed, so a beat that is no single note, such as
    // 5/8, gives an empty text and not a lone "(".
    if (beat.m_count != 1)
        return text;
    if (parentheses)
        text.push_back(kOpenParen);
    const auto note = std::find_if(std::begin(kNoteCharacters), std::end(kNoteCharacters),
                                   [&](const Note_character& n) { return n.divis == beat.m_divis; });
    if (note == std::end(kNoteCharacters))
        return text;
    text.push_back(note->character);
    if (dots == 1)
        text.push_back(kDotCharacter);
    text.push_back(kEquals);
    // %g drops trailing zeros and keeps six significant digits, so 120.0 gives "120" and 92.5
    // gives "92.5". The filter lets just digits and the point through to the tempo font.
    for (char16_t c : formatWideString(u"%g", bpm)) {
        if (c == u'.' || (c >= u'0' && c <= u'9'))
            text.push_back(c);
    }
    if (parentheses)
        text.push_back(kCloseParen);
    return text;
}

void Score_obj_tempo::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    std::uint32_t beat_count = 0;
    std::uint32_t beat_divis = 0;
    double bpm = 0.0;
    // The beat counts only if all three properties can be present and are read without error; a
    // packet with just some of them is handled as a tempo word without a beat.
    const bool has_beat = packet.canHaveProperty(PROP_BEAT_COUNT) && packet.canHaveProperty(PROP_BEAT_DIVIS) &&
                          packet.canHaveProperty(PROP_BEATS_PER_MIN) &&
                          packet.getUInt32(PROP_BEAT_COUNT, beat_count) == kPacketOk &&
                          packet.getUInt32(PROP_BEAT_DIVIS, beat_divis) == kPacketOk &&
                          packet.getDouble(PROP_BEATS_PER_MIN, bpm) == kPacketOk;
    // Leaves before a Score_dur with divisor 0 could be built, and before the level, the text or
    // the flags are set from this packet.
    if (has_beat && beat_divis == 0) {
        logMessage(kLogErrors, u"Tempo with beat divisor 0 skipped.");
        return;
    }

    setObjectLevel(kKindTempo, 0);
    setVerticalPadding(kTempoPaddingTopBottom, kTempoPaddingTopBottom);
    processText(ctx, &packet, position);

    // These are the values for a packet that lacks the flags: parentheses and metronome mark on,
    // abbreviation off. They differ from the member initialisers, which are all false, so they
    // must be set before the reads.
    m_show_parens = true;
    m_show_mm = true;
    m_show_abbr = false;
    tempoReadFlag(packet, PROP_SHOW_TEMPO_PARENS, m_show_parens);
    tempoReadFlag(packet, PROP_SHOW_TEMPO_MM, m_show_mm);
    tempoReadFlag(packet, PROP_SHOW_TEMPO_ABBR, m_show_abbr);

    if (has_beat) {
        m_bpm_text = tempoMarkText(Score_dur(beat_count, beat_divis), bpm, m_show_parens);
        // Rounded here only: at 119.7 the abbreviated form shows "120" while the metronome mark
        // keeps "119.7".
        m_abbr_text = formatWideString(u"%ld", static_cast<long>(roundToInt(bpm)));
    }

    Canvas_output* canvas = ctx.m_canvas;
    // The texts and flags are complete by now; without a canvas or layout just the measuring is
    // left out. draw leaves under the same condition.
    if (canvas == nullptr || ctx.m_layout == nullptr)
        return;
    m_bpm_bounds = boundsOf(*canvas, ctx.m_layout->selectTempoFont(*canvas), m_bpm_text);
    m_abbr_bounds = boundsOf(*canvas, ctx.m_layout->selectStyleFont(*canvas, kStyleMidiData), m_abbr_text);
    m_mid_space = 0.0f;
    if (!m_text.empty()) {
        const TBounds x =
            boundsOf(*canvas, ctx.m_layout->selectStyleFont(*canvas, kStyleTempoMarkings), ustring(kMidSpaceSample));
        // The gap is the width of an "x" in the tempo word's style, but never less than one staff
        // space, so a small font cannot push the mark against the word.
        m_mid_space = std::max(staffSpace(ctx), x.right);
    }
}

float Score_obj_tempo::markX(Score_pasteup_ctx& ctx, bool detached)
{
    float x = 0.0f;
    if (ctx.m_frame != nullptr && !detached)
        x = ctx.m_frame->xForPosition(static_cast<std::uint32_t>(m_rh_count), m_suborder, ctx.m_staff_idx);
    return x + m_horizontal_offset * staffSpace(ctx);
}

void Score_obj_tempo::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    Canvas_output* canvas = ctx.m_canvas;
    if (!m_object_visible || canvas == nullptr || ctx.m_layout == nullptr)
        return;
    const float x = markX(ctx, options.m_detached);
    const float y = baselineY(ctx);
    // The abbreviated form replaces both the word and the mark. This branch does not go through
    // drawText, so it sets up the colours itself.
    if (m_show_abbr) {
        canvas->colorInit(options);
        canvas->textPos(x, y, 1.0f);
        canvas->showTextString(ctx.m_layout->selectStyleFont(*canvas, kStyleMidiData), m_abbr_text);
        return;
    }
    drawText(ctx, options, true);
    if (!m_show_mm)
        return;
    // The mark starts behind the word: with a right extent of 40 and a middle space of 6 it is
    // drawn at x + 46. Without a word it takes the word's place at x.
    const float gap = m_text.empty() ? 0.0f : m_render_bounds.right + m_mid_space;
    canvas->textPos(x + gap, y, 1.0f);
    canvas->showTextString(ctx.m_layout->selectTempoFont(*canvas), m_bpm_text);
}

void Score_obj_tempo::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    textBounds(ctx, bounds, relative_to_column);
    // Collapses the width to zero so that the mark's width, added below, counts from the left
    // edge.
    if (m_text.empty() || m_show_abbr)
        bounds.right = bounds.left;
    // A word shown without its mark is already covered by textBounds.
    if (!m_show_mm && !m_text.empty())
        return;
    // With a word from 10 to 60, a middle space of 6 and a mark 45 wide, the right edge becomes
    // 111.
    bounds.right += m_mid_space + m_bpm_bounds.right;
    bounds.above = std::max(bounds.above, baselineY(ctx) + m_bpm_bounds.above);
}

void Score_obj_tempo::getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t)
{
    // Starts from the same x as an attached draw, then aligns it. The lower edge is the baseline
    // itself, and objsub makes no difference.
    const float x = alignedX(markX(ctx, false));
    const float y = baselineY(ctx);
    bounds.left = x;
    bounds.right = x + m_render_bounds.right + m_mid_space + m_bpm_bounds.right;
    bounds.above = y + m_render_bounds.above;
    bounds.below = y;
}

float Score_obj_tempo::defaultStaffDistance(const Score_sys_staff& staff)
{
    // Above the staff the text's lower extent is added to the clearance. With line and staff
    // spacing 8, a barline reaching 2 lines up and a lower extent of 3, the distance is 16 + 12 +
    // 3 = 31.
    if (m_staff_side == kStaffSideAbove)
        return staff.m_barline_above * staff.m_line_spc + kTempoStackSpaces * staff.m_spc + m_render_bounds.below;
    return staff.m_barline_below * staff.m_line_spc - kTempoStackSpaces * staff.m_spc;
}
