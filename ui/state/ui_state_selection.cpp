#include "ui/state/ui_state.h"

#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/queries/score_marker_queries.h"

#include <algorithm>

namespace {

// Selection kinds that the caches hold.
constexpr std::int32_t kSelectionObject = 1;
constexpr std::int32_t kSelectionIndexedObject = 2;
constexpr std::int32_t kSelectionBarline = 4;
constexpr std::int32_t kSelectionChordSymbol = 5;

// Score object kinds of a selection record.
constexpr std::int32_t kObjectKindNotes = 2;
constexpr std::int32_t kObjectKindRest = 3;
constexpr std::int32_t kObjectKindChordSymbol = 5;

// Kinds that stand alone as "the" selected object.
bool isSingleKind(std::int32_t kind)
{
    return kind == kSelectionObject || kind == kSelectionIndexedObject || kind == kSelectionBarline ||
           kind == kSelectionChordSymbol;
}

// The start of a measure, where repaired and chosen positions go.
Score_pos measureStart(std::uint32_t marker)
{
    return Score_pos(marker, 0, 1, 1);
}

// The part the layout keeps apart from the choice of a current part.
std::int32_t partKeptApart(const Score_layout& layout)
{
    return static_cast<std::int32_t>(layout.m_trigger_part);
}

}  // namespace

void UI_state::initSelection(const Score_document& document, Score_layout& layout)
{
    const Score_pos first(document.metapart().firstMarker(), 0, 1, 1);
    m_play_pos = first;
    m_return_pos = first;
    m_sel_start = first;
    m_sel_end = first;
    validateSelectedStaff(layout);
}

void UI_state::validateSelectedStaff(Score_layout& layout)
{
    const std::vector<std::int32_t>& parts = layout.m_part_list;
    if (parts.empty())
        return;
    const Score_system* system = layout.findSystemWithMeasure(static_cast<std::int32_t>(m_play_pos.m_marker));
    if (system == nullptr)
        return;
    if (std::find(parts.begin(), parts.end(), m_sel_part_id) != parts.end()) {
        const Score_sys_staff* current = system->findStaff(m_sel_part_id, m_sel_staff_num);
        if (current == nullptr || !current->m_is_hidden)
            return;
    }
    const std::int32_t apart = partKeptApart(layout);
    m_sel_part_id = parts.size() > 1 && parts.front() == apart ? parts[1] : parts.front();
    m_sel_part_changed = true;
    for (const std::int32_t part_id : parts) {
        if (part_id == apart)
            continue;
        const Score_sys_staff* staff = system->findStaff(part_id, m_sel_staff_num);
        if (staff != nullptr && !staff->m_is_hidden) {
            m_sel_part_id = part_id;
            m_sel_part_changed = true;
            break;
        }
    }
    m_sel_staff_num = 1;
    m_needs_sel_part_voice_update = true;
}

bool UI_state::hasRangeSelection() const
{
    return m_sel_start.m_marker != kNoMarker && m_sel_end.m_marker != kNoMarker && m_sel_start < m_sel_end;
}

bool UI_state::isObjectNumberSelected(std::uint32_t objnum) const
{
    return m_sel_cache.count(objnum) != 0;
}

bool UI_state::isBarlineSelected(std::uint32_t marker) const
{
    return m_sel_barline_cache.count(marker) != 0;
}

void UI_state::selectedSubobjects(std::uint32_t objnum, std::vector<std::uint16_t>& out) const
{
    out.clear();
    const auto [first, last] = m_sel_cache.equal_range(objnum);
    for (auto it = first; it != last; ++it)
        out.push_back(it->second);
}

void UI_state::rebuildSelectionCaches()
{
    m_sel_cache.clear();
    m_sel_barline_cache.clear();
    for (const Score_selection& item : m_sel_objects) {
        if (item.m_sel_type == kSelectionObject || item.m_sel_type == kSelectionIndexedObject) {
            m_sel_cache.emplace(item.m_screen_objnum, item.m_screen_objsub);
            if (item.m_packet_objnum != item.m_screen_objnum)
                m_sel_cache.emplace(item.m_packet_objnum, item.m_packet_objsub);
        } else if (item.m_sel_type == kSelectionBarline) {
            m_sel_barline_cache.insert(item.m_from_pos.m_marker);
        }
    }
}

bool UI_state::singleSelectionKind() const
{
    return m_sel_objects.size() == 1 && isSingleKind(m_sel_objects.front().m_sel_type);
}

bool UI_state::isSingleObjectSelection() const
{
    if (m_sel_objects.size() != 1)
        return false;
    const std::int32_t kind = m_sel_objects.front().m_sel_type;
    return kind == kSelectionObject || kind == kSelectionChordSymbol;
}

bool UI_state::singleBarlineSelected() const
{
    return m_sel_objects.size() == 1 && m_sel_objects.front().m_sel_type == kSelectionBarline;
}

bool UI_state::singleKind2Selected() const
{
    return m_sel_objects.size() == 1 && m_sel_objects.front().m_sel_type == kSelectionIndexedObject;
}

