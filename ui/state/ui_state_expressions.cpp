// The typed-expression buffer: the letters typed in 'exss' mode and the
// text expression that matches them best.
#include "ui/state/ui_state.h"

namespace {

// Longest buffer; later characters are ignored.
constexpr std::size_t kExpressionBufferMax = 20;
// Added to the score of a candidate whose every character was matched.
constexpr std::int32_t kWholeTextBonus = 100;

char16_t lowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The typed characters matched in order against the candidate, each scan
// going on after the last match; a character not found ends the matching.
std::int32_t typedMatchScore(const ustring& typed, const ustring& candidate)
{
    if (typed.size() > candidate.size())
        return 0;
    std::int32_t matches = 0;
    std::size_t from = 0;
    for (const char16_t c : typed) {
        const std::size_t at = candidate.find(lowerAscii(c), from);
        if (at == ustring::npos)
            break;
        ++matches;
        from = at + 1;
    }
    if (static_cast<std::size_t>(matches) == candidate.size())
        matches += kWholeTextBonus;
    return matches;
}

}  // namespace

void UI_state::typeExpressionChar(char16_t c)
{
    if (m_entry.xpBegin()) {
        m_entry.clearXpBuffer();
        m_entry.setXpBegin(false);
    }
    if (m_entry.xpBuffer().size() < kExpressionBufferMax)
        m_entry.appendXpBuffer(c);
    m_entry.matchTypedExpression();
    markChanged(UI_change::cursor);
}

void UI_state::resetExpressionBuffer()
{
    m_entry.clearXpBuffer();
    m_entry.matchTypedExpression();
    m_entry.setXpBegin(true);
    markChanged(UI_change::cursor);
}

std::int32_t typedExpressionScore(const ustring& typed, const ustring& candidate)
{
    return typedMatchScore(typed, candidate);
}

const Score_expression_entry* bestTypedExpression(const ustring& typed,
                                                  const std::vector<Score_expression_entry>& entries)
{
    const Score_expression_entry* winner = nullptr;
    std::int32_t best = 0;
    for (const Score_expression_entry& entry : entries) {
        const std::int32_t score = typedMatchScore(typed, entry.m_text);
        if (score > best) {
            best = score;
            winner = &entry;
        }
    }
    return winner;
}
