// Flow marks: glyph or text by direction, right-aligned ends of passages.
#include "score_obj/score_obj_flow.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_sys_staff.h"

#include <array>

namespace {

// Turns a flow direction code into either a glyph or a fixed text and hands it to the base class
// for layout. process() reads the code into m_flow_dir first, because the alignment, the push
// sides and the choice of symbol all depend on it. The text cases store m_flow_string before
// processText() runs, and displayText() returns that string.
constexpr std::int32_t kKindFlow = 1;
constexpr float kFlowPadding = 0.5f;
constexpr float kFlowStackSpaces = 2.0f;
constexpr std::int32_t kFlowSegno = ENUM_FLOW_DIRECTION_SEGNO;
constexpr std::int32_t kFlowCoda = ENUM_FLOW_DIRECTION_CODA;
constexpr std::int32_t kFlowFirstText = ENUM_FLOW_DIRECTION_TO_CODA;
constexpr std::int32_t kGlyphSegno = 158;
constexpr std::int32_t kGlyphCoda = 159;

// Directions 3 to 12.
constexpr std::array<const char16_t*, 10> kFlowTexts = {
    u"To Coda",      u"Da Capo",      u"D.C. al Coda", u"D.C. al Fine", u"Dal Segno",
    u"D.S. al Coda", u"D.S. al Fine", u"Fine",         u"[cut...",      u"...cut]",
};

}  // namespace

Score_object* Score_obj_flow::clone() const
{
    auto* copy = new Score_obj_flow();
    copyTo(*copy);
    copy->m_flow_dir = m_flow_dir;
    copy->m_flow_string = m_flow_string;
    return copy;
}

const char* Score_obj_flow::typeName() const
{
    return "flow";
}

// The barline end scales with the line spacing, the extra gap with m_spc. With both at 10 and
// barline ends at 2 and -2, the result is 40 above the staff and -40 below, so m_staff_side must
// be settled before the call.
float Score_obj_flow::defaultStaffDistance(const Score_sys_staff& staff)
{
    if (m_staff_side == kStaffSideAbove)
        return staff.m_barline_above * staff.m_line_spc + kFlowStackSpaces * staff.m_spc;
    return staff.m_barline_below * staff.m_line_spc - kFlowStackSpaces * staff.m_spc;
}

ustring Score_obj_flow::displayText()
{
    return m_flow_string;
}

// "Fine", "Da Capo" and "Dal Segno" are not listed and so stay left-aligned, as does the opening
// "[cut...".
std::int32_t Score_obj_flow::defaultAlignment()
{
    switch (m_flow_dir) {
    case ENUM_FLOW_DIRECTION_DC_CODA:
    case ENUM_FLOW_DIRECTION_DC_FINE:
    case ENUM_FLOW_DIRECTION_DS_CODA:
    case ENUM_FLOW_DIRECTION_DS_FINE:
    case ENUM_FLOW_DIRECTION_CUT_END:
        return kAlignRight;
    default:
        return kAlignLeft;
    }
}

void Score_obj_flow::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    readObjnum(packet, m_score_objnum);
    readCode(packet, PROP_FLOW_DIRECTION, m_flow_dir);
    setObjectLevel(kKindFlow, 0);
    setVerticalPadding(kFlowPadding, kFlowPadding);
    if (defaultAlignment() == kAlignRight)
        setPushSides(false, false);

    if (m_flow_dir == kFlowSegno) {
        processGlyph(ctx, packet, kGlyphSegno, position);
    } else if (m_flow_dir == kFlowCoda) {
        // Codes outside the table match no branch and get no layout call. Inside it the index is
        // the code less the first text code: 6 gives index 3, "D.C. al Fine".
        processGlyph(ctx, packet, kGlyphCoda, position);
    } else if (m_flow_dir >= kFlowFirstText &&
               m_flow_dir < kFlowFirstText + static_cast<std::int32_t>(kFlowTexts.size())) {
        m_flow_string = kFlowTexts[static_cast<std::size_t>(m_flow_dir - kFlowFirstText)];
        processText(ctx, &packet, position);
    }
}