bool UI_state::allSelectedOfKind2() const
{
    return !m_sel_objects.empty() &&
           std::all_of(m_sel_objects.begin(), m_sel_objects.end(),
                       [](const Score_selection& item) { return item.m_sel_type == kSelectionIndexedObject; });
}

Score_selection UI_state::singleSelectedObject() const
{
    return singleSelectionKind() ? m_sel_objects.front() : Score_selection();
}

bool UI_state::isObjectSelected(const Score_selection& record) const
{
    return std::find(m_sel_objects.begin(), m_sel_objects.end(), record) != m_sel_objects.end();
}

bool UI_state::isStaffSelected(std::int32_t part_id, std::uint8_t staff_num) const
{
    return m_sel_staffs.count(TStaff_ident(part_id, staff_num)) != 0;
}

TStaff_ident UI_state::singleSelectedStaff() const
{
    return m_sel_staffs.size() == 1 ? *m_sel_staffs.begin() : TStaff_ident(0, 0);
}

bool UI_state::isInStaffRange(const Score_document* document, const Score_layout* layout) const
{
    if (document == nullptr || layout == nullptr)
        return false;
    const TBox_locator& under = m_pointer_info.m_lox;
    if (!under.m_is_valid || under.m_system_idx < 0 ||
        static_cast<std::size_t>(under.m_system_idx) >= layout->m_systems.size())
        return false;
    const Score_system& system = layout->m_systems[static_cast<std::size_t>(under.m_system_idx)];
    return std::all_of(system.m_staves.begin(), system.m_staves.end(), [this](const Score_sys_staff& staff) {
        return staff.m_is_hidden || isStaffSelected(staff.m_part_id, staff.m_staff_num);
    });
}

const Score_selection& UI_state::addSelectedObject(const Score_selection& record)
{
    m_needs_ui_instrument_update = true;
    if (record.m_sel_type == kSelectionBarline)
        m_sel_objects.clear();
    const auto found = std::find(m_sel_objects.begin(), m_sel_objects.end(), record);
    if (found != m_sel_objects.end())
        return *found;
    m_sel_objects.push_back(record);
    return m_sel_objects.back();
}

void UI_state::toggleSelectedObject(const Score_selection& record)
{
    m_needs_ui_instrument_update = true;
    if (record.m_sel_type == kSelectionBarline)
        m_sel_objects.clear();
    const auto found = std::find(m_sel_objects.begin(), m_sel_objects.end(), record);
    if (found != m_sel_objects.end())
        m_sel_objects.erase(found);
    else
        m_sel_objects.push_back(record);
}

void UI_state::addDrawnObject(const UI_drawn_object& object, std::int32_t part_id, std::uint8_t staff_num)
{
    Score_selection record;
    record.m_sel_type = kSelectionObject;
    record.m_from_pos = object.m_pos;
    record.m_to_pos = Score_pos(kNoMarker, 0, 1);
    record.m_packet_objnum = object.m_objnum;
    record.m_screen_objnum = object.m_objnum;
    record.m_packet_objsub = 1;
    record.m_screen_objsub = 1;
    record.m_part_id = part_id;
    record.m_staff_num = staff_num;
    record.m_data_staff_num = staff_num;
    record.m_score_obj_type = object.m_is_rest ? kObjectKindRest : kObjectKindNotes;
    addSelectedObject(record);
}

void UI_state::setSelectionChanged(bool changed)
{
    m_sel_changed = changed;
    if (changed)
        m_sel_info_valid = false;
}

void UI_state::remapAndRebuildCaches(Score_document& document)
{
    for (Score_selection& item : m_sel_objects) {
        if (item.m_sel_type != kSelectionObject || item.m_part_id == 0)
            continue;
        const Score_part* part = document.findPart(item.m_part_id);
        if (part == nullptr)
            continue;
        // The part's object map names a packet object and the drawn object
        // (number, sub-code) that shows it.
        Score_seq_selection_ref ref;
        ref.m_seq_objnum = item.m_packet_objnum;
        ref.m_object_id = item.m_screen_objnum;
        ref.m_item = item.m_screen_objsub;
        ref.m_second_flag = item.m_mapped_object;
        remapSelectionEntry(*part, ref);
        item.m_packet_objnum = ref.m_seq_objnum;
        item.m_screen_objnum = ref.m_object_id;
        item.m_screen_objsub = ref.m_item;
        // Set only when the drawn object named the packet.
        if (ref.m_first_flag)
            item.m_packet_objsub = 1;
        item.m_mapped_object = ref.m_second_flag;
    }
    rebuildSelectionCaches();
}

const TStaff_ident& UI_state::addSelectedStaff(std::int32_t part_id, std::uint8_t staff_num)
{
    return *m_sel_staffs.insert(TStaff_ident(part_id, staff_num)).first;
}

