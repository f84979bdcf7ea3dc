// Expressions: the definition named by the packet's ident gives the glyph or
// the text and the stacking level.
#include "score_obj/score_obj_expression.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score_tools/score_expression.h"

namespace {

// Stacking kinds: low-level expressions, and all others offset by their level.
constexpr std::int32_t kKindExpressionLow = 44;
constexpr std::int32_t kKindExpression = 28;
constexpr std::uint32_t kLowLevels = 20;
constexpr float kExpressionPaddingHalf = 0.5f;
constexpr char16_t kUnknownExpression[] = u"?";
constexpr char16_t kDynamicsConflict[] = u"dynamic";
constexpr char16_t kPedalConflict[] = u"pedal";
// The level kind of dynamics, which accented expressions share.
constexpr std::int32_t kDynamicsLevelKind = 25;

}  // namespace

void setExpressionLevel(Score_object& object, std::uint32_t level)
{
    const auto offset = static_cast<std::int32_t>(level);
    object.setObjectLevel(level < kLowLevels ? kKindExpressionLow : kKindExpression, offset);
}

Score_obj_expression::~Score_obj_expression() = default;

Score_object* Score_obj_expression::clone() const
{
    auto* copy = new Score_obj_expression();
    copyTo(*copy);
    copy->m_text = m_text;
    copy->m_pedal = m_pedal;
    return copy;
}

const char* Score_obj_expression::typeName() const
{
    return "expression";
}

ustring Score_obj_expression::displayText()
{
    return m_text;
}

void Score_obj_expression::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    readObjnum(packet, m_score_objnum);
    ustring ident;
    readText(packet, PROP_EXPRESSION_IDENT, ident);
    Score_expression_def definition;
    const bool found = findExpressionDef(ident, definition);

    setExpressionLevel(*this, definition.m_level);

    m_text = found ? definition.m_text : ustring(kUnknownExpression);
    m_pedal = false;
    readText(packet, PROP_SCORE_TEXT, m_text);
    setVerticalPadding(kExpressionPaddingHalf, kExpressionPaddingHalf);

    if (definition.m_glyph_id == kBasicGlyphNone) {
        m_text_tuck = 0.5f * staffSpace(ctx);
        processText(ctx, &packet, position);
    } else {
        processGlyph(ctx, packet, definition.m_glyph_id, position);
        // Accented dynamics (sfz, fz...) stand in the row of the dynamics.
        if (definition.m_conflict == kDynamicsConflict) {
            setObjectLevel(kDynamicsLevelKind, 0);
            reserveDynamicsRoom(ctx, position);
        } else if (definition.m_conflict == kPedalConflict) {
            m_pedal = true;
            reserveDynamicsRoom(ctx, position, kMarkLanePedal);
        }
    }
}
