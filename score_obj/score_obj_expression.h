#pragma once
// Score_obj_expression: an "Expression" packet shown as the glyph or the text
// of the expression definition it names. Caller's thread.

#include "score_obj/score_obj_basic.h"

#include <cstdint>

// Gives `object` the stacking level of an expression definition's level.
void setExpressionLevel(Score_object& object, std::uint32_t level);

class Score_obj_expression : public Score_obj_basic {
public:
    Score_obj_expression() = default;
    ~Score_obj_expression() override;

    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    ustring displayText() override;
    // Accented dynamics stand in the row of the dynamics but join no hairpin.
    bool joinsDynamicsLines() const override { return false; }
    // Pedal marks keep one row through the system.
    bool keepsSystemRow() const override { return m_pedal; }

    // The definition's text, "?" for an unknown ident, or the packet's own.
    ustring m_text;
    bool m_pedal = false;
};
