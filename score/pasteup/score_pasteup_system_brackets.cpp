/*
 * Turns the group numbers on a system's staves into brackets, sub-brackets, braces and outer
 * braces, and sizes the frame they stand in. The shown staves are first gathered into spans of
 * equal group number; room for each kind of mark and the connectors themselves then follow from
 * those spans. The width query and the drawing step share this span computation, so they agree on
 * the width as long as the staves' flags and groups are the same.
 */
#include "score/pasteup/score_pasteup_system_marks.h"

#include "core/core_enum_codes.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score_obj/score_con_brace.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The bracket group that "Single" gives every shown staff: one span over all.
constexpr std::uint32_t kSingleGroup = 2;

// Both ends are indices into the system's staves and both are included, so first == last means a
// single staff.
struct Group_span {
    std::uint32_t group = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// (staff index, group number) pairs appended in staff order; consecutive
// pairs of one group form a span.
class Group_span_list {
public:
    // Looks only at the latest span, so staves must be added in ascending order. Groups 1, 1, 2, 1
    // on staves 0 to 3 give the spans 0-1, 2-2 and 3-3. A staff the caller skips does not break a
    // span: staves 0 and 2 of group 1, with staff 1 hidden, give 0-2.
    void add(std::uint32_t staff_idx, std::uint32_t group)
    {
        if (!m_spans.empty() && m_spans.back().group == group) {
            m_spans.back().last = staff_idx;
            return;
        }
        m_spans.push_back(Group_span{group, staff_idx, staff_idx});
    }
    const std::vector<Group_span>& spans() const { return m_spans; }

private:
    std::vector<Group_span> m_spans;
};

// Also marks hidden staves that lie inside the span, so a caller interested in shown staves has to
// test m_is_hidden itself.
void markSpan(const Group_span& span, std::vector<bool>& covered)
{
    for (std::uint32_t i = span.first; i <= span.last && i < covered.size(); ++i)
        covered[i] = true;
}

// The shown staves' bracket and brace spans, and whether a brace and a
// bracket share a staff (the brace then stands inside the bracket).
struct System_spans {
    Group_span_list brackets;
    Group_span_list braces;
    Group_span_list sub_brackets;
    Group_span_list outer_braces;
    // One entry per staff of the system, hidden ones included, so that staff indices can be used
    // directly.
    std::vector<bool> in_bracket;
    float nested = 0.0f;
    // Room left of everything for outer braces, and left of the brackets
    // for sub-brackets; 0 when the system draws none.
    float outer = 0.0f;
    float sub = 0.0f;
};

bool sameRange(const Group_span& a, const Group_span& b)
{
    return a.first == b.first && a.last == b.last;
}

// Spans of more than one staff that no span of `others` already covers exactly.
std::vector<Group_span> extraSpans(const Group_span_list& spans, const Group_span_list& others)
{
    // Group numbers play no part here, only the range: a sub-bracket over staves 2-4 is dropped
    // when a bracket covers 2-4, but kept when the bracket covers 2-5.
    std::vector<Group_span> out;
    for (const Group_span& span : spans.spans()) {
        if (span.first == span.last)
            continue;
        if (std::none_of(others.spans().begin(), others.spans().end(),
                         [&](const Group_span& other) { return sameRange(span, other); }))
            out.push_back(span);
    }
    return out;
}

System_spans systemSpans(const Score_layout& layout, const Score_system& system)
{
    System_spans out;
    for (std::uint32_t i = 0; i < system.m_staves.size(); ++i) {
        const Score_sys_staff& staff = system.m_staves[i];
        if (staff.m_is_hidden)
            continue;
        // Group 0 means no group. Brackets and sub-brackets depend on the layout's setting, while
        // both kinds of brace are gathered whatever it says.
        if (layout.m_show_brackets == ENUM_SHOW_BRACKETS_GROUPS && staff.m_bracket_group != 0)
            out.brackets.add(i, static_cast<std::uint32_t>(staff.m_bracket_group));
        else if (layout.m_show_brackets == ENUM_SHOW_BRACKETS_SINGLE)
            out.brackets.add(i, kSingleGroup);
        if (staff.m_brace_group != 0)
            out.braces.add(i, static_cast<std::uint32_t>(staff.m_brace_group));
        if (layout.m_show_brackets == ENUM_SHOW_BRACKETS_GROUPS && staff.m_sub_bracket_group != 0)
            out.sub_brackets.add(i, static_cast<std::uint32_t>(staff.m_sub_bracket_group));
        if (staff.m_outer_brace_group != 0)
            out.outer_braces.add(i, static_cast<std::uint32_t>(staff.m_outer_brace_group));
    }
    // Room is reserved from the filtered spans, the same ones that are drawn later, and it is one
    // fixed column however many outer braces there are.
    if (!extraSpans(out.outer_braces, out.braces).empty())
        out.outer = layout.spacesToUnits(kOuterBraceSpaces);
    if (!extraSpans(out.sub_brackets, out.brackets).empty())
        out.sub = layout.spacesToUnits(kSubBracketSpaces);

    const std::size_t staves = system.m_staves.size();
    out.in_bracket.assign(staves, false);
    std::vector<bool> in_brace(staves, false);
    for (const Group_span& span : out.brackets.spans())
        markSpan(span, out.in_bracket);
    // A brace over one staff is never drawn, so it must not ask for nested room.
    for (const Group_span& span : out.braces.spans()) {
        if (span.first != span.last)
            markSpan(span, in_brace);
    }
    std::uint32_t both = 0;
    for (std::size_t i = 0; i < staves; ++i) {
        if (!system.m_staves[i].m_is_hidden && out.in_bracket[i] && in_brace[i])
            ++both;
    }
    out.nested = both != 0 ? layout.spacesToUnits(kNestedMarkSpaces) : 0.0f;
    return out;
}

}  // namespace

