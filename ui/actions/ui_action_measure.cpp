// The measure layout actions: the context measure's kind, forced break, link
// to the next measure, number display, system title and fixed width
// (143-157), and the view's measure numbering (161-163).
#include "ui/actions/ui_action_handlers.h"

#include "score/layout/score_layout.h"
#include "ui/setup/ui_measure_layout.h"

#include <iterator>

namespace {

// Each constant opens a block of consecutive ids that ends just before the next constant, so 143
// to 145 are marker kinds and 146 to 148 forced breaks. Inserting an id into one block shifts the
// choices of that block and the bounds tested in actMeasureSetting.
constexpr std::uint32_t kMarkerTypeFirst = 143;
constexpr std::uint32_t kForcedBreakFirst = 146;
constexpr std::uint32_t kLinkOn = 149;
constexpr std::uint32_t kLinkOff = 150;
constexpr std::uint32_t kShowNumberFirst = 151;
constexpr std::uint32_t kSystemTitleFirst = 154;
constexpr std::uint32_t kRemoveFixedWidth = 157;
constexpr std::uint32_t kNumberingFirst = 161;

// "Measure numbering" of 161 none, 162 start of systems, 163 each measure.
constexpr std::int32_t kNumberingModes[] = {1, 4, 2};

}  // namespace

// Splits the action id into a setting and a choice within it, and returns what the setter returns.
// The choices count from 1, hence the + 1 after each subtraction: action 144 gives 144 - 143 + 1 =
// 2.
bool actMeasureSetting(UI_action_call& call)
{
    if (call.m_layout == nullptr)
        return false;
    Score_model& document = call.m_document;
    const Score_layout& view = *call.m_layout;
    const UI_state& state = call.m_state;
    const std::uint32_t action = call.m_action;
    if (action >= kMarkerTypeFirst && action < kForcedBreakFirst)
        return setMarkerType(document, view, state, static_cast<std::int32_t>(action - kMarkerTypeFirst + 1));
    if (action >= kForcedBreakFirst && action < kLinkOn)
        return setForcedBreak(document, view, state, static_cast<std::int32_t>(action - kForcedBreakFirst + 1));
    // Two ids share one setter here; the comparison itself is the new value, true for 149 and
    // false for 150.
    if (action == kLinkOn || action == kLinkOff)
        return setLinkToNextMeasure(document, view, state, action == kLinkOn);
    if (action >= kShowNumberFirst && action < kSystemTitleFirst)
        return setShowMeasureNumber(document, view, state, static_cast<std::int32_t>(action - kShowNumberFirst + 1));
    if (action >= kSystemTitleFirst && action < kRemoveFixedWidth)
        return setSystemTitleAtMeasure(document, view, state,
                                       static_cast<std::int32_t>(action - kSystemTitleFirst + 1));
    if (action == kRemoveFixedWidth)
        return resetMeasureWidth(document, view, state);
    return false;
}

bool actMeasureNumbering(UI_action_call& call)
{
    // The subtraction is unsigned, so an action below 161 wraps to a huge n. The guard that
    // follows runs before n is used as an index; 162 gives n = 1 and mode 4.
    const std::uint32_t n = call.m_action - kNumberingFirst;
    if (call.m_layout == nullptr || call.m_action < kNumberingFirst || n >= std::size(kNumberingModes))
        return false;
    return setMeasureNumbering(call.m_document, *call.m_layout, kNumberingModes[n]);
}
