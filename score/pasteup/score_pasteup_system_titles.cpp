#include "score/pasteup/score_pasteup_system_marks.h"

#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_header.h"
#include "score/pasteup/score_pasteup_place.h"
#include "score_obj/score_con_title.h"
#include "score_tools/score_channel.h"

#include <map>
#include <memory>
#include <utility>

namespace {

// The title frame kind that asks for abbreviations.
constexpr std::int32_t kAbbreviationFrameKind = 3;

// An instrument map's entry at the position; reference 0 when nothing is in
// force or the map is not looked up.
struct Map_entry {
    bool found = false;
    Score_instrument instrument;

    std::uint32_t ref() const { return found ? instrument.m_track_ref : 0; }
};

Map_entry lookUp(const Score_part& part, std::uint8_t map, const Score_pos& at)
{
    Map_entry entry;
    entry.found = instrumentInForce(part, map, at, entry.instrument);
    return entry;
}

struct Title_maker {
    const Score_pasteup_params& params;
    Canvas_output& canvas;
    Score_layout& layout;
    Score_system& system;
    bool abbreviated = false;
    // The group names' room at the frame's left; the part names stand right of it.
    float group_column = 0.0f;

    // Nothing for an instrument not in force: there is no name to show.
    void add(const Map_entry& entry, std::int32_t vert_align, std::uint32_t first, std::uint32_t last) const
    {
        if (!entry.found)
            return;
        auto title = std::make_unique<Score_con_title>();
        title->m_part_id = 0;
        title->m_score_objnum = 0;
        title->m_title_text = entry.instrument.nameText(abbreviated);
        float width = 0.0f;
        measureStaffTitle(params, canvas, layout, entry.instrument, title->m_title_text, width, title->m_title_glyph);
        title->m_text_align = static_cast<std::int32_t>(layout.m_systitle_alignment);
        title->m_text_vert_align = vert_align;
        title->m_first_staff_idx = static_cast<std::int32_t>(first);
        title->m_final_staff_idx = static_cast<std::int32_t>(last);
        // Left of the names stand the group names: a left title starts after
        // them, a centred one centres between them and the gap (its centre
        // is half the frame less its right padding).
        title->m_padding_left = group_column;
        title->m_padding_right = layout.m_title_gap;
        if (title->m_text_align == kTitleAlignCenter)
            title->m_padding_right -= group_column;
        title->measure(canvas, layout);
        system.m_connectors.push_back(std::move(title));
    }

    // Right-aligned in its column, so it ends a title gap before the part names.
    void addGroup(const Score_group_title& group, float frame_width) const
    {
        auto title = std::make_unique<Score_con_title>();
        title->m_part_id = 0;
        title->m_score_objnum = 0;
        title->m_title_text = group.m_text;
        title->m_text_align = kTitleAlignRight;
        title->m_text_vert_align = kTitlePlaceMiddle;
        title->m_first_staff_idx = static_cast<std::int32_t>(group.m_first_staff);
        title->m_final_staff_idx = static_cast<std::int32_t>(group.m_final_staff);
        title->m_padding_right = frame_width - (group_column - layout.m_title_gap);
        title->measure(canvas, layout);
        system.m_connectors.push_back(std::move(title));
    }
};

}  // namespace

void pasteupSystemTitles(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                         Score_layout& layout, Score_system& system)
{
    const Score_frame* frame = titleFrame(system);
    if (frame == nullptr)
        return;
    Title_maker maker{params, canvas, layout, system, frame->m_frame_kind == kAbbreviationFrameKind};
    const bool score_start = system.m_first_marker == static_cast<std::int32_t>(document.metapart().firstMarker());
    const std::vector<Score_group_title> groups =
        shownGroupTitles(canvas, layout, system, score_start, maker.abbreviated);
    maker.group_column = groupTitleColumn(layout, groups);
    for (const Score_group_title& group : groups)
        maker.addGroup(group, frame->actualWidth());

    // Lowest and highest shown staff index of each part.
    std::map<std::int32_t, std::pair<std::uint32_t, std::uint32_t>> shown;
    for (std::uint32_t i = 0; i < system.m_staves.size(); ++i) {
        const Score_sys_staff& staff = system.m_staves[i];
        if (staff.m_is_hidden)
            continue;
        auto [it, fresh] = shown.emplace(staff.m_part_id, std::make_pair(i, i));
        if (!fresh)
            it->second.second = i;
    }

    const Score_pos at{static_cast<std::uint32_t>(system.m_first_marker), 0, 1, 0};
    for (std::uint32_t id : document.partIdsInOrder(layout.m_layout_index, true)) {
        const Score_part* part = document.findPart(id);
        const auto range = shown.find(static_cast<std::int32_t>(id));
        if (part == nullptr || range == shown.end())
            continue;
        const auto [lo, hi] = range->second;
        const bool several = part->staffCount() >= 2;
        const Map_entry m1 = lookUp(*part, 1, at);
        const Map_entry m2 = lookUp(*part, 2, at);
        const Map_entry m5 = several ? lookUp(*part, 5, at) : Map_entry{};
        const Map_entry m6 = several ? lookUp(*part, 6, at) : Map_entry{};

        if (m1.ref() == m2.ref()) {
            if (!several || (m5.ref() == m6.ref() && m5.ref() == m1.ref())) {
                maker.add(m1, kTitlePlaceMiddle, lo, hi);
                continue;
            }
            maker.add(m1, kTitlePlaceMiddle, lo, lo);
        } else {
            maker.add(m1, kTitlePlaceTop, lo, lo);
            maker.add(m2, kTitlePlaceBottom, lo, lo);
        }
        if (!several)
            continue;
        if (m5.ref() == m6.ref()) {
            maker.add(m5, kTitlePlaceMiddle, hi, hi);
        } else {
            maker.add(m5, kTitlePlaceTop, hi, hi);
            maker.add(m6, kTitlePlaceBottom, hi, hi);
        }
    }
}
