// Applying deltas. A delta is a packet list read from front to back: "Delta
// control" packets select one of the document's lists and move a position
// in it; other packets are inserted at the position or change the packet
// there. Each forward step appends its inverse step to the inverse section
// of its selection; sections are emitted newest first, so the inverse
// addresses the lists in the reverse order of the delta.

#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/model/score_model.h"
#include "util/log.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace {

Core_packet control(std::int32_t property_id, std::uint32_t value)
{
    Core_packet packet(PACKET_DELTA_CONTROL);
    packet.setUInt32(property_id, value);
    return packet;
}

// The stored bytes of one property, whatever its type (ATD values and empty
// lists included, which the typed copies refuse or drop).
void copyStored(Core_packet& target, std::int32_t property_id, const Core_packet& source)
{
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint32_t count = 0;
    source.checkStatus(source.getRawList(property_id, begin, end, count), property_id);
    target.checkStatus(target.setRaw(property_id, begin, count), property_id);
}

// A fresh packet with the same properties: removals leave the flag header
// as long as it once was, and packets compare by their bytes.
Core_packet compacted(const Core_packet& packet)
{
    Core_packet out(packet.type());
    std::vector<const Core_relation_info*> rows;
    packet.checkStatus(packet.listPropertyRows(kListPresentRows, rows), 0);
    for (const Core_relation_info* row : rows)
        copyStored(out, row->m_property_id, packet);
    return out;
}

std::uint32_t markerOf(const Core_packet& packet, bool& found)
{
    std::uint32_t marker = 0;
    found = packet.type() == PACKET_MARKER_POINT && packet.getUInt32(PROP_MARKER, marker) == kPacketOk;
    return marker;
}

class Delta_applier {
public:
    Delta_applier(Score_model& model, Score_change_set& changes, std::vector<Core_packet_list>& sections)
        : m_model(model), m_changes(changes), m_sections(sections)
    {}

    void apply(const Core_packet_list& delta)
    {
        for (const Core_packet_node* node = delta.firstNode(); node != delta.endNode(); node = node->m_next) {
            if (node->m_packet.type() == PACKET_DELTA_CONTROL)
                controlStep(node->m_packet);
            else if (m_list != nullptr)
                contentStep(node->m_packet);
        }
        flushChanges();
    }

    // The inverse steps of the property changes made on the packet at the
    // position, newest change first: each change's old values were read
    // after the earlier changes, so they must be put back first. Called when
    // the position leaves the packet; a packet deleted instead is saved as
    // it was before its first change.
    void flushChanges()
    {
        for (auto it = m_changes_here.rbegin(); it != m_changes_here.rend(); ++it)
            section().appendList(*it);
        m_changes_here.clear();
    }

private:
    Core_packet_list& section() { return m_sections.back(); }

    void select(Core_packet_list* list, std::uint32_t part_id, const Core_packet& selection)
    {
        flushChanges();
        m_list = list;
        m_position = list != nullptr ? list->firstNode() : nullptr;
        m_part_id = part_id;
        m_marker_before = 0;
        m_marker_at = 0;
        if (list != nullptr) {
            m_sections.emplace_back();
            section().pushBack(selection);
        }
    }

    void selectPart(const Core_packet& p, std::int32_t property_id, bool timeline)
    {
        std::uint32_t id = 0;
        p.checkStatus(p.getUInt32(property_id, id), property_id);
        Score_part* part = m_model.findPart(static_cast<std::int32_t>(id));
        Core_packet_list* list = nullptr;
        if (part != nullptr)
            list = timeline ? &part->timelineList() : &part->packetList();
        select(list, id, p);
    }

    void documentWideChange()
    {
        rebuildMarkerCaches(m_model);
        m_changes.m_layout_views = true;
        m_changes.m_relayout_all = true;
        m_changes.m_parts_counter = true;
    }

