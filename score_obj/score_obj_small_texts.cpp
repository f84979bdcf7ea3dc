// The small text objects: where each takes its text, its stacking kind,
// paddings and pushes, and the slots the adjustment and the measure number
// answer themselves.
#include "score_obj/score_obj_small_texts.h"
#include "score_tools/score_tables.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/document/score_part.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score_obj/score_obj_expression.h"
#include "score_tools/score_expression.h"
#include "score_tools/score_packet_text.h"
#include "score_tools/score_text_helpers.h"

#include <vector>

namespace {

// Stacking kinds.
constexpr std::int32_t kKindAudioFile = 20;
constexpr std::int32_t kKindUseRules = 14;
constexpr std::int32_t kKindAdjustVolume = 2;
constexpr std::int32_t kKindAdjustPitch = 3;
constexpr std::int32_t kKindAdjustOther = 4;
constexpr std::int32_t kKindMeasnum = 10;
// The same number as kKindUseRules: both objects pass it with 0 to setObjectLevel(), so they share
// one stacking level.
constexpr std::int32_t kKindUserTechnique = 14;
constexpr std::int32_t kKindText = 17;
// A text below the staff stacks beyond the lyrics: at the first level past
// the lyrics' lined-up band (levels of kind 13 up to kind 12's, 7199).
constexpr std::int32_t kKindLyricBandTop = 12;

constexpr float kSmallTextsPaddingHalf = 0.5f;
constexpr float kPaddingRules = 0.75f;
constexpr float kPaddingAdjust = 0.25f;
constexpr float kPaddingMeasnum = 0.75f;
// Adjustments stack this many staff spaces beyond the barline.
constexpr float kAdjustStackSpaces = 1.5f;
constexpr float kMeasnumX = 3.0f;
constexpr char16_t kUnnamedRules[] = u"????";

// Makes a default object and lets the inherited copyTo() fill it; the caller owns the result.
// Fields that a class here adds itself are not covered, so its clone() has to copy them after this
// call.
template <class T>
Score_object* cloneOf(const T& object)
{
    auto* copy = new T();
    object.copyTo(*copy);
    return copy;
}

}  // namespace

// ---- audio file

Score_object* Score_obj_audio_file::clone() const
{
    return cloneOf(*this);
}

// Score_obj_text returns the same name, so typeName() does not tell the two classes apart.
const char* Score_obj_audio_file::typeName() const
{
    return "text";
}

// The basic sequence of all these objects: stacking level and paddings go into the object first,
// then processText() does the common work on the packet and the position.
void Score_obj_audio_file::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    setObjectLevel(kKindAudioFile, 0);
    setVerticalPadding(kSmallTextsPaddingHalf, kSmallTextsPaddingHalf);
    processText(ctx, &packet, position);
}

// ---- use rules

Score_object* Score_obj_use_rules::clone() const
{
    // cloneOf() returns a base pointer to an object it made as Score_obj_use_rules, so the
    // downcast holds.
    auto* copy = static_cast<Score_obj_use_rules*>(cloneOf(*this));
    copy->m_rules_text = m_rules_text;
    return copy;
}

const char* Score_obj_use_rules::typeName() const
{
    return "use-rules";
}

// Returns what the last process() built; empty on a new object until process() has run with a
// part.
ustring Score_obj_use_rules::displayText()
{
    return m_rules_text;
}

void Score_obj_use_rules::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    // Cleared before the part is tested, so that a context without a part still leaves both spaces
    // at 0.
    position.m_right_space = 0.0f;
    position.m_left_space = 0.0f;
    if (ctx.m_part == nullptr)
        return;
    const std::uint32_t marker = ctx.m_frame != nullptr ? static_cast<std::uint32_t>(ctx.m_frame->m_marker) : 0;
    const Score_pos at(marker, static_cast<std::uint32_t>(position.m_count),
                       static_cast<std::uint32_t>(position.m_divis), 0);

    std::int32_t filter = ENUM_APPLY_TO_VOICE_ALL;
    // A packet without a readable voice filter counts for all voices. The value is set again here
    // so that nothing a failed read left behind can matter.
    if (!readCode(packet, PROP_APPLY_TO_VOICE, filter))
        filter = ENUM_APPLY_TO_VOICE_ALL;
    std::vector<std::uint8_t> voices;
    voiceListForFilter(filter, ctx.m_staff_num, voices);
    // Only the first voice that the filter yields decides which rules are shown. With no voice at
    // all the map is not asked and the packet's own name stands.
    TRules_info rules;
    bool found = false;
    if (!voices.empty())
        found = ctx.m_part->maps().rulesInfoMap(voices.front()).valueAt(at, rules);

    readObjnum(packet, m_score_objnum);
    ustring name;
    readText(packet, PROP_RULES_GROUP, name);
    // The name in force at this position wins over the packet's own. If the map has an entry with
    // an empty name and the packet says "Jazz", the text is "[Jazz]"; the question marks appear
    // only when both are empty.
    if (found && !rules.m_rules_name.empty())
        name = rules.m_rules_name;
    if (name.empty())
        name = kUnnamedRules;
    m_rules_text = u"[" + name + u"]";

    const Score_sys_staff* staff = contextStaff(ctx);
    const float space = staff != nullptr ? staff->m_spc : staffSpace(ctx);
    setVerticalPadding(kPaddingRules, kPaddingRules);
    setPushSides(false, false);
    // With a staff space of 8 the right padding is 8 and the tuck 4.
    m_padding_right = space;
    m_text_tuck = 0.5f * space;
    m_staff_side = kStaffSideAbove;
    setObjectLevel(kKindUseRules, 0);
    processText(ctx, &packet, position);
}

// ---- adjustment