void UI_state::toggleSelectedStaff(std::int32_t part_id, std::uint8_t staff_num, std::size_t minimum)
{
    const TStaff_ident staff(part_id, staff_num);
    const auto found = m_sel_staffs.find(staff);
    if (found == m_sel_staffs.end())
        m_sel_staffs.insert(staff);
    else if (minimum < m_sel_staffs.size())
        m_sel_staffs.erase(found);
}

void UI_state::selectAllShownStaves(Score_layout& layout)
{
    const Score_system* system = layout.findSystemWithMeasure(static_cast<std::int32_t>(m_sel_start.m_marker));
    if (system == nullptr)
        return;
    for (const Score_sys_staff& staff : system->m_staves) {
        if (!staff.m_is_hidden)
            addSelectedStaff(staff.m_part_id, staff.m_staff_num);
    }
}

void UI_state::fillStaffRange(Score_layout& layout)
{
    const Score_system* system = layout.findSystemWithMeasure(static_cast<std::int32_t>(m_sel_start.m_marker));
    if (system == nullptr)
        return;
    const std::vector<Score_sys_staff>& staves = system->m_staves;
    std::size_t first = staves.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < staves.size(); ++i) {
        if (staves[i].m_is_hidden || !isStaffSelected(staves[i].m_part_id, staves[i].m_staff_num))
            continue;
        first = std::min(first, i);
        last = i;
    }
    const auto from = static_cast<std::int32_t>(m_sel_start.m_marker);
    const auto to = static_cast<std::int32_t>(m_sel_end.m_marker);
    for (std::size_t i = first; i <= last && i < staves.size(); ++i) {
        const Score_sys_staff& staff = staves[i];
        if (!staff.m_is_hidden && !layout.isStaffHiddenAt(staff.m_part_id, staff.m_staff_num, from, to))
            addSelectedStaff(staff.m_part_id, staff.m_staff_num);
    }
}

void UI_state::syncCurrentStaff(Score_layout& layout)
{
    const Score_system* system = layout.findSystemWithMeasure(static_cast<std::int32_t>(m_sel_start.m_marker));
    if (system == nullptr)
        return;
    for (const Score_sys_staff& staff : system->m_staves) {
        if (!staff.m_is_hidden && isStaffSelected(staff.m_part_id, staff.m_staff_num)) {
            m_sel_part_id = staff.m_part_id;
            m_sel_staff_num = staff.m_staff_num;
            m_needs_sel_part_voice_update = true;
            return;
        }
    }
}

void UI_state::countCurrentPartStaves()
{
    const auto count = std::count_if(m_sel_staffs.begin(), m_sel_staffs.end(),
                                     [this](const TStaff_ident& staff) { return staff.m_part_id == m_sel_part_id; });
    if (count == 2)
        m_grand_staff_selected = true;
}

Score_system* UI_state::selectMeasureAtPlayPos(Score_layout& layout)
{
    Score_system* system = layout.findSystemWithMeasure(static_cast<std::int32_t>(m_play_pos.m_marker));
    if (system == nullptr)
        return nullptr;
    m_sel_start = measureStart(m_play_pos.m_marker);
    m_sel_end = Score_pos(m_play_pos.m_marker, kMeasureEndCount, 1, 0);
    addSelectedStaff(m_sel_part_id, m_sel_staff_num);
    m_sel_info_valid = false;
    m_sel_changed = true;
    return system;
}

void UI_state::repairPositions(const Score_document& document)
{
    if (singleSelectionKind())
        return;
    const Score_part& metapart = document.metapart();
    for (Score_pos* position : {&m_play_pos, &m_sel_start, &m_sel_end}) {
        const std::uint32_t marker = position->m_marker;
        if (marker == kNoMarker || metapart.hasMarker(marker))
            continue;
        const std::uint32_t before = markerBefore(metapart, marker);
        *position = measureStart(before != kNoMarker ? before : metapart.firstMarker());
    }
}

bool UI_state::selectedChordSymbol(Score_document& document, TChord_diagram& chord) const
{
    if (m_sel_objects.size() != 1 || m_sel_objects.front().m_score_obj_type != kObjectKindChordSymbol)
        return false;
    const Score_selection& item = m_sel_objects.front();
    Score_part* part = document.findPart(item.m_part_id);
    if (part == nullptr)
        return false;
    Score_part_cursor cursor =
        part->cursorAtMarkerFiltered(item.m_from_pos.m_marker, Score_part_filter::ofType(PACKET_CHORD_SYMBOL));
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        std::uint32_t objnum = 0;
        packet.checkStatus(packet.getUInt32(PROP_SCORE_OBJNUM, objnum), PROP_SCORE_OBJNUM);
        if (objnum != item.m_packet_objnum)
            continue;
        // What the packet lacks takes the defaults, not the caller's values.
        chord.m_root_missing = false;
        chord.m_has_over = false;
        chord.m_label.clear();
        chord.m_flavor = kChordFlavorMaj;
        chord.m_options = kChordOptionsDefault;
        chord.m_extensions.clear();
        readChordSymbolFields(chord, packet);
        return true;
    }
    return false;
}
