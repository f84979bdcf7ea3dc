// The actions of the window's panels: the rehearsal playlist's jump, the
// instrument palette's new part and the parts control's delete, move, hide
// and show.
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_header.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "score_tools/score_text_helpers.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_routines.h"
#include "ui/actions/ui_action_transport.h"
#include "ui/actions/ui_actions.h"
#include "ui/actions/ui_panel_set.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/setup/ui_layout_styles.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <vector>

namespace {

// Carries out the panel actions by number: performInterfaceAction picks the case, takes its
// arguments from the panels and from the custom data in the UI state, and edits the document or
// hands the work to the panel set. Document edits made here follow one pattern: build a delta,
// apply it, and push the inverse it yields as the undo step. Part changes end with a relayout
// request to the host. Toggling a rehearsal cut also has to stop and restart a running playback
// around its edit.
constexpr std::uint32_t kJumpRehearsal = 205;
constexpr std::uint32_t kApplyFont = 304;
constexpr std::uint32_t kCutRehearsal = 250;
// This and the next are not cases of the switch below; toggleRehearsalCut issues them itself
// around its edit.
constexpr std::uint32_t kStopPlayback = 168;
constexpr std::uint32_t kEngageTrigger = 167;
constexpr std::uint32_t kAddInstrument = 864;
constexpr std::uint32_t kDeleteParts = 878;
constexpr std::uint32_t kMoveParts = 879;
constexpr std::uint32_t kHidePart = 881;
constexpr std::uint32_t kShowPart = 882;

// The part added to (hide) or taken from (show) the first layout's "Part
// hidden"; one undo step, also when the list stays as it was.
void setPartHidden(Score_model& document, std::uint32_t part_id, bool hide)
{
    const Core_packet* control = document.layoutControlPacket(0);
    if (control == nullptr)
        return;
    // Works on a copy, so the document changes through the delta alone and the inverse can restore
    // it.
    Core_packet wanted = *control;
    std::vector<std::uint32_t> hidden;
    if (wanted.hasProperty(PROP_PART_HIDDEN))
        wanted.getUInt32Vector(PROP_PART_HIDDEN, hidden);
    if (hide) {
        // Hiding a hidden part adds no second entry, while showing removes every entry of it. From
        // {3, 5}, hiding 5 leaves {3, 5} and showing 3 leaves {5}.
        if (std::find(hidden.begin(), hidden.end(), part_id) == hidden.end())
            hidden.push_back(part_id);
    } else {
        hidden.erase(std::remove(hidden.begin(), hidden.end(), part_id), hidden.end());
    }
    // An empty list is not stored: showing the last hidden part removes the property itself.
    if (hidden.empty()) {
        if (wanted.hasProperty(PROP_PART_HIDDEN))
            wanted.removeProperty(PROP_PART_HIDDEN);
    } else {
        wanted.setUInt32Vector(PROP_PART_HIDDEN, hidden);
    }
    Core_packet_list delta;
    updateLayoutControl(document, 0, wanted, delta);
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
}

// The first "Rehearsal" of the measure marked cut (or not); one undo step.
void markRehearsalCut(Score_model& document, std::uint32_t marker, bool cut)
{
    Score_part& meta = document.metapart();
    std::size_t point = 0;
    // An unknown marker ends here with neither an edit nor an undo step.
    if (!indexOfMarker(meta, marker, point))
        return;
    std::size_t index = 0;
    const Core_packet_list& list = meta.packetList();
    const Core_packet_node* node = list.firstNode();
    // The node and the index advance together from the start of the list, because the delta
    // addresses the packet by index while the type test needs the node.
    for (; node != list.endNode() && index < point; node = node->m_next)
        ++index;
    for (; node != list.endNode(); node = node->m_next, ++index) {
        if (node->m_packet.type() != PACKET_REHEARSAL)
            continue;
        Core_packet change(PACKET_REHEARSAL);
        change.setBool(PROP_REHEARSAL_IS_CUT, cut);
        Core_packet_list delta;
        // The order matters: choose the list, move to the packet, announce a property change, then
        // give the packet with the new value. It carries just the cut flag.
        delta.pushBack(entry_reads::control(PROP_DELTA_EDIT_METAPART, 1));
        delta.pushBack(entry_reads::control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
        delta.pushBack(entry_reads::control(PROP_DELTA_PROPSET, 1));
        delta.pushBack(change);
        Core_packet_list inverse;
        document.applyDelta(delta, inverse, true);
        document.pushUndo(inverse);
        // Leaves after the first match, so later rehearsals keep their flag.
        return;
    }
}

}  // namespace

void toggleRehearsalCut(Score_model& document, UI_state& state, Score_layout* layout, UI_panel_set& panels)
{
    std::uint32_t marker = 0;
    bool cut = false;
    // With no current rehearsal the function leaves before touching playback. Otherwise the panel
    // supplies both the marker and the flag value, which is written as given.
    if (!panels.currentRehearsalCut(marker, cut))
        return;
    // Remembered before the stop, since the restart below depends on how things stood beforehand.
    const bool stopped = state.modes().isPlaying() || state.modes().isPerformMode();
    if (stopped)
        runAction(document, layout, state, &panels, kStopPlayback);
    markRehearsalCut(document, marker, cut);
    // The stop reaches the state only with the dispatcher's next record: the
    // restart goes to the transport itself, past the checks of a playing
    // state, which would refuse it.
    if (stopped)
        performTransportAction(document, layout, state, &panels, kEngageTrigger);
    // Set for a cut being made and for one being taken back alike.
    if (layout != nullptr)
        layout->m_hide_cuts = true;
}

bool applyCustomFont(Score_model& document, Score_layout& layout, UI_state& state, const UI_font_record& font)
{
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, false, targets);
    if (targets.empty())
        return false;
    // The first target alone gets the font, even when several objects are selected.
    const Score_selection& target = targets.front();
    Core_packet_list delta;
    const Core_packet* packet = nullptr;
    std::size_t index = 0;
    // The branch finds the packet and opens the delta for the list it lives in, so the index and
    // the list always belong together. Part 0 is the metapart and has its own control. A target of
    // another kind leaves the packet null and is refused below.
    if (target.m_sel_type == kSelectionPartPacket && !target.m_part_tm) {
        const Score_part* part = document.findPart(target.m_part_id);
        if (part == nullptr || !indexOfObjnum(*part, target.m_packet_objnum, index))
            return false;
        packet = &part->packetList().packetAt(index);
        delta.pushBack(target.m_part_id == 0
                           ? entry_reads::control(PROP_DELTA_EDIT_METAPART, 1)
                           : entry_reads::control(PROP_DELTA_EDIT_PART, static_cast<std::uint32_t>(target.m_part_id)));
    } else if (target.m_sel_type == kSelectionHeaderPacket) {
        if (!findDocumentPacketByObjnum(document, target.m_packet_objnum, index))
            return false;
        packet = &document.headerPackets().packetAt(index);
        delta.pushBack(entry_reads::control(PROP_DELTA_EDIT_HEADER, 1));
    }
    // Nothing has been applied yet, so refusing here leaves the document and the undo history
    // unchanged.
    if (packet == nullptr || !packetHasTextStyle(*packet))
        return false;
    // Has the type of the packet found but just the five font properties, not a copy of its
    // contents.
    Core_packet change(packet->type());
    change.setString(PROP_FONT_FAMILY, font.m_family);
    change.setString(PROP_FONT_VARIANT, font.m_variant);
    change.setFloat(PROP_FONT_SIZE, font.m_size);
    change.setBool(PROP_FONT_BOLD_OLD, font.m_bold);
    change.setBool(PROP_FONT_ITALIC_OLD, font.m_italic);
    delta.pushBack(entry_reads::control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
    delta.pushBack(entry_reads::control(PROP_DELTA_PROPSET, 1));
    delta.pushBack(change);
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
    return true;
}

bool performInterfaceAction(Score_model& document, Score_layout* layout, UI_state& state, UI_panel_set* panels,
                            std::uint32_t action)
{
    if (panels == nullptr)
        return false;
    switch (action) {
    case kJumpRehearsal: {
        std::uint32_t marker = 0;
        // Without a current row nothing moves, yet the action still answers true.
        if (panels->markerOfCurrentRow(marker))
            goToMarker(document, layout, state, marker);
        return true;
    }
    case kCutRehearsal:
        toggleRehearsalCut(document, state, layout, *panels);
        return true;
    case kApplyFont: {
        UI_font_record font;
        // The tests run left to right: the font is read from the panel only with a layout present,
        // and applied only when the panel gave one.
        return layout != nullptr && panels->textFormatFont(font) && applyCustomFont(document, *layout, state, font);
    }
    case kAddInstrument:
        // The custom data has to be set before the action is run: it is passed on here and is the
        // part id for deleting a single part, hiding and showing.
        panels->addInstrumentPart(state.entry().customDataFromUi(), panels->selectedGap());
        panels->requestHostRelayout();
        return true;
    case kDeleteParts:
        // Selected parts take precedence; the part in the custom data is deleted only when nothing
        // is selected.
        if (panels->hasSelection())
            panels->deleteSelectedParts();
        else
            panels->deletePart(state.entry().customDataFromUi());
        panels->requestHostRelayout();
        return true;
    case kMoveParts:
        panels->moveSelectedParts();
        panels->requestHostRelayout();
        return true;
    case kHidePart:
    case kShowPart:
        // Hide and show share one path and differ in the last argument alone.
        setPartHidden(document, state.entry().customDataFromUi(), action == kHidePart);
        panels->requestHostRelayout();
        return true;
    default:
        return false;
    }
}

// Lists the same actions as the switch in performInterfaceAction, so a case added there has to be
// added here too.
bool isInterfaceActionBound(std::uint32_t action)
{
    switch (action) {
    case kJumpRehearsal:
    case kCutRehearsal:
    case kApplyFont:
    case kAddInstrument:
    case kDeleteParts:
    case kMoveParts:
    case kHidePart:
    case kShowPart:
        return true;
    default:
        return false;
    }
}

bool actInterfaceCommand(UI_action_call& call)
{
    return performInterfaceAction(call.m_document, call.m_layout, call.m_state, call.m_panels, call.m_action);
}
