#pragma once
// UI_selection: what is selected in one score window: the insertion point and
// range, the current part and staff, the selected staves and items with the
// caches derived from them, the kinds an edit command takes, the summary of
// the selection, and the selections kept per undo state. It raises no flags;
// UI_state raises them around the operations that need them.
//
// Interface thread only, like the UI_state that holds it.

#include "score/document/score_selection.h"
#include "score/values/score_pos.h"
#include "ui-interface/ui_interface_area.h"
#include "ui/state/ui_state_values.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class Score_document;
class Score_layout;
struct TChord_diagram;

class UI_selection {
public:
    using Area_list = std::vector<std::shared_ptr<UI_interface_area>>;
    using Object_cache = std::multimap<std::uint32_t, std::uint16_t>;

    // ---- positions
    // The insertion point.
    const Score_pos& start() const { return m_sel_start; }
    void setStart(const Score_pos& position) { m_sel_start = position; }
    // Equal to start() when no range is selected.
    const Score_pos& end() const { return m_sel_end; }
    void setEnd(const Score_pos& position) { m_sel_end = position; }
    // Marker 0: nothing to bring into sight.
    const Score_pos& movePos() const { return m_move_pos; }
    void setMovePos(const Score_pos& position) { m_move_pos = position; }
    bool moveForceLeft() const { return m_move_force_left; }
    void setMoveForceLeft(bool on) { m_move_force_left = on; }
    const Score_pos& returnPos() const { return m_return_pos; }
    void setReturnPos(const Score_pos& position) { m_return_pos = position; }

    // ---- what an edit command takes
    const UI_target_types& targets() const { return m_targets; }
    void setTargets(const UI_target_types& targets) { m_targets = targets; }
    // Behind targets(): the command takes every staff of every part.
    bool allParts() const { return m_all_parts; }
    void setAllParts(bool on) { m_all_parts = on; }
    std::uint8_t selectSpecialVoice() const { return m_select_special_voice; }
    void setSelectSpecialVoice(std::uint8_t voice) { m_select_special_voice = voice; }
    std::uint8_t pasteSpecialVoice() const { return m_paste_special_voice; }
    void setPasteSpecialVoice(std::uint8_t voice) { m_paste_special_voice = voice; }
    bool updatesAfterInsert() const { return m_update_sel_after_insert; }
    void setUpdatesAfterInsert(bool on) { m_update_sel_after_insert = on; }
    // The rules set the rules editor edits.
    std::uint32_t editRulesId() const { return m_editrules_rules_id; }
    void setEditRulesId(std::uint32_t rules_id) { m_editrules_rules_id = rules_id; }

    // ---- the current part and staff
    std::int32_t partId() const { return m_sel_part_id; }
    void setPartId(std::int32_t part_id) { m_sel_part_id = part_id; }
    std::uint8_t staffNum() const { return m_sel_staff_num; }
    void setStaffNum(std::uint8_t staff_num) { m_sel_staff_num = staff_num; }
    std::uint32_t instrumentId() const { return m_sel_instrument_id; }
    void setInstrumentId(std::uint32_t instrument_id) { m_sel_instrument_id = instrument_id; }
    std::int32_t playlink() const { return m_sel_playlink; }
    void setPlaylink(std::int32_t playlink) { m_sel_playlink = playlink; }
    // Both staves of the current part are selected.
    bool hasBothStavesSelected() const { return m_grand_staff_selected; }
    void setBothStavesSelected(bool on) { m_grand_staff_selected = on; }
    void clearBothStavesSelected() { m_grand_staff_selected = false; }

    // ---- selected staves
    const std::set<TStaff_ident>& staffs() const { return m_sel_staffs; }
    void setStaffs(const std::set<TStaff_ident>& staffs) { m_sel_staffs = staffs; }
    void insertStaff(const TStaff_ident& staff) { m_sel_staffs.insert(staff); }
    void clearStaffs() { m_sel_staffs.clear(); }
    bool isStaffSelected(std::int32_t part_id, std::uint8_t staff_num) const;
    const TStaff_ident& addSelectedStaff(std::int32_t part_id, std::uint8_t staff_num);
    // Removes a selected staff only while more than minimum are selected.
    void toggleSelectedStaff(std::int32_t part_id, std::uint8_t staff_num, std::size_t minimum);
    // In the system of start()'s measure.
    void selectAllShownStaves(Score_layout& layout);
    void fillStaffRange(Score_layout& layout);

