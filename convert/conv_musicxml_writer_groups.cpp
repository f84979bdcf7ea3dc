// The MusicXML writer's part groups: the named groups, the bracket, brace
// and barline groups of the staves, and their part-group elements.
#include "convert/conv_musicxml_writer.h"

#include "core/core_property_ids.h"
#include "score/document/score_document.h"

#include <algorithm>

std::vector<Conv_musicxml_writer::Group_span>
Conv_musicxml_writer::namedGroupSpans(const Score_document& document, const std::vector<std::uint32_t>& order) const
{
    std::vector<Group_span> spans;
    const Core_packet_list& header = document.headerPackets();
    bool in_layout = false;
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_LAYOUT_CONTROL) {
            if (in_layout)
                break;
            in_layout = convIntOr(packet, PROP_LAYOUT_ID, 0) == m_layout_id;
            continue;
        }
        if (!in_layout || packet.type() != PACKET_STAFF_TITLE)
            continue;
        std::vector<std::uint32_t> parts;
        if (packet.getUInt32Vector(PROP_TITLE_PARTS, parts) != kPacketOk)
            continue;
        Group_span span;
        for (std::size_t at = 0; at < order.size(); ++at) {
            if (std::find(parts.begin(), parts.end(), order[at]) == parts.end() ||
                document.findPart(static_cast<std::int32_t>(order[at])) == nullptr)
                continue;
            span.m_first = std::min(span.m_first, at);
            span.m_last = at;
        }
        if (span.m_first == SIZE_MAX)
            continue;
        span.m_name = convUtf8(packet, PROP_TITLE_TEXT);
        span.m_abbreviation = convUtf8(packet, PROP_TITLE_ABBR);
        escapeText(span.m_name);
        escapeText(span.m_abbreviation);
        spans.push_back(span);
    }
    return spans;
}

void Conv_musicxml_writer::addSymbolSpans(const Score_document& document, const std::vector<std::uint32_t>& order,
                                          std::vector<Group_span>& spans)
{
    // The group a part's first staff holds of a kind; the brace group only of
    // a part of one staff, whose brace the layout does not give by itself.
    // A kind without a symbol joins barlines, through the staves or, for
    // Mensurstrich, between them.
    using Group_of = std::int32_t (*)(const Score_part&);
    const struct {
        Group_of group;
        const char* symbol;
        bool mensurstrich;
    } kinds[] = {
        {[](const Score_part& p) { return std::int32_t(p.staves().front().m_bracket_group); }, "bracket", false},
        {[](const Score_part& p) { return std::int32_t(p.staves().front().m_sub_bracket_group); }, "bracket", false},
        {[](const Score_part& p) { return p.staffCount() == 1 ? std::int32_t(p.staves().front().m_brace_group) : 0; },
         "brace", false},
        {[](const Score_part& p) { return std::int32_t(p.staves().front().m_outer_brace_group); }, "brace", false},
        {[](const Score_part& p) { return std::int32_t(p.staves().front().m_barline_group); }, nullptr, false},
        {[](const Score_part& p) { return std::int32_t(p.staves().front().m_mensurstrich_group); }, nullptr, true},
    };
    for (const auto& kind : kinds) {
        std::int32_t open = 0;
        std::size_t first = 0;
        const auto close = [&](std::size_t last) {
            if (open == 0 || last <= first)
                return;
            auto same = std::find_if(spans.begin(), spans.end(), [&](const Group_span& s) {
                return s.m_first == first && s.m_last == last && (kind.symbol == nullptr || s.m_symbol == nullptr);
            });
            if (same == spans.end()) {
                spans.push_back(Group_span{});
                same = spans.end() - 1;
                same->m_first = first;
                same->m_last = last;
            }
            if (kind.symbol != nullptr)
                same->m_symbol = kind.symbol;
            else if (kind.mensurstrich)
                same->m_mensurstrich = true;
            else
                same->m_barline = true;
        };
        std::size_t at = 0;
        for (; at < order.size(); ++at) {
            const Score_part* part = document.findPart(static_cast<std::int32_t>(order[at]));
            const std::int32_t group = part != nullptr && !part->staves().empty() ? kind.group(*part) : 0;
            if (group == open)
                continue;
            close(at - 1);
            open = group;
            first = at;
        }
        if (at != 0)
            close(at - 1);
    }
    // A run of joined barlines that overlapping symbol groups cover between
    // them is theirs: each asks for joined barlines, and read back the
    // barlines stay joined while one of them is open.
    for (auto run = spans.begin(); run != spans.end();) {
        if (run->m_symbol != nullptr || !run->m_barline || !run->m_name.empty()) {
            ++run;
            continue;
        }
        std::vector<Group_span*> inside;
        for (Group_span& span : spans)
            if (span.m_symbol != nullptr && span.m_first >= run->m_first && span.m_last <= run->m_last)
                inside.push_back(&span);
        std::sort(inside.begin(), inside.end(),
                  [](const Group_span* a, const Group_span* b) { return a->m_first < b->m_first; });
        bool chained = inside.size() >= 2 && inside.front()->m_first == run->m_first;
        std::size_t reach = chained ? inside.front()->m_last : 0;
        for (std::size_t i = 1; chained && i < inside.size(); ++i) {
            chained = inside[i]->m_first <= reach;
            reach = std::max(reach, inside[i]->m_last);
        }
        if (!chained || reach != run->m_last) {
            ++run;
            continue;
        }
        for (Group_span* span : inside)
            span->m_barline = true;
        run = spans.erase(run);
    }
    // A group that starts earlier, or as early and ends later, opens first.
    std::stable_sort(spans.begin(), spans.end(), [](const Group_span& a, const Group_span& b) {
        return a.m_first != b.m_first ? a.m_first < b.m_first : a.m_last > b.m_last;
    });
}

// The named groups that begin at the part of the order, numbered from 1 by
// their place in the list.
void Conv_musicxml_writer::writeGroupStarts(const std::vector<Group_span>& groups, std::size_t at)
{
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].m_first != at)
            continue;
        writeLine("<part-group type='start' number='%zu'>", g + 1);
        ++m_indent;
        if (!groups[g].m_name.empty())
            writeLine("<group-name>%s</group-name>", groups[g].m_name.c_str());
        if (!groups[g].m_abbreviation.empty())
            writeLine("<group-abbreviation>%s</group-abbreviation>", groups[g].m_abbreviation.c_str());
        if (groups[g].m_symbol != nullptr)
            writeLine("<group-symbol>%s</group-symbol>", groups[g].m_symbol);
        if (groups[g].m_mensurstrich)
            writeLine("<group-barline>Mensurstrich</group-barline>");
        else if (groups[g].m_barline)
            writeLine("<group-barline>yes</group-barline>");
        --m_indent;
        writeLine("</part-group>");
    }
}
