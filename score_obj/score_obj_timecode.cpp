// Score_obj_timecode: the text of the measure's time and where it stands.
#include "score_obj/score_obj_timecode.h"

#include "core/core_enum_codes.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_tools/score_timecode.h"

namespace {

constexpr std::int32_t kKindTimecode = 32;
constexpr std::int32_t kStyleTimecode = ENUM_STYLE_ID_STAFF_TIMECODE;
constexpr float kTimecodeStaffDistance = 0.05f;
// From the frame's left edge, at the start of its own measure.
constexpr float kMeasureStartX = 3.0f;

}  // namespace

Score_object* Score_obj_timecode::clone() const
{
    // copyTo handles the base part; the two fields of this class follow by hand, and a further one
    // would have to be added here.
    auto* copy = new Score_obj_timecode();
    copyTo(*copy);
    copy->m_timecode_pos = m_timecode_pos;
    copy->m_timecode_seconds = m_timecode_seconds;
    return copy;
}

const char* Score_obj_timecode::typeName() const
{
    return "timecode";
}

ustring Score_obj_timecode::displayText()
{
    return m_text;
}

void Score_obj_timecode::setPosition(const Score_pos& position)
{
    m_timecode_pos = position;
}

void Score_obj_timecode::setSeconds(double seconds, std::int32_t kind)
{
    m_timecode_seconds = seconds;
    Score_timecode timecode;
    setTimecodeFromSeconds(timecode, seconds, kind);
    // The text is made here and not in process, so this has to be called before process lays the
    // text out. The same kind must serve both the conversion and the formatting.
    m_text = formatTimecode(timecode, kind);
}

void Score_obj_timecode::process(Score_pasteup_ctx& ctx, const Core_packet&, TPosition_info& position)
{
    setObjectLevel(kKindTimecode, 0);
    setHorizontalPadding(0.0f, 0.0f);
    setVerticalPadding(0.0f, 0.0f);
    setPushSides(true, false);
    m_staff_side = kStaffSideBelow;
    m_suborder = 0;
    // Nothing is read from the packet: the text comes from setSeconds. The local copy keeps the
    // argument independent of m_text while layoutText works on this object.
    const ustring text = m_text;
    layoutText(ctx, text, kStyleTimecode, kTimecodeStaffDistance, 0.0f, kAlignLeft, position);
}

float Score_obj_timecode::anchorX(Score_pasteup_ctx& ctx)
{
    if (ctx.m_frame == nullptr)
        return 0.0f;
    // The fixed inset needs a non-zero marker equal to the frame's, count 0 and no grace number.
    // It is tested before the system, so it also works without one.
    if (m_timecode_pos.m_marker != 0 && static_cast<std::uint32_t>(ctx.m_frame->m_marker) == m_timecode_pos.m_marker &&
        m_timecode_pos.m_count == 0 && m_timecode_pos.m_grace_num == 0)
        return kMeasureStartX;
    if (ctx.m_system == nullptr)
        return 0.0f;
    // The system's x is made relative to the frame: 250 in the system with the frame at 200 gives
    // 50.
    return ctx.m_system->xAtPosition(m_timecode_pos) - ctx.m_frame->m_x;
}

void Score_obj_timecode::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    if (m_object_visible)
        drawText(ctx, options, false);
}
