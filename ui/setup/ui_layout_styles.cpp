// Layout controls, text styles and page texts as delta steps, and the part
// order of a new part.
#include "ui/setup/ui_layout_styles.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_header.h"
#include "score/document/score_selection.h"
#include "score/model/score_model.h"
#include "score/queries/score_measure_queries.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_text_helpers.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/setup/ui_setup_steps.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <optional>
#include <set>

namespace {

using namespace setup_steps;

// The voice count orchestralOrderOfPart walks, numbered 1 to 8; its loop starts at 1 and includes
// this value.
constexpr std::uint8_t kVoices = 8;

// The list index of layout n's "Layout control".
std::optional<std::size_t> layoutControlIndex(const Score_document& document, std::size_t n)
{
    // Walks the whole document packet list, where index counts packets of every type and layouts
    // counts only the layout controls passed so far. The result is a position in the document as
    // it stands, so it goes stale once a step before it adds or removes a packet.
    const Core_packet_list& list = document.headerPackets();
    std::size_t index = 0;
    std::size_t layouts = 0;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        // The type test must come first: the short circuit keeps layouts from rising on other
        // packets. With layout controls at 3 and 9 and n = 1, the one at 3 compares 0 with 1 and
        // raises the count, and the one at 9 compares 1 with 1 and gives 9.
        if (node->m_packet.type() == PACKET_LAYOUT_CONTROL && layouts++ == n)
            return index;
    }
    return std::nullopt;
}

std::optional<std::int32_t> styleIdOf(const Core_packet& packet)
{
    // The property is asked for only where the packet's type can carry it. A type that can't and a
    // failed read both end as no value, which compares unequal to every code in the helpers below.
    std::uint16_t code = 0;
    if (!packet.canHaveProperty(PROP_STYLE_ID) || packet.getEnumCode(PROP_STYLE_ID, code) != kPacketOk)
        return std::nullopt;
    return code;
}

// Layout n's text styles: their indices, and where new ones go when there
// are none (after the layout control and the page texts before a style).
struct Layout_styles {
    std::set<std::uint32_t> m_indices;
    Core_packet_list m_packets;
    std::size_t m_insert_at = 0;
};

std::optional<Layout_styles> layoutStyles(const Score_document& document, std::size_t n)
{
    const std::optional<std::size_t> control = layoutControlIndex(document, n);
    if (!control)
        return std::nullopt;
    // Starts directly behind the control, the place for new styles when the layout has neither
    // page texts nor styles.
    Layout_styles styles;
    styles.m_insert_at = *control + 1;
    const Core_packet_list& list = document.headerPackets();
    const Core_packet_node* node = list.firstNode();
    // Steps control + 1 times from the first node, so node and the index of the next loop both
    // stand on the packet after the control.
    for (std::size_t i = 0; i <= *control; ++i)
        node = node->m_next;
    for (std::size_t index = *control + 1; node != list.endNode(); node = node->m_next, ++index) {
        const std::int32_t type = node->m_packet.type();
        // The next layout control ends this layout's stretch; what follows belongs to another
        // layout.
        if (type == PACKET_LAYOUT_CONTROL)
            break;
        // Only page texts ahead of the first style push the insert position on. With the control
        // at 4, page texts at 5 and 6 and no style, new styles go in at 7; a page text behind a
        // style changes nothing.
        if (type == PACKET_PAGE_TEXT && styles.m_indices.empty())
            styles.m_insert_at = index + 1;
        if (type == PACKET_TEXT_STYLE) {
            // Index and packet are collected together: the indices serve the deletion in
            // replaceTextStyles, the copies serve comparison and display. The styles needn't stand
            // side by side.
            styles.m_indices.insert(static_cast<std::uint32_t>(index));
            styles.m_packets.pushBack(node->m_packet);
        }
    }
    return styles;
}

}  // namespace

bool updateLayoutControl(const Score_document& document, std::size_t n, const Core_packet& wanted,
                         Core_packet_list& delta)
{
    const std::optional<std::size_t> index = layoutControlIndex(document, n);
    if (!index)
        return false;
    Core_packet_list steps;
    // The diff goes into a list of its own first, so that delta gets no edit header or move when
    // there is nothing to change.
    if (!document.headerPackets().packetAt(*index).appendDiffSteps(wanted, steps) || steps.empty())
        return false;
    appendEditHeader(delta);
    appendMove(*index, delta);
    delta.appendList(steps);
    return true;
}

