// Paste and Paste Insert, Paste Into Voice; clefs and signatures that a paste
// leaves at a measure start moved before the barline.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "ui/actions/ui_action_clip.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/entry/ui_entry_walk.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

#include <algorithm>
#include <mutex>
#include <vector>

using entry_reads::control;
using entry_reads::numberOr;

namespace {

// List indexes of the packets of a type at offset 0 of measure marker;
// staff 0 takes every staff.
std::vector<std::size_t> openingPackets(Score_part& part, std::uint32_t marker, std::int32_t type, std::uint8_t staff)
{
    std::vector<std::size_t> out;
    Indexed_walk walk(part.packetList(), part.cursor());
    while (walk.step()) {
        const Score_pos position = walk.cursor().position();
        if (position.m_marker != marker || position.m_count != 0)
            continue;
        const Core_packet& packet = walk.packet();
        if (packet.type() == type && (staff == 0 || packetStaff(packet) == staff))
            out.push_back(walk.index());
    }
    return out;
}

// Moves the opening packets of measure marker to just before its "Marker
// point": the end of the measure before, or the score's initial position
// when it is the first measure.
void moveBeforeBarline(UI_clipboard_set& set, Score_model& document, Score_part& part, std::uint32_t marker,
                       std::int32_t type, std::uint8_t staff)
{
    const std::vector<std::size_t> indexes = openingPackets(part, marker, type, staff);
    // Last first, so that the earlier indexes stay valid.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        std::size_t barline = 0;
        if (!indexOfMarker(part, marker, barline))
            return;
        const Core_packet_node* node = part.packetList().firstNode();
        for (std::size_t i = 0; i < *it; ++i)
            node = node->m_next;
        Core_packet moved = node->m_packet;
        stripDerivedProperties(moved);
        // Its offset names the new place: the end (count -2) of the measure
        // before, or none at the initial position.
        if (moved.canHaveProperty(PROP_SPECIFIC_COUNT)) {
            if (marker == part.firstMarker()) {
                moved.removeProperty(PROP_SPECIFIC_COUNT);
                moved.removeProperty(PROP_SPECIFIC_DIVIS);
            } else {
                moved.setUInt32(PROP_SPECIFIC_COUNT, kMeasureEndCount);
                moved.setUInt32(PROP_SPECIFIC_DIVIS, 1);
            }
        }
        Core_packet_list removal;
        removal.pushBack(editPart(part));
        removal.pushBack(control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(*it)));
        removal.pushBack(control(PROP_DELTA_DELETE, 1));
        set.applyDelta(document, removal);
        Core_packet_list insertion;
        insertion.pushBack(editPart(part));
        insertion.pushBack(control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(barline)));
        insertion.pushBack(moved);
        set.applyDelta(document, insertion);
    }
}

bool offsetsDiffer(const Score_pos& a, const Score_pos& b)
{
    return std::uint64_t(a.m_count) * b.m_divis != std::uint64_t(b.m_count) * a.m_divis;
}

// The paste position at or past the end of its measure is the start of the
// next measure: the paste then fills measures of its own instead of
// overfilling that one. After the last measure one is appended, through the
// set so that it joins the paste's undo step; appended tells.
Score_pos pasteStartOf(UI_clipboard_set& set, Score_model& document, const Score_pos& at, bool& appended)
{
    appended = false;
    Score_part& metapart = document.metapart();
    if (at.m_marker == kNoMarker || !metapart.hasMarker(at.m_marker))
        return at;
    const auto [bound, lcm] = measureLength(metapart, at.m_marker);
    const bool at_end =
        at.m_count == kMeasureEndCount || (bound != 0 && std::uint64_t(at.m_count) * std::max(1u, lcm) >=
                                                             std::uint64_t(bound) * std::max(1u, at.m_divis));
    if (!at_end)
        return at;
    const std::uint32_t next = findNextMarker(metapart, at.m_marker);
    if (next != kNoMarker)
        return Score_pos(next, 0, 1, 0);
    std::size_t index = 0;
    if (!endMarkerIndex(metapart, index))
        return at;
    const std::uint32_t marker = metapart.lastMarker() + 1;
    Core_packet point(PACKET_MARKER_POINT);
    point.setUInt32(PROP_MARKER, marker);
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_EDIT_METAPART, 1));
    delta.pushBack(control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
    delta.pushBack(point);
    set.applyDelta(document, delta);
    appended = true;
    return Score_pos(marker, 0, 1, 0);
}

}  // namespace