    void addPart(const Core_packet& p)
    {
        std::uint32_t id = 0;
        p.checkStatus(p.getUInt32(PROP_DELTA_ADD_PART, id), PROP_DELTA_ADD_PART);
        // A "Delta move" beside "Delta add part" is the place among the
        // parts; without it the part goes to the end. Only inverses of a part
        // deletion carry it.
        std::uint32_t place = 0;
        const bool has_place = p.getUInt32(PROP_DELTA_MOVE, place) == kPacketOk;
        flushChanges();
        auto& parts = m_model.partsVector();
        m_model.addPart(id);
        std::size_t index = parts.size() - 1;
        if (has_place && place < index) {
            std::rotate(parts.begin() + place, parts.end() - 1, parts.end());
            index = place;
        }
        Score_part& part = parts[index];
        // Id 0 asks for the next free id: the inverse names the id given.
        const std::uint32_t given = part.partId();
        documentWideChange();
        m_changes.m_added_parts.insert(given);
        m_sections.emplace_back();
        section().pushBack(control(PROP_DELTA_DELETE_PART, given));
        m_list = &part.packetList();
        m_position = m_list->endNode();
        m_part_id = given;
        m_marker_before = 0;
        m_marker_at = 0;
    }

    void deletePart(const Core_packet& p)
    {
        std::uint32_t id = 0;
        p.checkStatus(p.getUInt32(PROP_DELTA_DELETE_PART, id), PROP_DELTA_DELETE_PART);
        flushChanges();
        auto& parts = m_model.partsVector();
        const auto found =
            std::find_if(parts.begin(), parts.end(), [&](const Score_part& part) { return part.partId() == id; });
        if (found != parts.end()) {
            // The inverse puts the part back in its place, with its timeline.
            Core_packet add = control(PROP_DELTA_ADD_PART, id);
            add.setUInt32(PROP_DELTA_MOVE, static_cast<std::uint32_t>(found - parts.begin()));
            Core_packet_list restore;
            restore.pushBack(add);
            restore.appendList(found->packetList());
            if (!found->timelineList().empty()) {
                restore.pushBack(control(PROP_DELTA_EDIT_PART_TM, id));
                restore.appendList(found->timelineList());
            }
            m_sections.push_back(std::move(restore));
            parts.erase(found);
            // Every measure's grid and bound fold the divisors and totals of
            // every part, the deleted one's too.
            m_changes.m_all_lcm = true;
            m_changes.m_all_bounds = true;
            m_changes.m_time_maps = true;
        }
        documentWideChange();
        m_list = nullptr;
        m_position = nullptr;
        m_part_id = id;
        m_marker_before = 0;
        m_marker_at = 0;
    }

    void move(const Core_packet& p)
    {
        std::uint32_t count = 0;
        p.checkStatus(p.getUInt32(PROP_DELTA_MOVE, count), PROP_DELTA_MOVE);
        if (count != 0)
            flushChanges();
        std::uint32_t moved = 0;
        for (; moved < count && m_position != m_list->endNode(); ++moved)
            m_position = m_position->m_next;
        if (m_position == m_list->firstNode()) {
            m_marker_before = 1;
            m_marker_at = 1;
        } else {
            m_marker_before = 0;
            m_marker_at = 0;
            bool found = false;
            if (m_position != m_list->endNode())
                m_marker_at = markerOf(m_position->m_packet, found);
            for (const Core_packet_node* node = m_position->m_prev; node != m_list->endNode(); node = node->m_prev) {
                const std::uint32_t marker = markerOf(node->m_packet, found);
                if (found) {
                    m_marker_before = marker;
                    break;
                }
            }
            if (m_marker_at == 0)
                m_marker_at = m_marker_before;
        }
        // The steps actually taken: a move clipped at the end and followed by
        // an insertion must not step over the inserted packets when undone.
        section().pushBack(control(PROP_DELTA_MOVE, moved));
    }