bool replaceTextStyles(const Score_document& document, std::size_t n, const Core_packet_list& styles,
                       Core_packet_list& delta)
{
    const std::optional<Layout_styles> current = layoutStyles(document, n);
    if (!current)
        return false;
    // This position counts only when the layout has no styles; otherwise the branch below replaces
    // it.
    std::size_t at = current->m_insert_at;
    if (!current->m_indices.empty()) {
        appendEditHeader(delta);
        appendPacketDeletions(current->m_indices, 0u, delta);
        // The set is sorted, so begin() is the smallest deleted index. Nothing before it is
        // removed, which is why it still names the right place after the deletions. With styles at
        // 7, 8 and 10, the new ones go in at 7.
        at = *current->m_indices.begin();
    }
    // Insertion starts with an edit header and move of its own, since the deletions leave the
    // position elsewhere. An empty styles list appends no packets here, so the layout just loses
    // its old styles.
    appendEditHeader(delta);
    appendMove(at, delta);
    delta.appendList(styles);
    return true;
}

bool layoutTextStyles(const Score_document& document, std::size_t n, Core_packet_list& out)
{
    // Cleared before the lookup so that a caller never keeps the styles of an earlier layout when
    // this one is missing.
    out.clear();
    const std::optional<Layout_styles> current = layoutStyles(document, n);
    if (!current)
        return false;
    out = current->m_packets;
    return true;
}

bool applyLayoutAndTextStyles(Score_model& document, std::size_t n, const Core_packet& wanted_control,
                              const Core_packet_list& styles)
{
    // Read before any step is built, so a missing layout ends here; this also means
    // replaceTextStyles below can't fail, and its result needs no check.
    const std::optional<Layout_styles> current = layoutStyles(document, n);
    if (!current)
        return false;
    Core_packet_list delta;
    // Control steps come first in the delta, and the style steps then use indices taken from the
    // unchanged document. That fits only as long as the control is edited in place and the packet
    // count before the styles stays the same.
    const bool control_changed = updateLayoutControl(document, n, wanted_control, delta);
    // Styles are compared as whole lists, so another order counts as a change. When only the
    // control differs, the styles are still written again along with it.
    if (!control_changed && current->m_packets == styles)
        return false;
    replaceTextStyles(document, n, styles, delta);
    applyAsNewStep(document, delta);
    return true;
}

bool addPageText(Score_model& document, const Score_layout_view& view, UI_state* state, const Core_packet& page_text)
{
    if (page_text.type() != PACKET_PAGE_TEXT)
        return false;
    Core_packet_list delta;
    std::optional<std::size_t> removed;
    // A text without a style id falls back to the page-number code and so takes the replacing
    // path; a text of another style is simply added.
    if (styleIdOf(page_text).value_or(kStylePageNumbers) == kStylePageNumbers) {
        const Core_packet_list& list = document.headerPackets();
        std::size_t index = 0;
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
            if (node->m_packet.type() == PACKET_PAGE_TEXT && styleIdOf(node->m_packet) == kStylePageNumbers) {
                // The index is kept because the deletion step precedes the insertion in the same
                // delta and shifts what stands behind it.
                removed = index;
                appendEditHeader(delta);
                appendMove(index, delta);
                appendDelete(1, delta);
                break;
            }
        }
    }
    // This index comes from the document before the deletion. With the old text at 4 and an insert
    // index of 7, the new one goes to 6; with the old text at 7 or later, 7 stands.
    std::size_t at =
        documentPacketInsertIndex(document, PACKET_PAGE_TEXT, true, static_cast<std::int32_t>(view.m_layout_index));
    if (removed && *removed < at)
        --at;
    // The caller's packet stays as it is; the copy gets the new object number, which the selection
    // below needs to name the added text.
    Core_packet packet = page_text;
    const std::uint32_t objnum = document.nextScoreObjnum();
    packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    appendEditHeader(delta);
    appendMove(at, delta);
    delta.pushBack(packet);
    applyAsNewStep(document, delta);
    // The selection is set only after the delta has been applied, when the document holds a packet
    // with this number.
    if (state != nullptr) {
        Score_selection reference;
        reference.m_sel_type = kSelectionHeaderPacket;
        reference.m_packet_objnum = objnum;
        reference.m_screen_objnum = objnum;
        reference.m_packet_objsub = 1;
        reference.m_screen_objsub = 1;
        reference.m_score_obj_type = 1;
        state->clearSelection();
        state->addSelectedObject(reference);
        state->setSelectionChanged(true);
    }
    return true;
}