Score_object* Score_obj_adjust::clone() const
{
    // The object behind the base pointer was made as Score_obj_adjust; its default text is a field
    // of this class and has to be copied by hand.
    auto* copy = static_cast<Score_obj_adjust*>(cloneOf(*this));
    copy->m_default_text = m_default_text;
    return copy;
}

const char* Score_obj_adjust::typeName() const
{
    return "Adjustment";
}

ustring Score_obj_adjust::displayText()
{
    return m_default_text;
}

void Score_obj_adjust::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    // Stored before processText() runs, so displayText() already answers for this packet and not
    // for the one before.
    m_default_text = describePlaybackChange(&packet);
    // Types other than pitch and volume fall to the third kind, which is how a tempo adjustment
    // gets its level.
    const std::int32_t kind = packet.type() == PACKET_ADJUST_PITCH    ? kKindAdjustPitch
                              : packet.type() == PACKET_ADJUST_VOLUME ? kKindAdjustVolume
                                                                      : kKindAdjustOther;
    setObjectLevel(kind, 0);
    setVerticalPadding(kPaddingAdjust, kPaddingAdjust);
    processText(ctx, &packet, position);
}

// The barline's ends are counted in line spacings, the gap beyond them in staff spaces. With line
// spacing 9 and space 6, a barline end of 2 and a render_bounds.below of -1 give 18 + 9 - 1 = 26
// above; an end of -2 gives -18 - 9 = -27 below.
float Score_obj_adjust::defaultStaffDistance(const Score_sys_staff& staff)
{
    // A descending text is lowered by its descent.
    if (m_staff_side == kStaffSideAbove)
        return staff.m_barline_above * staff.m_line_spc + kAdjustStackSpaces * staff.m_spc + m_render_bounds.below;
    return staff.m_barline_below * staff.m_line_spc - kAdjustStackSpaces * staff.m_spc;
}

void Score_obj_adjust::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    // An empty text keeps its left edge and its height but has no width.
    textBounds(ctx, bounds, relative_to_column);
    if (m_text.empty())
        bounds.right = bounds.left;
}

void Score_obj_adjust::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    if (m_object_visible)
        drawText(ctx, options, true);
}

// The objsub is ignored: whichever part is asked for, the answer is the box of the whole text.
// With m_staff_dis 4, a space of 6, an offset of 2 and a render height of 7 it reaches from 26 up
// to 33.
void Score_obj_adjust::getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t)
{
    const float column = ctx.m_frame != nullptr ? ctx.m_frame->xForPosition(static_cast<std::uint32_t>(m_rh_count),
                                                                            m_suborder, ctx.m_staff_idx)
                                                : 0.0f;
    const float x = alignedX(column);
    bounds.left = x;
    bounds.right = x + m_render_bounds.right;
    bounds.below = m_staff_dis * staffSpace(ctx) + m_y_offset;
    bounds.above = bounds.below + m_render_bounds.above;
}

// ---- measure number

Score_object* Score_obj_measnum::clone() const
{
    return cloneOf(*this);
}

const char* Score_obj_measnum::typeName() const
{
    return "measure number";
}

bool Score_obj_measnum::isMeasureNumber() const
{
    return true;
}

// process() reads the number straight into the inherited m_text, so this class needs no text field
// of its own and its clone() nothing beyond cloneOf().
ustring Score_obj_measnum::displayText()
{
    return m_text;
}

float Score_obj_measnum::anchorX(Score_pasteup_ctx&)
{
    return kMeasnumX;
}

void Score_obj_measnum::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    readText(packet, PROP_MEASNUM_TEXT, m_text);
    setObjectLevel(kKindMeasnum, 0);
    setVerticalPadding(kPaddingMeasnum, kPaddingMeasnum);
    setPushSides(true, false);
    processText(ctx, &packet, position);
}

// ---- user technique

Score_object* Score_obj_user_technique::clone() const
{
    return cloneOf(*this);
}

const char* Score_obj_user_technique::typeName() const
{
    return "usertech";
}

// Apart from the stacking kind this is the sequence of the audio-file marker.
void Score_obj_user_technique::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    setObjectLevel(kKindUserTechnique, 0);
    setVerticalPadding(kSmallTextsPaddingHalf, kSmallTextsPaddingHalf);
    processText(ctx, &packet, position);
}

// ---- text

Score_object* Score_obj_text::clone() const
{
    return cloneOf(*this);
}

const char* Score_obj_text::typeName() const
{
    return "text";
}

void Score_obj_text::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    // A fingering written as text (the open string's 0) stacks with the fingering marks.
    std::uint16_t style = 0;
    Score_expression_def fingering;
    // The definition is looked up only when the style is the fingering style. If the style
    // differs, or "fng1" is not defined, the text takes the plain text level.
    if (packet.getEnumCode(PROP_STYLE_ID, style) == kPacketOk && style == ENUM_STYLE_ID_FINGERING_NUMBERS &&
        findExpressionDef(u"fng1", fingering))
        setExpressionLevel(*this, fingering.m_level);
    else
        setObjectLevel(kKindText, 0);
    setVerticalPadding(kSmallTextsPaddingHalf, kSmallTextsPaddingHalf);
    // The test after this call compares the level with the default of kind 17, so only a text
    // still at the plain level moves beyond the lyrics; one that stands at another level, such as
    // a fingering's, keeps it.
    processText(ctx, &packet, position);
    // The lyrics stay under their notes; a plain text below them stands
    // beyond, so that they are not pushed off towards the next staff.
    if (m_object_level == static_cast<std::int32_t>(defaultObjectLevel(kKindText)) && m_staff_side != kStaffSideAbove)
        setObjectLevel(kKindLyricBandTop, 1);
}