    void erase(const Core_packet& p)
    {
        std::uint32_t count = 0;
        p.checkStatus(p.getUInt32(PROP_DELTA_DELETE, count), PROP_DELTA_DELETE);
        for (std::uint32_t i = 0; i < count && m_position != m_list->endNode(); ++i) {
            m_model.recordChange(m_position->m_packet, m_part_id, m_marker_at, m_changes);
            noteViewCount(m_position->m_packet);
            // A measure's "Marker point" deleted: its packets join the
            // measure before, as an inserted one splits that measure.
            bool is_marker = false;
            markerOf(m_position->m_packet, is_marker);
            if (is_marker && m_marker_before != m_marker_at)
                m_model.recordChange(m_position->m_packet, m_part_id, m_marker_before, m_changes);
            if (i == 0 && !m_changes_here.empty()) {
                section().pushBack(m_unchanged);
                m_changes_here.clear();
            } else {
                section().pushBack(m_position->m_packet);
            }
            m_position = m_list->erase(m_position);
        }
    }

    // Every "Layout control" of the header makes a view (one per part for
    // a part layout): one inserted or deleted changes the views.
    void noteViewCount(const Core_packet& packet)
    {
        if (packet.type() == PACKET_LAYOUT_CONTROL && m_list == &m_model.headerPackets())
            m_changes.m_layout_views = true;
    }

    void controlStep(const Core_packet& p)
    {
        if (p.hasProperty(PROP_DELTA_EDIT_PART))
            return selectPart(p, PROP_DELTA_EDIT_PART, false);
        if (p.hasProperty(PROP_DELTA_EDIT_PART_TM))
            return selectPart(p, PROP_DELTA_EDIT_PART_TM, true);
        if (p.hasProperty(PROP_DELTA_EDIT_METAPART))
            return select(&m_model.metapart().packetList(), 0, p);
        if (p.hasProperty(PROP_DELTA_EDIT_WRAPPER))
            return select(&m_model.wrapperPackets(), 0, p);
        if (p.hasProperty(PROP_DELTA_EDIT_HEADER))
            return select(&m_model.headerPackets(), 0, p);
        if (p.hasProperty(PROP_DELTA_ADD_PART))
            return addPart(p);
        if (p.hasProperty(PROP_DELTA_DELETE_PART))
            return deletePart(p);
        if (m_list == nullptr)
            return;
        if (p.hasProperty(PROP_DELTA_MOVE))
            return move(p);
        if (p.hasProperty(PROP_DELTA_DELETE))
            return erase(p);
        if (p.hasProperty(PROP_DELTA_PROPSET))
            p.checkStatus(p.getUInt32(PROP_DELTA_PROPSET, m_pending_set), PROP_DELTA_PROPSET);
        else if (p.hasProperty(PROP_DELTA_PROPDEL))
            p.checkStatus(p.getUInt32(PROP_DELTA_PROPDEL, m_pending_removal), PROP_DELTA_PROPDEL);
    }

    void contentStep(const Core_packet& p)
    {
        m_model.recordChange(p, m_part_id, m_marker_before, m_changes, m_pending_set == 0 && m_pending_removal == 0);
        if (m_pending_set == 0 && m_pending_removal == 0) {
            bool is_marker = false;
            const std::uint32_t marker = markerOf(p, is_marker);
            if (is_marker) {
                m_marker_before = marker;
                m_model.recordChange(p, m_part_id, m_marker_before, m_changes);
            }
            noteViewCount(p);
            m_list->insertBefore(m_position, p);
            section().pushBack(control(PROP_DELTA_DELETE, 1));
            return;
        }
        // A change at the end of the list has no target: an error, so the
        // whole delta is refused.
        if (m_position == m_list->endNode())
            p.checkStatus(kPacketNullPointer, 0);
        changeTarget(p, m_position->m_packet);
    }

