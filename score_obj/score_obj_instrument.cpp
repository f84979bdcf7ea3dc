// Instrument changes: the composed label, its stacking level and the
// transposition accidental drawn after it.
#include "score_obj/score_obj_instrument.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_output.h"
#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/maps/score_map_builders.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_scale.h"
#include "score_tools/score_tables.h"
#include "util/util_localization.h"

#include <cstdio>
#include <vector>

namespace {

// Composes a label from the track references in a packet and lets the base class lay it out as
// text, while a trailing accidental is kept apart as a glyph. process() looks up each instrument
// in the part, joins the names and remembers the glyph in m_accidental_glyph. getBounds() and
// draw() both take the base class's text result and append the glyph to its right, so the two must
// agree on where the text ends and at what scale the glyph is shown.
constexpr std::int32_t kKindInstrument = 16;
constexpr std::int32_t kInstrumentLevelBase = 8;
constexpr float kInstrumentPadding = 0.75f;
constexpr char16_t kNoInstrument[] = u"???";

// " (3)" for channel 3.
ustring channelSuffix(std::uint32_t channel)
{
    // The longest result, " (4294967295)", takes 13 characters and a terminator, so 24 bytes are
    // enough. It is plain ASCII, which allows widening it one character at a time.
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, " (%u)", channel);
    ustring text;
    for (const char* c = buffer; *c != '\0'; ++c)
        text.push_back(static_cast<char16_t>(*c));
    return text;
}

}  // namespace

Score_object* Score_obj_instrument::clone() const
{
    auto* copy = new Score_obj_instrument();
    copyTo(*copy);
    copy->m_instrument_text = m_instrument_text;
    copy->m_accidental_glyph = m_accidental_glyph;
    return copy;
}

const char* Score_obj_instrument::typeName() const
{
    return "instrument";
}

ustring Score_obj_instrument::displayText()
{
    return m_instrument_text;
}

void Score_obj_instrument::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    // The spaces are cleared before the first return, so the caller gets zero widths even when
    // there is no part to look up instruments in.
    position.m_left_space = 0.0f;
    position.m_right_space = 0.0f;
    if (ctx.m_part == nullptr)
        return;

    readObjnum(packet, m_score_objnum);
    std::int32_t apply = ENUM_APPLY_TO_VOICE_ALL;
    if (!readCode(packet, PROP_APPLY_TO_VOICE, apply))
        apply = ENUM_APPLY_TO_VOICE_ALL;
    std::vector<std::uint32_t> refs;
    if (packet.canHaveProperty(PROP_TRACK_REFS) && packet.getUInt32Vector(PROP_TRACK_REFS, refs) != kPacketOk)
        refs.clear();
    std::uint32_t channel = 0;
    if (packet.canHaveProperty(PROP_INSTRUMENT_CHANNEL) &&
        packet.getUInt32(PROP_INSTRUMENT_CHANNEL, channel) != kPacketOk)
        channel = 0;

    const std::uint32_t transposition = ctx.m_layout != nullptr ? ctx.m_layout->scoreTransposition() : 0;
    // In both concert modes the "in ..." suffix is left out.
    const bool concert = transposition == ENUM_SCORE_TRANSPOSITION_CONCERT_PITCH ||
                         transposition == ENUM_SCORE_TRANSPOSITION_CONCERT_TUNING;
    ustring label;
    if (refs.empty())
        label = kNoInstrument;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        if (i > 0)
            label += u", ";
        Score_instrument instrument;
        if (!instrumentByTrackRef(*ctx.m_part, refs[i], instrument)) {
            // The glyph is set anew for each reference, so the last one decides. That fits its
            // place after the whole label.
            m_accidental_glyph = kBasicGlyphNone;
            continue;
        }
        // A lone instrument uses the label that includes its reference; in a list the plain labels
        // are used.
        label += refs.size() == 1 ? instrument.labelWithRef() : instrument.label();
        if (instrument.m_show_transposition == ENUM_SHOW_TRANSPOSITION_INKEY && !concert) {
            label += u" ";
            label += translate(u"in", __FILE__, u"obj_instrument");
            label += u" ";
            // Only the letter goes into the string. For a sounding pitch of B flat the text ends
            // in "in B", and the flat is stored as a glyph to be drawn separately.
            label += noteNameLetterText(instrument.m_sounding_pitch);
            m_accidental_glyph = textSymbolAccidentalGlyph(instrument.m_sounding_pitch);
        } else {
            m_accidental_glyph = kBasicGlyphNone;
        }
    }
    // Channel 0 stands for no channel and adds nothing; this is also the value after a failed
    // read.
    if (channel != 0)
        label += channelSuffix(channel);

    m_instrument_text = label;
    const Score_sys_staff* staff = contextStaff(ctx);
    // Prefers the spacing of the staff in the context and falls back to the general staff space
    // when there is none.
    const float space = staff != nullptr ? staff->m_spc : staffSpace(ctx);
    setVerticalPadding(kInstrumentPadding, kInstrumentPadding);
    m_staff_side = kStaffSideAbove;
    setPushSides(false, false);
    m_padding_right = space;
    m_text_tuck = 0.5f * space;
    // A higher voice code gives a lower offset within the same stacking kind: code 0 gives 8, code
    // 2 gives 6.
    setObjectLevel(kKindInstrument, kInstrumentLevelBase - apply);
    processText(ctx, &packet, position);
}

void Score_obj_instrument::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    textBounds(ctx, bounds, relative_to_column);
    // An empty text is given no width, so the bounds then cover the accidental alone.
    if (m_text.empty())
        bounds.right = bounds.left;
    // The extent is added unscaled because draw() shows this glyph at scale 1.
    if (m_accidental_glyph != kBasicGlyphNone && ctx.m_layout != nullptr)
        bounds.right += ctx.m_layout->glyph(m_accidental_glyph, false).m_right_extent;
}

void Score_obj_instrument::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    if (!m_object_visible)
        return;
    // The label once, at the staff's scaling.
    drawText(ctx, options, false);
    Canvas_output* canvas = ctx.m_canvas;
    if (m_accidental_glyph == kBasicGlyphNone || canvas == nullptr || ctx.m_layout == nullptr)
        return;
    const Canvas_glyph_define& g = ctx.m_layout->glyph(m_accidental_glyph, false);
    // The anchor the label is drawn from, with any shift the stacking gave it.
    float x = anchorXFor(ctx, false, options.m_detached);
    // Moves past the label only when there is one, matching getBounds(); otherwise the glyph
    // stands at the anchor itself.
    if (!m_text.empty())
        x += m_render_bounds.right;
    canvas->textPos(x, baselineY(ctx) + g.m_y_offset, 1.0f);
    canvas->showTextWithFont(g.m_font, g.m_glyph_text);
}