    // ---- selected items. Kinds are Score_selection::m_sel_type.
    const std::vector<Score_selection>& objects() const { return m_sel_objects; }
    void setObjects(const std::vector<Score_selection>& objects) { m_sel_objects = objects; }
    void appendObject(const Score_selection& record) { m_sel_objects.push_back(record); }
    void replaceObject(std::size_t index, const Score_selection& record) { m_sel_objects.at(index) = record; }
    void clearObjects() { m_sel_objects.clear(); }
    bool hasSelectedObjects() const { return !m_sel_objects.empty(); }
    // Both markers set and end() after start().
    bool hasRangeSelection() const;
    // Exactly one item, of kind 1, 2, 4 or 5.
    bool singleSelectionKind() const;
    // Exactly one item, of kind 1 or 5.
    bool isSingleObjectSelection() const;
    // At least one item, every one of kind 2.
    bool allSelectedOfKind2() const;
    // The only item when singleSelectionKind, else the empty record.
    Score_selection singleSelectedObject() const;
    bool isObjectSelected(const Score_selection& record) const;
    // A barline (kind 4) first empties the list; an equal record is not
    // added twice. The element stays valid until the list changes.
    const Score_selection& addSelectedObject(const Score_selection& record);
    // Adds the record, or removes the equal one already selected.
    void toggleSelectedObject(const Score_selection& record);

    // ---- caches derived from the items by rebuildSelectionCaches: object
    // number to sub-object codes, and the markers of selected barlines
    const Object_cache& objectCache() const { return m_sel_cache; }
    void setObjectCache(const Object_cache& cache) { m_sel_cache = cache; }
    const std::set<std::uint32_t>& barlineCache() const { return m_sel_barline_cache; }
    void setBarlineCache(const std::set<std::uint32_t>& cache) { m_sel_barline_cache = cache; }
    bool isObjectNumberSelected(std::uint32_t objnum) const;
    bool isBarlineSelected(std::uint32_t marker) const;
    // Replaces out with the sub-object codes stored for the object, in cache
    // order.
    void selectedSubobjects(std::uint32_t objnum, std::vector<std::uint16_t>& out) const;
    void rebuildSelectionCaches();

    // ---- selection areas drawn over the score; the interface holds them too
    const Area_list& areas() const { return m_sel_areas; }
    void setAreas(const Area_list& areas) { m_sel_areas = areas; }
    void appendArea(const std::shared_ptr<UI_interface_area>& area) { m_sel_areas.push_back(area); }
    void clearAreas() { m_sel_areas.clear(); }

    // ---- the summary, which the edit commands' family fills in place
    const UI_selection_info& info() const { return m_sel_info; }
    void setInfo(const UI_selection_info& info) { m_sel_info = info; }
    UI_selection_info& infoForUpdate() { return m_sel_info; }
    bool isInfoValid() const { return m_sel_info_valid; }
    void setInfoValid(bool valid) { m_sel_info_valid = valid; }
    // Every count 0, both totals 0/1, the ranges and lists emptied.
    void resetSelectionInfo() { m_sel_info = UI_selection_info(); }

    // Collapses the range to start() and empties the items, staves, areas
    // and caches; the summary goes out of date. Whether anything was
    // selected before.
    bool clear();

private:
    Score_pos m_return_pos;
    Score_pos m_sel_start;
    Score_pos m_sel_end;
    Score_pos m_move_pos;
    bool m_move_force_left = false;
    UI_target_types m_targets;
    std::int32_t m_sel_part_id = 0;
    std::uint8_t m_sel_staff_num = 1;
    std::set<TStaff_ident> m_sel_staffs;
    std::vector<Score_selection> m_sel_objects;
    Area_list m_sel_areas;
    UI_selection_info m_sel_info;
    Object_cache m_sel_cache;
    std::set<std::uint32_t> m_sel_barline_cache;
    std::uint32_t m_editrules_rules_id = 0;
    std::uint8_t m_select_special_voice = 1;
    std::uint8_t m_paste_special_voice = 1;
    bool m_update_sel_after_insert = false;
    std::uint32_t m_sel_instrument_id = 0;
    std::int32_t m_sel_playlink = 3;
    bool m_all_parts = false;
    bool m_sel_info_valid = false;
    bool m_grand_staff_selected = false;
};