    void changeTarget(const Core_packet& p, Core_packet& target)
    {
        bool is_marker = false;
        const std::uint32_t target_marker = markerOf(target, is_marker);
        if (p.type() == PACKET_MARKER_POINT)
            m_model.recordChange(p, m_part_id, target_marker, m_changes);
        // The change goes to a copy, so a packet error leaves the target whole.
        Core_packet changed = target;
        Core_packet old_values(target.type());
        Core_packet new_properties(target.type());
        bool any_old = false;
        bool any_new = false;
        std::vector<const Core_relation_info*> rows;
        p.checkStatus(p.listPropertyRows(kListPresentRows, rows), 0);
        for (const Core_relation_info* row : rows) {
            const std::int32_t id = row->m_property_id;
            if (target.hasProperty(id)) {
                copyStored(old_values, id, target);
                any_old = true;
            } else if (m_pending_set != 0) {
                copyStored(new_properties, id, p);
                any_new = true;
            }
            if (m_pending_set != 0)
                copyStored(changed, id, p);
            else
                changed.checkStatus(changed.removeProperty(id), id);
        }
        if (m_pending_set == 0)
            changed = compacted(changed);
        if (m_changes_here.empty())
            m_unchanged = target;
        // The change set reads a packet's type: a change carried by a packet
        // of another type is reported as the target, before and after.
        if (p.type() != target.type()) {
            const std::uint32_t marker = is_marker ? target_marker : m_marker_before;
            m_model.recordChange(target, m_part_id, marker, m_changes);
            m_model.recordChange(changed, m_part_id, marker, m_changes);
        }
        // A removal of the objnum itself: the packet is numbered again, as
        // every inserted packet without one is.
        if (m_pending_set == 0 && changed.canHaveProperty(PROP_SCORE_OBJNUM) &&
            !changed.hasProperty(PROP_SCORE_OBJNUM) && target.hasProperty(PROP_SCORE_OBJNUM))
            m_changes.m_objnum_measures.insert({m_part_id, is_marker ? target_marker : m_marker_before});
        target = std::move(changed);
        Core_packet_list undo;
        if (any_old) {
            undo.pushBack(control(PROP_DELTA_PROPSET, 1));
            undo.pushBack(old_values);
        }
        if (any_new) {
            undo.pushBack(control(PROP_DELTA_PROPDEL, 1));
            undo.pushBack(new_properties);
        }
        m_changes_here.push_back(std::move(undo));
        if (m_pending_set != 0)
            --m_pending_set;
        if (m_pending_removal != 0)
            --m_pending_removal;
    }

    Score_model& m_model;
    Score_change_set& m_changes;
    std::vector<Core_packet_list>& m_sections;
    Core_packet_list* m_list = nullptr;
    Core_packet_node* m_position = nullptr;
    std::uint32_t m_part_id = 0;
    std::uint32_t m_marker_before = 0;
    std::uint32_t m_marker_at = 0;
    std::uint32_t m_pending_set = 0;
    std::uint32_t m_pending_removal = 0;
    // Inverse steps of the changes to the packet at the position, and that
    // packet as it was before them.
    std::vector<Core_packet_list> m_changes_here;
    Core_packet m_unchanged;
};

// Newest section first.
void joinSections(std::vector<Core_packet_list>& sections, Core_packet_list& out)
{
    for (auto it = sections.rbegin(); it != sections.rend(); ++it)
        out.appendList(*it);
}

}  // namespace

void Score_model::applyDelta(const Core_packet_list& delta, Core_packet_list& inverse, bool build_inverse)
{
    bumpDocumentRevision();
    Score_change_set changes;
    // The first section collects steps made before any selection (none
    // produce inverse steps, so it stays empty).
    std::vector<Core_packet_list> sections(1);
    Delta_applier applier(*this, changes, sections);
    try {
        applier.apply(delta);
    } catch (...) {
        applier.flushChanges();
        // All or nothing: undo the steps applied so far with their inverse.
        Core_packet_list rollback;
        joinSections(sections, rollback);
        std::vector<Core_packet_list> unused(1);
        try {
            Delta_applier(*this, changes, unused).apply(rollback);
        } catch (const std::exception& error) {
            logMessage(1, u"Delta rollback failed: %S", error.what());
        }
        refreshAfterDelta(changes);
        throw;
    }
    if (build_inverse)
        joinSections(sections, inverse);
    refreshAfterDelta(changes);
    writeRecoveryDelta(delta);
    ++m_next_delta_file_number;
}
