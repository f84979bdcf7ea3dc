/*
 * Edits a working copy of a score's part list and writes it back only when OK reaches
 * applyChanges. onInitDialog fills m_parts with one record per part and m_part_order with their
 * ids. fillPartList turns these into rows, and readPartList turns the rows back into m_part_order
 * and m_hidden_parts. Adding, editing and removing change only the records and the id lists, then
 * refill the list and read it back. applyChanges later picks each record's fate from the removed,
 * added, edited and existing id lists. A part id, stored as each row's data, links rows, records
 * and lists.
 */
#include "ui-win32/dialogs/qelscoresetupdlg.h"

#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "ui-win32/dialogs/qelptsetupdlg.h"
#include "ui/setup/ui_layout_styles.h"
#include "ui/setup/ui_part_setup_deltas.h"
#include "util/util_localization.h"

#include <algorithm>

namespace {

ustring trScoreSetup(ustring_view text)
{
    return translate(text, "ui-win32/dialogs/qelscoresetupdlg");
}

bool holdsId(const std::vector<std::int32_t>& ids, std::int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void dropId(std::vector<std::int32_t>& ids, std::int32_t id)
{
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

}  // namespace

QelScoreSetupDlg::QelScoreSetupDlg(Score_model& document, std::size_t layout_index)
    : QelDialogImpl(kScoreSetupTemplate), m_document(document), m_layout(layout_index)
{}

List_control* QelScoreSetupDlg::list() const
{
    return controlAs<List_control>(kScoreSetupList);
}

bool QelScoreSetupDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    // The name column takes what the "Show" column's 50 and a margin of 4 leave: a list 300 wide
    // gives 246, and one narrower than 54 gives 0 instead of a negative width.
    if (List_control* rows = list())
        rows->setColumns(
            {{trScoreSetup(u"Show"), 50}, {trScoreSetup(u"Part Name"), std::max(0, rows->frame().width - 50 - 4)}});
    m_part_order.clear();
    m_hidden_parts.clear();
    // Without a layout packet both lists stay empty, so the loop below puts the parts in document
    // order with none hidden.
    if (const Core_packet* layout = m_document.layoutControlPacket(m_layout)) {
        std::vector<std::uint32_t> order, hidden;
        layout->getUInt32Vector(PROP_PART_ORDER, order);
        layout->getUInt32Vector(PROP_PART_HIDDEN, hidden);
        m_part_order.assign(order.begin(), order.end());
        m_hidden_parts.assign(hidden.begin(), hidden.end());
    }
    m_parts.clear();
    m_existing_parts.clear();
    for (std::size_t i = 0; i < m_document.partCount(); ++i) {
        const Score_part& part = *m_document.partAt(i);
        UI_part_setup record;
        record.readFromPart(m_document, part);
        record.setPartId(part.partId());
        m_parts.push_back(record);
        const std::int32_t id = std::int32_t(part.partId());
        m_existing_parts.push_back(id);
        // A part the layout's order does not name goes to the end, so that it still gets a row.
        // With a stored order of 3, 1 and parts 1, 2, 3 the result is 3, 1, 2.
        if (!holdsId(m_part_order, id))
            m_part_order.push_back(id);
    }
    fillPartList();
    updateButtons();
    centerOver(parentWindow());
    setFocus(list());
    return false;
}

// The pointer leads into m_parts and is good only until that vector grows, as it does in addPart.
// Null when no record has the id.
UI_part_setup* QelScoreSetupDlg::recordOf(std::int32_t part_id)
{
    for (UI_part_setup& record : m_parts)
        if (std::int32_t(record.partNumber()) == part_id)
            return &record;
    return nullptr;
}

// Rebuilds the rows from m_part_order, skipping removed ids and ids without a record. A stored
// order may still name a part the score no longer has; such an id gets no row, and the next
// readPartList drops it.
void QelScoreSetupDlg::fillPartList()
{
    List_control* rows = list();
    if (rows == nullptr)
        return;
    // While this is set, onNotify does not call readPartList. A change reported halfway through
    // would otherwise rebuild m_part_order from a partly filled list, while the loop below is
    // still walking that same vector.
    m_filling = true;
    rows->clear();
    for (std::int32_t id : m_part_order) {
        if (holdsId(m_removed_parts, id))
            continue;
        const UI_part_setup* record = recordOf(id);
        if (record == nullptr)
            continue;
        List_item row;
        row.data = id;
        row.sub_texts = {record->partName()};
        row.checked = !holdsId(m_hidden_parts, id);
        rows->insertItem(-1, row);
    }
    m_filling = false;
}

// Makes the rows the source: their order becomes the part order, and each unchecked row a hidden
// part. Without a list control both vectors keep what they had.
void QelScoreSetupDlg::readPartList()
{
    List_control* rows = list();
    if (rows == nullptr)
        return;
    m_part_order.clear();
    m_hidden_parts.clear();
    for (std::int32_t i = 0; i < rows->count(); ++i) {
        const List_item& row = *rows->item(i);
        m_part_order.push_back(std::int32_t(row.data));
        if (!row.checked)
            m_hidden_parts.push_back(std::int32_t(row.data));
    }
}

// OK needs at least one row, so the dialog cannot be confirmed with every part removed. Remove
// works on several rows, Edit on exactly one.
void QelScoreSetupDlg::updateButtons()
{
    List_control* rows = list();
    const std::size_t selected = rows != nullptr ? rows->selectedRows().size() : 0;
    if (Dialog_control* ok = control(kIdOk))
        ok->setEnabled(rows != nullptr && rows->count() > 0);
    if (Dialog_control* remove = control(kScoreSetupRemove))
        remove->setEnabled(selected >= 1);
    if (Dialog_control* edit = control(kScoreSetupEdit))
        edit->setEnabled(selected == 1);
    if (Dialog_control* add = control(kScoreSetupAdd))
        add->setEnabled(true);
}

// The record changes only when the run is confirmed. A runner set in m_run_part_setup replaces the
// dialog altogether.
bool QelScoreSetupDlg::runPartSetup(UI_part_setup& record)
{
    if (m_run_part_setup)
        return m_run_part_setup(record);
    QelPtsetupDlg dialog(record);
    if (dialog.runModalOverActive() != kIdOk)
        return false;
    record = dialog.record();
    return true;
}

// An id without a row leaves the selection as it is; the buttons are brought up to date either
// way.
void QelScoreSetupDlg::selectOnly(std::int32_t part_id)
{
    List_control* rows = list();
    if (rows == nullptr)
        return;
    for (std::int32_t i = 0; i < rows->count(); ++i) {
        if (rows->item(i)->data == part_id) {
            rows->setSelection(i);
            rows->ensureVisible(i);
        }
    }
    updateButtons();
}

void QelScoreSetupDlg::addPart()
{
    UI_part_setup record = newPartSetupRecord(m_document);
    resetPartSetupTab();
    // The part joins the lists only after the run is confirmed, so cancelling leaves no trace of
    // it.
    UI_part_setup copy = record;
    if (runPartSetup(copy)) {
        const std::int32_t id = std::int32_t(copy.partNumber());
        m_parts.push_back(copy);
        m_part_order.push_back(id);
        m_added_parts.push_back(id);
        // The order matters: the rows must exist before readPartList can take the order from them,
        // and before selectOnly can find the new one.
        fillPartList();
        readPartList();
        selectOnly(id);
    }
    setFocus(list());
}

void QelScoreSetupDlg::editPart(std::int32_t part_id)
{
    // A part already in the score that counts as silent is not opened for editing. One added in
    // this dialog skips the test, since the document does not hold it yet.
    if (holdsId(m_existing_parts, part_id) && partIsSilent(m_document, std::uint32_t(part_id)))
        return;
    UI_part_setup* record = recordOf(part_id);
    if (record == nullptr)
        return;
    // The run works on a copy, so a cancelled edit leaves the stored record as it was.
    UI_part_setup copy = *record;
    if (runPartSetup(copy)) {
        *recordOf(part_id) = copy;
        if (!holdsId(m_edited_parts, part_id))
            m_edited_parts.push_back(part_id);
        fillPartList();
        readPartList();
        selectOnly(part_id);
    }
    setFocus(list());
}

// An added part is simply forgotten: its record stays in m_parts, but with its id in none of the
// lists applyChanges looks at, nothing is written for it. A part from the score goes into
// m_removed_parts, to be deleted on OK.
void QelScoreSetupDlg::removeSelectedParts()
{
    List_control* rows = list();
    if (rows == nullptr)
        return;
    // The rows stay untouched until fillPartList below, so the selected row numbers remain valid
    // throughout the loop.
    for (std::int32_t row : rows->selectedRows()) {
        const std::int32_t id = std::int32_t(rows->item(row)->data);
        dropId(m_part_order, id);
        dropId(m_hidden_parts, id);
        if (holdsId(m_added_parts, id))
            dropId(m_added_parts, id);
        else if (!holdsId(m_removed_parts, id))
            m_removed_parts.push_back(id);
    }
    fillPartList();
    readPartList();
    updateButtons();
}

// Moves the selected rows, as a block in their present order, to the row under the pointer.
// Nothing happens off the rows or over a selected row. Only the list control changes here;
// m_part_order follows through readPartList.
void QelScoreSetupDlg::dragRowsTo(int x, int y)
{
    List_control* rows = list();
    if (rows == nullptr)
        return;
    const std::int32_t target = rows->hitTest(x, y);
    if (target < 0 || rows->isSelected(target))
        return;
    const std::vector<std::int32_t> selected = rows->selectedRows();
    if (selected.empty())
        return;
    // A block coming from below lands before the target, one from above lands after it. In A B C
    // D, dragging D onto B gives A D B C, and dragging A onto C gives B C A D.
    const bool before = selected.front() > target;
    // The target is remembered by part id because removing rows above it shifts its row number.
    const std::intptr_t target_id = rows->item(target)->data;
    std::vector<List_item> moved;
    // Going from the last selected row to the first keeps the remaining row numbers valid,
    // provided they are ascending. Each row is copied before its removal, and inserting at the
    // front restores the original order.
    for (auto i = selected.rbegin(); i != selected.rend(); ++i) {
        moved.insert(moved.begin(), *rows->item(*i));
        rows->removeItem(*i);
    }
    std::int32_t at = 0;
    for (std::int32_t i = 0; i < rows->count(); ++i)
        if (rows->item(i)->data == target_id)
            at = before ? i : i + 1;
    for (List_item& row : moved) {
        // The rows stay selected so that the next move of the same drag finds them again.
        row.selected = true;
        const std::int32_t placed = rows->insertItem(at++, row);
        rows->ensureVisible(placed);
    }
}

// Writes the working copy to the score as a series of deltas, each applied before the next is
// built. Returns false, without calling m_after_change, when no delta had any content.
bool QelScoreSetupDlg::applyChanges()
{
    bool first = true;
    std::uint32_t trigger = 0;
    const auto apply = [&](const Core_packet_list& delta) {
        if (delta.count() == 0)
            return;
        Core_packet_list inverse;
        m_document.applyDelta(delta, inverse, true);
        // The first inverse opens the undo step and later ones are merged into it. Two edited
        // parts and a new order make three deltas: one pushUndo, two mergeUndo.
        if (first)
            m_document.pushUndo(inverse);
        else
            m_document.mergeUndo(inverse);
        first = false;
    };
    for (UI_part_setup& record : m_parts) {
        const std::int32_t id = std::int32_t(record.partNumber());
        Core_packet_list delta;
        // The order of the cases decides for ids in several lists. A part edited and then removed
        // is only deleted; one added and then edited is written once, as an added part, with its
        // latest record.
        if (holdsId(m_removed_parts, id)) {
            if (!holdsId(m_existing_parts, id))
                continue;
            record.markForDeletion();
            applyToPart(record, m_document, delta, std::uint32_t(id));
        } else if (holdsId(m_added_parts, id)) {
            record.readInstrument(m_document);
            applyToPart(record, m_document, delta, std::uint32_t(id));
            // Zero means no new trigger part. If several added parts are trigger instruments, the
            // last one in m_parts wins.
            if (record.isTriggerInstrument())
                trigger = std::uint32_t(id);
        } else if (holdsId(m_edited_parts, id) && holdsId(m_existing_parts, id)) {
            record.readInstrument(m_document);
            applyToPart(record, m_document, delta, 0);
        }
        apply(delta);
    }
    // The layout packet is fetched after the part deltas, so the wanted version starts from what
    // they left in the document.
    if (const Core_packet* layout = m_document.layoutControlPacket(m_layout)) {
        Core_packet wanted = *layout;
        wanted.setUInt32Vector(PROP_PART_ORDER, std::vector<std::uint32_t>(m_part_order.begin(), m_part_order.end()));
        // No hidden parts is stored as a missing property, not as an empty vector.
        if (m_hidden_parts.empty())
            wanted.removeProperty(PROP_PART_HIDDEN);
        else
            wanted.setUInt32Vector(PROP_PART_HIDDEN,
                                   std::vector<std::uint32_t>(m_hidden_parts.begin(), m_hidden_parts.end()));
        if (trigger != 0)
            wanted.setUInt32(PROP_TRIGGER_PART, trigger);
        Core_packet_list delta;
        if (updateLayoutControl(m_document, m_layout, wanted, delta))
            apply(delta);
    }
    if (first)
        return false;
    if (m_after_change)
        m_after_change();
    return true;
}

void QelScoreSetupDlg::onCommand(std::int32_t id, std::int32_t)
{
    List_control* rows = list();
    switch (id) {
    case kScoreSetupAdd:
        addPart();
        break;
    case kScoreSetupRemove:
        removeSelectedParts();
        break;
    case kScoreSetupEdit:
        if (rows != nullptr && rows->selectedRows().size() == 1)
            editPart(std::int32_t(rows->item(rows->selectedRows().front())->data));
        break;
    case kIdOk:
        // The result is not looked at: the dialog closes with OK even when there was nothing to
        // write.
        applyChanges();
        endDialog(kIdOk);
        break;
    case kIdCancel:
        endDialog(kIdCancel);
        break;
    default:
        break;
    }
}

std::intptr_t QelScoreSetupDlg::onNotify(std::int32_t id, std::int32_t code)
{
    if (id != kScoreSetupList)
        return 0;
    List_control* rows = list();
    switch (code) {
    case kListViewBeginDrag:
        m_dragging = true;
        break;
    case kListViewDragMove:
        // A move counts only between a begin and an end notification.
        if (m_dragging && rows != nullptr)
            dragRowsTo(rows->dragPoint().x, rows->dragPoint().y);
        break;
    case kListViewDragEnd:
        m_dragging = false;
        break;
    case kNotifyDoubleClick:
        if (rows != nullptr && rows->selection() >= 0)
            editPart(std::int32_t(rows->item(rows->selection())->data));
        break;
    case kListViewItemChanged:
        // The user's own changes to the rows, such as a "Show" box, come back into the order and
        // hidden lists here. The buttons are updated even during a fill.
        if (!m_filling)
            readPartList();
        updateButtons();
        break;
    default:
        break;
    }
    return 0;
}