bool setPageTextByMetadata(Score_model& document, std::int32_t metadata_id, ustring_view text)
{
    const Core_packet_list& list = document.headerPackets();
    // A set, because the search behind one layout control runs on past the next one: two layouts
    // can arrive at the same page text, which must be changed once.
    std::set<std::size_t> found;
    std::size_t layout_at = 0;
    for (const Core_packet_node* layout = list.firstNode(); layout != list.endNode();
         layout = layout->m_next, ++layout_at) {
        if (layout->m_packet.type() != PACKET_LAYOUT_CONTROL)
            continue;
        std::size_t index = layout_at + 1;
        for (const Core_packet_node* node = layout->m_next; node != list.endNode(); node = node->m_next, ++index) {
            std::uint16_t code = 0;
            if (node->m_packet.type() == PACKET_PAGE_TEXT &&
                node->m_packet.getEnumCode(PROP_METADATA_ID, code) == kPacketOk && code == metadata_id) {
                found.insert(index);
                break;
            }
        }
    }
    if (found.empty())
        return false;
    // Carries the text alone, so the step names no other property of the page text.
    Core_packet change(PACKET_PAGE_TEXT);
    change.setString(PROP_PAGE_TEXT, text);
    Core_packet_list delta;
    // Each change edits a packet in place and moves none, so indices gathered beforehand hold for
    // every step, and all layouts change in a single undo step.
    for (const std::size_t index : found) {
        appendEditHeader(delta);
        appendMove(index, delta);
        appendPropsetPair(change, delta);
    }
    applyAsNewStep(document, delta);
    return true;
}

void partIdsInOrchestralOrder(Score_document& document, std::size_t n, std::uint32_t new_part_id,
                              std::vector<std::uint32_t>& out)
{
    const std::vector<std::uint32_t> ids = document.partIdsInOrder(n, true);
    const std::uint32_t order = orchestralOrderOfPart(document, new_part_id);
    std::vector<std::uint32_t> result;
    bool placed = false;
    for (const std::uint32_t id : ids) {
        // The new part may be in the layout's order already; its old place is skipped so that it
        // appears once in the result.
        if (id == new_part_id)
            continue;
        // Strictly greater, so the new part lands behind parts of equal order. For orders 100,
        // 300, 500 and a new part of 300, it goes before the 500. The other parts aren't sorted:
        // for 500, 100 it goes before the 500 too.
        if (!placed && orchestralOrderOfPart(document, id) > order) {
            result.push_back(new_part_id);
            placed = true;
        }
        result.push_back(id);
    }
    if (!placed)
        result.push_back(new_part_id);
    out = std::move(result);
}

std::uint32_t orchestralOrderOfPart(Score_document& document, std::uint32_t part_id)
{
    Score_part* part = document.findPart(static_cast<std::int32_t>(part_id));
    if (part == nullptr || part_id == 0)
        return 0;
    // The instruments are read at the part's first marker, so changes later in the part don't
    // affect its place.
    const Score_pos start(part->firstMarker(), 0, 1, 0);
    std::uint32_t smallest = 0;
    for (std::uint8_t voice = 1; voice <= kVoices; ++voice) {
        Score_instrument instrument;
        part->maps().instrumentMap(voice).valueAt(start, instrument);
        UI_instrument_entry entry;
        const std::uint32_t order =
            UI_instrument_list::listOfKind(instrument.m_playback_link).findEntry(instrument.m_instrument_id, entry)
                ? entry.m_orchestral_order
                : 0;
        // Voice 1 seeds the minimum; starting from the initial 0 would make every result 0. A
        // voice whose instrument isn't in its list counts as 0.
        smallest = voice == 1 ? order : std::min(smallest, order);
    }
    return smallest;
}

bool hasTextStyle(std::int32_t code, const Core_packet_list& styles)
{
    for (const Core_packet_node* node = styles.firstNode(); node != styles.endNode(); node = node->m_next) {
        if (styleIdOf(node->m_packet) == code)
            return true;
    }
    return false;
}

void removeTextStyle(std::int32_t code, Core_packet_list& styles)
{
    Core_packet_list kept;
    for (const Core_packet_node* node = styles.firstNode(); node != styles.endNode(); node = node->m_next) {
        // Reads the id once, since both a missing id and a matching one drop the packet.
        const std::optional<std::int32_t> id = styleIdOf(node->m_packet);
        if (id && *id != code)
            kept.pushBack(node->m_packet);
    }
    styles = std::move(kept);
}

void resetTextStyle(std::int32_t code, Core_packet_list& styles, const Core_packet_list& defaults)
{
    removeTextStyle(code, styles);
    // The search keeps overwriting last, so the final match in defaults wins. Its type is tested
    // only afterwards: if that match is no text style, nothing is added, even when an earlier
    // match was one. The restored style goes to the end of the list, not to its former place.
    const Core_packet* last = nullptr;
    for (const Core_packet_node* node = defaults.firstNode(); node != defaults.endNode(); node = node->m_next) {
        if (styleIdOf(node->m_packet) == code)
            last = &node->m_packet;
    }
    if (last != nullptr && last->type() == PACKET_TEXT_STYLE)
        styles.pushBack(*last);
}