void selectPastedStaves(Score_document& document, UI_state& state, const std::set<TStaff_ident>& pasted)
{
    for (const TStaff_ident& staff : pasted) {
        if (staff.m_part_id == 0)
            continue;
        Score_part* part = document.findPart(staff.m_part_id);
        if (part == nullptr) {
            logMessage(kLogErrors, u"Pasted part ID not found");
            continue;
        }
        if (staff.m_staff_num != 0) {
            state.selection().addSelectedStaff(staff.m_part_id, staff.m_staff_num);
            continue;
        }
        // Staff 0 stands for the whole part; staves count from 1.
        for (std::uint8_t n = 1; n <= part->staffCount() && n != 0; ++n)
            state.selection().addSelectedStaff(staff.m_part_id, n);
    }
}

bool pasteClipboard(Score_model& document, Score_layout& layout, UI_state& state, bool replace, bool into_voice)
{
    if (!state.selection().objects().empty())
        return false;
    const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
    UI_clipboard_set& set = UI_clipboard_set::global();
    set.beginUndoStep();
    set.m_quantize_settings = state.modes().quantize();
    if (state.selection().start().m_marker == kNoMarker)
        return false;
    const std::int32_t revision = document.documentRevision();
    set.assignPasteTargets(document, layout, state);
    if (offsetsDiffer(state.selection().start(), state.selection().end())) {
        // One step with the clear, when the clear changed anything.
        if (deleteSelection(document, layout, state, false))
            set.continueUndoStep();
        replace = false;
    }
    if (set.plainItemsOnly())
        replace = false;
    const bool step_was_open = set.undoStepOpen();
    bool appended = false;
    const Score_pos at = pasteStartOf(set, document, state.selection().start(), appended);
    // Clef changes come with the music, except into a voice of music that stays.
    set.m_carry_clefs = !into_voice;
    const bool placed = set.paste(document, at, false, into_voice, false, replace);
    set.m_carry_clefs = false;
    if (!placed && appended && !step_was_open) {
        // The refused paste leaves no empty measure behind.
        document.undo();
        document.clearRedo();
    }
    const bool applied = placed && document.documentRevision() != revision;

    Score_part& metapart = document.metapart();
    if (applied && at.m_count == 0) {
        if (at.m_marker == metapart.firstMarker()) {
            moveBeforeBarline(set, document, metapart, at.m_marker, PACKET_TIME_SIGNATURE, 0);
            moveBeforeBarline(set, document, metapart, at.m_marker, PACKET_KEY_SIGNATURE, 0);
        }
        for (const TStaff_ident& pasted : set.pastedStaves()) {
            if (pasted.m_part_id == 0)
                continue;
            Score_part* part = document.findPart(pasted.m_part_id);
            if (part == nullptr) {
                logMessage(kLogErrors, u"Pasted part ID not found");
                continue;
            }
            moveBeforeBarline(set, document, *part, at.m_marker, PACKET_CLEF, pasted.m_staff_num);
        }
    }

    state.clearSelection();
    const std::set<TStaff_ident> pasted = set.pastedStaves();
    if (!(pasted.size() == 1 && pasted.begin()->m_part_id == 0)) {
        selectPastedStaves(document, state, pasted);
        state.selection().setStart(set.lastPastePosition());
        state.selection().setEnd(set.pasteEnd());
    }
    return applied;
}

bool actPaste(UI_action_call& call)
{
    if (call.m_layout == nullptr)
        return false;
    return pasteClipboard(call.m_document, *call.m_layout, call.m_state, call.m_action != ENUM_UI_COMMAND_PSTI_68,
                          false);
}

bool actPasteIntoVoice(UI_action_call& call)
{
    if (call.m_layout == nullptr)
        return false;
    {
        const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
        UI_clipboard_set::global().m_paste_voice = call.m_state.selection().pasteSpecialVoice();
    }
    const bool changed = pasteClipboard(call.m_document, *call.m_layout, call.m_state, false, true);
    const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
    UI_clipboard_set::global().m_paste_voice = 0;
    return changed;
}