// With every kind of mark present the width is 1.375 + 1.0 + 1.5 + 0.625 = 4.5 staff spaces; with
// none it is the base 1.375.
float bracketFrameWidth(const Score_layout& layout, const Score_system& system)
{
    const System_spans spans = systemSpans(layout, system);
    return layout.spacesToUnits(kBracketFrameBaseSpaces) + spans.nested + spans.outer + spans.sub;
}

void pasteupSystemBracesBrackets(const Score_pasteup_params&, Score_document&, Canvas_output&, Score_layout& layout,
                                 Score_system& system)
{
    std::uint32_t f = 0;
    while (f < system.m_frames.size() && !system.m_frames[f].m_draw_bracket)
        ++f;
    // Without a frame that draws a bracket, no connector is added and no width changes.
    if (f == system.m_frames.size())
        return;

    const System_spans spans = systemSpans(layout, system);
    const std::vector<bool>& in_bracket = spans.in_bracket;
    const float nested = spans.nested;
    // Outer braces stand first, at the frame's left edge; the rest keeps its
    // order right of them, a sub-bracket's line just left of the bracket.
    const float bracket_indent = spans.outer + layout.spacesToUnits(kBracketIndentSpaces) + nested + spans.sub;
    for (const Group_span& span : spans.brackets.spans()) {
        if (span.first == span.last)
            continue;
        auto bracket = std::make_unique<Score_con_bracket>();
        bracket->m_bracket_frame = f;
        bracket->m_first_staff_idx = span.first;
        bracket->m_final_staff_idx = span.last;
        bracket->m_indent = bracket_indent;
        system.m_connectors.push_back(std::move(bracket));
    }
    for (const Group_span& span : extraSpans(spans.sub_brackets, spans.brackets)) {
        auto bracket = std::make_unique<Score_con_sub_bracket>();
        bracket->m_bracket_frame = f;
        bracket->m_first_staff_idx = span.first;
        bracket->m_final_staff_idx = span.last;
        // With all the marks present the bracket is indented 1.5 + 0.375 + 1.0 + 0.625 = 3.5
        // spaces and the sub-bracket 3.0.
        bracket->m_indent = bracket_indent - layout.spacesToUnits(kSubBracketGapSpaces);
        system.m_connectors.push_back(std::move(bracket));
    }
    for (const Group_span& span : extraSpans(spans.outer_braces, spans.braces)) {
        auto brace = std::make_unique<Score_con_brace>();
        brace->m_brace_frame = f;
        brace->m_first_staff_idx = span.first;
        brace->m_final_staff_idx = span.last;
        brace->m_indent = 0.0f;
        system.m_connectors.push_back(std::move(brace));
    }
    for (const Group_span& span : spans.braces.spans()) {
        if (span.first == span.last)
            continue;
        // One bracketed staff anywhere in the span is enough to move the whole brace.
        bool bracketed = false;
        for (std::uint32_t i = span.first; i <= span.last; ++i)
            bracketed = bracketed || in_bracket[i];
        auto brace = std::make_unique<Score_con_brace>();
        brace->m_brace_frame = f;
        brace->m_first_staff_idx = span.first;
        brace->m_final_staff_idx = span.last;
        // With nested room of 1 space and no outer brace, a brace that shares a staff with a
        // bracket gets indent 0 and any other brace gets 1 space.
        brace->m_indent = spans.outer + (bracketed ? 0.0f : nested);
        system.m_connectors.push_back(std::move(brace));
    }

    Score_frame& frame = system.m_frames[f];
    // No frame's x is recomputed here, so this sum must stay the same as in bracketFrameWidth;
    // otherwise the frames after this one would no longer start where it ends.
    frame.m_width = layout.spacesToUnits(kBracketFrameBaseSpaces) + nested + spans.outer + spans.sub;
    frame.m_natural_width = frame.m_width;
}
