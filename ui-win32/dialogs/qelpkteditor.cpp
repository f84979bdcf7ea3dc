/*
 * Shows the packets of one list of a score document, with the properties of the selected packet,
 * and lets the user edit both. The chooser's entry holds a code from which the current list is
 * looked up afresh in the model. An edit is built as a delta that starts with a packet naming that
 * list, then goes through writeChange, which applies it, stores the undo and tells the windows.
 * After an edit the affected rows are refreshed from the model, as packet pointers taken earlier
 * may no longer hold.
 */
#include "ui-win32/dialogs/qelpkteditor.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "platform/window/window.h"
#include "score/document/score_part.h"
#include "score/model/score_model.h"
#include "score_tools/score_packet_text.h"
#include "text/format.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/dialog_style.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/dialogs/packet_clipboard.h"
#include "ui-win32/dialogs/property_list_ctrl.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "util/app_messages.h"

#include <algorithm>

namespace win = platform::window;

namespace {

// The label column and the property list's style.
constexpr int kLabelWidth = 120;
// A chooser code packs two values into 32 bits: the kind of list in the top 8 and the part id in
// the low 24.
constexpr std::uint32_t kChooserKindShift = 24;
constexpr std::uint32_t kChooserPartMask = 0xFFFFFF;
// Added to a packet type to make its menu command, so type 5 is command 1005 and a result of 0 can
// mean that nothing was chosen.
constexpr std::int32_t kTypeMenuBase = 1000;

// The mask keeps a part id from spilling into the kind bits. Part 5 of kind k gives (k << 24) | 5,
// and shifting and masking the code give k and 5 back.
std::uint32_t chooserCode(std::uint32_t kind, std::uint32_t partId)
{
    return (kind << kChooserKindShift) | (partId & kChooserPartMask);
}

// Builds one instruction of a delta: a control packet that carries a single property, such as the
// position to move to.
Core_packet controlPacket(std::int32_t property, std::uint32_t value)
{
    Core_packet packet(PACKET_DELTA_CONTROL);
    packet.setUInt32(property, value);
    return packet;
}

// Digits and the minus sign are ASCII, so widening char by char gives correct text.
ustring decimal(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    return ustring(digits.begin(), digits.end());
}

}  // namespace

QelPktEditor::QelPktEditor() : QelDialogImpl<QelPktEditor>(kPktEditorTemplate) {}

QelPktEditor::~QelPktEditor() = default;

bool QelPktEditor::createHidden(win::Display& display)
{
    return create(display, nullptr, false);
}

void QelPktEditor::showNormal()
{
    if (window() != nullptr) {
        window()->show();
        window()->raise();
    }
}

bool QelPktEditor::isShown() const
{
    return window() != nullptr && window()->visible();
}

Combo_control* QelPktEditor::chooser() const
{
    return controlAs<Combo_control>(kPktEditorChooser);
}

List_control* QelPktEditor::packetList() const
{
    return controlAs<List_control>(kPktEditorPackets);
}

CPropertyListCtrl* QelPktEditor::propertyList() const
{
    return controlAs<CPropertyListCtrl>(kPktEditorProperties);
}

// Rows grow downwards with the window, while the two buttons under them just move; the property
// list takes up the extra width as well.
bool QelPktEditor::onInitDialog()
{
    if (CPropertyListCtrl* properties = propertyList()) {
        properties->setSplit(kLabelWidth, true);
        properties->setStyle(kPropertyKeepSelection);
    }
    enableSizeGrip({{kPktEditorAdd, kFollowMoveY},
                    {kPktEditorDelete, kFollowMoveY},
                    {kPktEditorPackets, kFollowGrowY},
                    {kPktEditorProperties, kFollowGrowX | kFollowGrowY}});
    if (window() != nullptr)
        window()->setMinimizable(false);
    return true;
}

// ---- binding and filling

void QelPktEditor::setDocument(QelPktEditorDocument* document)
{
    if (document == m_document)
        return;
    // Stored before rebuild, which reads it. With a null document the lists are emptied here
    // instead.
    m_document = document;
    if (document != nullptr) {
        rebuild();
        return;
    }
    closePropertyEditor();
    clearPropertyList();
    if (packetList())
        packetList()->clear();
    if (chooser())
        chooser()->clear();
}

// The codes the chooser should hold, in display order: three fixed ones, then each part, followed
// by its timeline list if that has packets. With no document the result is empty. rebuild and
// chooserNeedsRebuild both rely on it, so the two agree on what belongs in the list.
std::vector<std::uint32_t> QelPktEditor::chooserCodes() const
{
    std::vector<std::uint32_t> codes;
    if (m_document == nullptr)
        return codes;
    codes = {chooserCode(kChooserWrapper, 0), chooserCode(kChooserHeader, 0), chooserCode(kChooserMetapart, 0)};
    for (const Score_part& part : m_document->model().partsVector()) {
        codes.push_back(chooserCode(kChooserPart, part.partId()));
        if (!part.timelineList().empty())
            codes.push_back(chooserCode(kChooserPartTm, part.partId()));
    }
    return codes;
}

void QelPktEditor::rebuild()
{
    // The property editor and rows belong to a packet of the old list, so they go before the lists
    // are refilled.
    closePropertyEditor();
    clearPropertyList();
    Combo_control* choices = chooser();
    if (choices == nullptr)
        return;
    packetList()->clear();
    choices->clear();
    if (m_document == nullptr)
        return;
    for (std::uint32_t code : chooserCodes()) {
        const std::uint32_t kind = code >> kChooserKindShift;
        const std::uint32_t part = code & kChooserPartMask;
        ustring text;
        if (kind == kChooserWrapper)
            text = u"Wrapper";
        else if (kind == kChooserHeader)
            text = u"Header";
        else if (kind == kChooserMetapart)
            text = u"Metapart";
        else if (kind == kChooserPart)
            text = u"Part " + decimal(part);
        else
            text = u"Part " + decimal(part) + u" (tm)";
        choices->addItem(text, std::intptr_t(code));
    }
    // Row 1 is the header, since chooserCodes puts it second. The selection must be set before
    // fillPacketList, which finds its list through it.
    choices->setSelection(1);
    fillPacketList();
}

// Compares the number of entries, not their codes: a part added, or a timeline list that got its
// first packet, changes the count.
bool QelPktEditor::chooserNeedsRebuild() const
{
    return m_document != nullptr && chooser() != nullptr && std::size_t(chooser()->count()) != chooserCodes().size();
}

std::uint32_t QelPktEditor::currentCode() const
{
    return chooser() != nullptr ? std::uint32_t(chooser()->selectedData(0)) : 0;
}

// Finds the chosen list in the model on each call instead of keeping a pointer. The model owns the
// result. Null means no document, no selection, or a part that has since gone from the model, and
// callers must check for it.
Core_packet_list* QelPktEditor::currentList() const
{
    if (m_document == nullptr || chooser() == nullptr || chooser()->selection() < 0)
        return nullptr;
    Score_model& model = m_document->model();
    const std::uint32_t code = currentCode();
    const std::uint32_t partId = code & kChooserPartMask;
    switch (code >> kChooserKindShift) {
    case kChooserWrapper:
        return &model.wrapperPackets();
    case kChooserHeader:
        return &model.headerPackets();
    case kChooserMetapart:
        return &model.metapart().packetList();
    case kChooserPart:
        if (Score_part* part = model.findPart(std::int32_t(partId)))
            return &part->packetList();
        return nullptr;
    case kChooserPartTm:
        if (Score_part* part = model.findPart(std::int32_t(partId)))
            return &part->timelineList();
        return nullptr;
    default:
        return nullptr;
    }
}

void QelPktEditor::fillPacketList()
{
    List_control* lines = packetList();
    if (lines == nullptr)
        return;
    lines->clear();
    const Core_packet_list* list = currentList();
    if (list == nullptr)
        return;
    // Row number and position in the list are the same, which the edit actions rely on when they
    // use a selected row as a packet index.
    std::size_t i = 0;
    for (const Core_packet_node* node = list->firstNode(); node != list->endNode(); node = node->m_next, ++i) {
        ustring text;
        // Full descriptions are made for the first kPacketSummaryLines packets; later rows show
        // the type name alone, which keeps a long list quick to fill. A type with no info gets an
        // empty row.
        if (i < kPacketSummaryLines) {
            text = describePacket(node->m_packet);
        } else if (const Core_packet_type_info* type = packetTypeInfo(node->m_packet.type())) {
            text = type->m_name;
        }
        lines->addItem(text, std::intptr_t(i));
    }
}

void QelPktEditor::clearPropertyList()
{
    if (CPropertyListCtrl* properties = propertyList())
        properties->clearRows();
}

// Builds one row for each property that is known and has a relation to the packet's type, whether
// or not the packet has it. The row kind follows the data type, and the property id is kept as the
// row's user data, from which propertyOfRow reads it back.
void QelPktEditor::fillPropertyList(const Core_packet& packet)
{
    CPropertyListCtrl* properties = propertyList();
    if (properties == nullptr)
        return;
    properties->closeEditor();
    properties->clearRows();
    std::vector<std::int32_t> ids;
    packet.listPropertyIds(kListAllRows, ids);
    for (std::int32_t id : ids) {
        const Core_property_info* info = propertyInfo(id);
        const Core_relation_info* relation = packetRelationRow(packet.type(), id);
        if (info == nullptr || relation == nullptr)
            continue;
        const bool has = packet.hasProperty(id);
        std::unique_ptr<IProperty> row;
        switch (info->m_data_type) {
        case kDataTypeBool: {
            bool value = false;
            // Option 0 is the blank one for a property that cannot be read, so true is 1 and false
            // is 2.
            const std::int32_t selected = packet.getBool(id, value) == kPacketOk ? (value ? 1 : 2) : 0;
            row = makeListRow(info->m_name, {u"", u"True", u"False"}, selected, id);
            break;
        }
        case kDataTypeEnum: {
            std::vector<ustring> options{u""};
            // Codes count up from 1 until one has no text, and the blank option takes index 0, so
            // an option's index equals its code.
            for (std::uint16_t code = 1;; ++code) {
                const char16_t* text = enumValueText(id, code);
                if (text == nullptr)
                    break;
                options.emplace_back(text);
            }
            std::uint16_t stored = 0;
            std::int32_t selected = 0;
            // A stored code past the known options leaves the blank one selected, so the index
            // stays in range.
            if (has && packet.getRaw(id, &stored) == kPacketOk && stored < options.size())
                selected = stored;
            row = makeListRow(info->m_name, options, selected, id);
            break;
        }
        case kDataTypeInt8:
        case kDataTypeInt16:
        case kDataTypeInt32:
        case kDataTypeUInt8:
        case kDataTypeUInt16:
            // A number row needs a value, so an absent integer falls through to a text row, which
            // can be empty.
            if (has) {
                std::int32_t value = 0;
                packet.getInt(id, value);
                row = makeValueRow(info->m_name, Property_value::ofInt(value), id);
                break;
            }
            [[fallthrough]];
        default: {
            ustring text;
            packet.valueToText(id, text, info->m_data_type == kDataTypeString ? 0 : kTextCountLongLists);
            row = makeTextRow(info->m_name, text, id);
            break;
        }
        }
        // Bold marks a property the packet really has, as against one it could have.
        row->setBold(has);
        if (!relation->m_editable_flag)
            row->setEnabled(0);
        properties->addRow(std::move(row));
    }
}

void QelPktEditor::refreshPackets()
{
    List_control* lines = packetList();
    if (lines == nullptr)
        return;
    // Selection and scroll position are read before the refill clears the rows. Of several
    // selected rows just the first is selected again, and none if the list became too short for
    // it.
    const std::vector<std::int32_t> selected = lines->selectedRows();
    const std::int32_t first = selected.empty() ? -1 : selected.front();
    const std::int32_t top = lines->topIndex();
    fillPacketList();
    lines->setTopIndex(top);
    if (first >= 0 && first < lines->count())
        lines->setSelection(first);
    closePropertyEditor();
    clearPropertyList();
    std::int32_t index = -1;
    if (const Core_packet* packet = singlePacket(index))
        fillPropertyList(*packet);
}

// Selects the entry with this code and leaves the selection as it was when there is none. The
// packet list is not refilled here; callers do that next.
void QelPktEditor::selectCode(std::uint32_t code)
{
    Combo_control* choices = chooser();
    for (std::int32_t i = 0; choices != nullptr && i < choices->count(); ++i)
        if (std::uint32_t(choices->item(i)->data) == code) {
            choices->setSelection(i);
            return;
        }
}

// Selects a packet row and shows its properties. A negative top leaves the scroll position alone,
// and a line of -1, as after deleting the last packet, ends with an empty property list because
// singlePacket then finds nothing.
void QelPktEditor::selectLine(std::int32_t line, std::int32_t top)
{
    List_control* lines = packetList();
    if (lines == nullptr)
        return;
    if (top >= 0)
        lines->setTopIndex(top);
    lines->setSelection(line);
    closePropertyEditor();
    clearPropertyList();
    std::int32_t index = -1;
    if (const Core_packet* packet = singlePacket(index))
        fillPropertyList(*packet);
}

void QelPktEditor::showHeaderPacket(std::int32_t index)
{
    selectCode(chooserCode(kChooserHeader, 0));
    fillPacketList();
    selectLine(index, index);
}

void QelPktEditor::showPartPacket(std::int32_t partId, std::int32_t index, bool tmList)
{
    const std::uint32_t code = partId == 0 ? chooserCode(kChooserMetapart, 0)
                                           : chooserCode(tmList ? kChooserPartTm : kChooserPart, std::uint32_t(partId));
    Combo_control* choices = chooser();
    bool found = false;
    // selectCode would silently keep another entry selected, and the index would then point into
    // the wrong list, so a missing code ends the call before anything changes. Part id 0 stands
    // for the metapart.
    for (std::int32_t i = 0; choices != nullptr && i < choices->count(); ++i)
        found = found || std::uint32_t(choices->item(i)->data) == code;
    if (!found)
        return;
    selectCode(code);
    fillPacketList();
    selectLine(index, index);
}

void QelPktEditor::closePropertyEditor()
{
    if (CPropertyListCtrl* properties = propertyList())
        properties->closeEditor();
}

void QelPktEditor::hideEditor()
{
    closePropertyEditor();
    if (window() == nullptr)
        return;
    // The placement is handed over while the window is still showing. Hiding keeps the dialog
    // alive, so showNormal can bring it back.
    if (m_save_placement)
        m_save_placement(*window());
    window()->hide();
    if (m_document != nullptr) {
        const std::int32_t id = m_document->model().documentId();
        // A callback, when set, takes the place of the post to the windows; writeChange follows
        // the same pattern.
        if (m_post_to_all)
            m_post_to_all(kMsgDocumentToFront, id);
        else
            postMessageToAllWindows(kMsgDocumentToFront, std::uint64_t(id), 0);
    }
}

// Lets Escape hide the editor while the chooser has the focus; the two lists report their own
// Escape through onNotify. The null test matters because a missing focus and a missing chooser
// would otherwise compare equal.
bool QelPktEditor::preTranslate(const win::KeyEvent& event)
{
    if (event.down && event.keysym == win::kKeyEscape && focusedControl() != nullptr && focusedControl() == chooser()) {
        hideEditor();
        return true;
    }
    return false;
}

// ---- selection helpers

std::vector<std::int32_t> QelPktEditor::selectedPackets() const
{
    return packetList() != nullptr ? packetList()->selectedRows() : std::vector<std::int32_t>{};
}

// Gives the packet when exactly one row is selected and it lies within the current list; otherwise
// null, with index at -1. The pointer refers into the model's list, so it should be fetched again
// after writeChange.
const Core_packet* QelPktEditor::singlePacket(std::int32_t& index) const
{
    index = -1;
    const Core_packet_list* list = currentList();
    const std::vector<std::int32_t> selected = selectedPackets();
    if (list == nullptr || selected.size() != 1 || std::size_t(selected.front()) >= list->count())
        return nullptr;
    index = selected.front();
    return &list->packetAt(std::size_t(index));
}

// The id comes from the user data set in fillPropertyList. 0 means no such row, and callers pass
// the result through propertyInfo before they use it.
std::int32_t QelPktEditor::propertyOfRow(std::int32_t row) const
{
    const CPropertyListCtrl* properties = propertyList();
    const IProperty* r = properties != nullptr ? properties->row(row) : nullptr;
    return r != nullptr ? std::int32_t(r->userData()) : 0;
}

std::int32_t QelPktEditor::propertyOfCurrentRow() const
{
    const CPropertyListCtrl* properties = propertyList();
    return properties != nullptr ? propertyOfRow(properties->selection()) : 0;
}

void QelPktEditor::notice(const ustring& text)
{
    if (m_show_notice)
        m_show_notice(text);
    else
        showMessage(text);
}

Packet_clipboard& QelPktEditor::clipboard()
{
    // A clipboard given from outside comes first; the editor's own is made at first use and then
    // kept.
    if (m_clipboard != nullptr)
        return *m_clipboard;
    if (!m_own_clipboard && display() != nullptr)
        m_own_clipboard = std::make_unique<Selection_packet_clipboard>(*display());
    return *m_own_clipboard;
}

// ---- writing changes

bool QelPktEditor::startDelta(Core_packet_list& delta) const
{
    // Puts the first packet into a delta, the one that names the list the rest applies to. False
    // means no current list, and nothing has been added; callers then give up. Success also shows
    // that m_document is set, which writeChange depends on.
    if (currentList() == nullptr)
        return false;
    const std::uint32_t code = currentCode();
    Core_packet selector(PACKET_DELTA_CONTROL);
    switch (code >> kChooserKindShift) {
    case kChooserWrapper:
        selector.setBool(PROP_DELTA_EDIT_WRAPPER, true);
        break;
    case kChooserHeader:
        selector.setBool(PROP_DELTA_EDIT_HEADER, true);
        break;
    case kChooserMetapart:
        selector.setBool(PROP_DELTA_EDIT_METAPART, true);
        break;
    case kChooserPart:
        selector.setUInt32(PROP_DELTA_EDIT_PART, code & kChooserPartMask);
        break;
    default:
        selector.setUInt32(PROP_DELTA_EDIT_PART_TM, code & kChooserPartMask);
        break;
    }
    delta.pushBack(selector);
    return true;
}

// The common end of each edit. Applying the delta also yields its inverse, which goes on the undo
// stack; the document then notes the change before the title and views are told to refresh. The
// editor's own rows are not updated here, so callers do that afterwards.
void QelPktEditor::writeChange(const Core_packet_list& delta)
{
    Score_model& model = m_document->model();
    Core_packet_list inverse;
    model.applyDelta(delta, inverse, true);
    model.pushUndo(inverse);
    m_document->noteChange();
    const std::int32_t id = model.documentId();
    for (std::uint32_t message : {kMsgRefreshTitle, kMsgRefreshViews}) {
        if (m_post_to_all)
            m_post_to_all(message, id);
        else
            postMessageToAllWindows(message, std::uint64_t(id), 0);
    }
}

// ---- the actions

void QelPktEditor::deletePacket()
{
    Core_packet_list delta;
    const std::vector<std::int32_t> selected = selectedPackets();
    if (selected.size() != 1 || !startDelta(delta))
        return;
    // Row and scroll position are taken now, as refilling the list loses them.
    const std::int32_t i = selected.front();
    const std::int32_t top = packetList()->topIndex();
    delta.pushBack(controlPacket(PROP_DELTA_MOVE, std::uint32_t(i)));
    delta.pushBack(controlPacket(PROP_DELTA_DELETE, 1));
    writeChange(delta);
    fillPacketList();
    const std::int32_t count = packetList()->count();
    // The packet that moved up into the gap gets selected. Deleting row 4 of 5 leaves a count of 4
    // and selects row 3; deleting a sole packet gives -1, no selection.
    selectLine(i < count ? i : count - 1, top);
}

void QelPktEditor::insertTestPacket()
{
    Core_packet_list delta;
    const Core_packet_list* list = currentList();
    if (list == nullptr || !startDelta(delta))
        return;
    const std::vector<std::int32_t> selected = selectedPackets();
    // The new packet goes before the selected one, or at the end unless exactly one is selected:
    // with 5 packets and no selection, i is 5. It has to be worked out before the change, while
    // the count is still the old one.
    const std::int32_t i = selected.size() == 1 ? selected.front() : std::int32_t(list->count());
    const std::int32_t top = packetList()->topIndex();
    delta.pushBack(controlPacket(PROP_DELTA_MOVE, std::uint32_t(i)));
    delta.pushBack(Core_packet(PACKET_TEST));
    writeChange(delta);
    fillPacketList();
    selectLine(i, top);
    packetList()->ensureVisible(i);
}

// Replaces the packet by an empty one of the new type at the same position; its properties are not
// carried over. Undo works through the inverse as for any other edit.
void QelPktEditor::changePacketType(std::int32_t packetType)
{
    Core_packet_list delta;
    std::int32_t i = -1;
    if (singlePacket(i) == nullptr || packetTypeInfo(packetType) == nullptr || !startDelta(delta))
        return;
    const std::int32_t top = packetList()->topIndex();
    delta.pushBack(controlPacket(PROP_DELTA_MOVE, std::uint32_t(i)));
    delta.pushBack(controlPacket(PROP_DELTA_DELETE, 1));
    delta.pushBack(Core_packet(packetType));
    writeChange(delta);
    fillPacketList();
    selectLine(i, top);
}

void QelPktEditor::deleteProperty(std::int32_t row)
{
    CPropertyListCtrl* properties = propertyList();
    if (properties == nullptr || row < 0 || row >= properties->count())
        return;
    const std::int32_t property = propertyOfRow(row);
    std::int32_t i = -1;
    const Core_packet* packet = singlePacket(i);
    if (propertyInfo(property) == nullptr || packet == nullptr || !packet->hasProperty(property))
        return;
    Core_packet_list delta;
    if (!startDelta(delta))
        return;
    // The delta needs a packet that holds the property to remove, so a small one of the same type
    // is made with that property alone.
    Core_packet change(packet->type());
    change.copyPropertyFrom(property, *packet);
    delta.pushBack(controlPacket(PROP_DELTA_MOVE, std::uint32_t(i)));
    delta.pushBack(controlPacket(PROP_DELTA_PROPDEL, 1));
    delta.pushBack(change);
    writeChange(delta);
    // The packet is fetched again because the earlier pointer was taken before the list changed.
    if (const Core_packet* now = singlePacket(i))
        fillPropertyList(*now);
}

// Deletes the current property row if there is one, otherwise the selected packet. While text is
// being edited in a property field it returns with m_commandConsumed unset, so the key can still
// act on that text.
void QelPktEditor::deleteSelection()
{
    CPropertyListCtrl* properties = propertyList();
    if (properties != nullptr && properties->editorFocused() && focusedControl() == properties)
        return;
    m_commandConsumed = true;
    if (properties != nullptr && properties->selection() >= 0)
        deleteProperty(properties->selection());
    else if (!selectedPackets().empty())
        deletePacket();
}

void QelPktEditor::selectAll()
{
    List_control* lines = packetList();
    if (lines == nullptr || focusedControl() != lines)
        return;
    // Set once the packet list is known to have the focus; elsewhere the command stays unclaimed
    // for the focused control.
    m_commandConsumed = true;
    for (std::int32_t i = 0; i < lines->count(); ++i)
        lines->setItemSelected(i, true);
}

void QelPktEditor::copySelection()
{
    const std::vector<std::int32_t> selected = selectedPackets();
    const Core_packet_list* list = currentList();
    CPropertyListCtrl* properties = propertyList();
    const bool onPackets = focusedControl() != nullptr && focusedControl() == packetList();
    // Both tests are needed: the property list must be the dialog's focused control and hold the
    // focus itself, not its text editor.
    const bool onProperties = properties != nullptr && focusedControl() == properties && properties->hasFocus();
    if (selected.empty() || list == nullptr || (!onPackets && !onProperties))
        return;
    std::int32_t property = 0;
    if (onProperties) {
        property = propertyOfCurrentRow();
        if (propertyInfo(property) == nullptr)
            return;
    }
    Core_packet_list copy;
    std::size_t next = 0;
    std::int32_t index = 0;
    // Walks the list and the selected rows together, so the rows must be in ascending order. For
    // rows {1, 3}, index 0 is skipped, 1 matches and advances next, 2 is skipped, 3 matches, and
    // the loop ends.
    for (const Core_packet_node* node = list->firstNode(); node != list->endNode() && next < selected.size();
         node = node->m_next, ++index) {
        if (index != selected[next])
            continue;
        ++next;
        if (!onProperties) {
            copy.pushBack(node->m_packet);
        } else if (node->m_packet.hasProperty(property)) {
            // From the property list, each packet is reduced to the chosen property, and packets
            // without it are left out. The flag passed to writePackets records which of the two
            // was copied.
            Core_packet one(node->m_packet.type());
            one.copyPropertyFrom(property, node->m_packet);
            copy.pushBack(one);
        }
    }
    clipboard().writePackets(copy, onProperties);
    m_commandConsumed = true;
}

void QelPktEditor::pasteClipboard()
{
    Core_packet_list pasted;
    bool isProperties = false;
    if (!clipboard().readPackets(pasted, isProperties))
        return;
    const std::vector<std::int32_t> selected = selectedPackets();
    if (selected.size() > 1) {
        notice(u"Choose just a single packet in the packets list to paste at.");
        return;
    }
    const Core_packet_list* list = currentList();
    if (list == nullptr)
        return;
    const bool onPackets = focusedControl() != nullptr && focusedControl() == packetList();
    CPropertyListCtrl* properties = propertyList();
    const bool onProperties = properties != nullptr && focusedControl() == properties && properties->hasFocus();
    Core_packet_list delta;
    if (!startDelta(delta))
        return;
    std::int32_t line = -1;
    // Adds the pasted packets in order; the control packet before them sets where they land.
    const auto appendAll = [&] {
        for (const Core_packet_node* node = pasted.firstNode(); node != pasted.endNode(); node = node->m_next)
            delta.pushBack(node->m_packet);
    };
    if (isProperties && selected.size() == 1 && (onPackets || onProperties)) {
        const std::int32_t i = selected.front();
        const Core_packet& target = list->packetAt(std::size_t(i));
        const Core_packet& source = pasted.packetAt(0);
        Core_packet change(target.type());
        // Just the properties of the first pasted packet are used, and those the target's type
        // cannot have are dropped. PROPSET then merges them into the target, which keeps its other
        // properties.
        std::vector<std::int32_t> ids;
        source.listPropertyIds(kListPresentRows, ids);
        for (std::int32_t id : ids)
            if (change.canHaveProperty(id))
                change.copyPropertyFrom(id, source);
        delta.pushBack(controlPacket(PROP_DELTA_MOVE, std::uint32_t(i)));
        delta.pushBack(controlPacket(PROP_DELTA_PROPSET, 1));
        delta.pushBack(change);
        line = i;
    } else if (!isProperties && selected.empty() && onPackets) {
        // Moving to the count puts the packets after the last one. line takes the same number, the
        // index of the first pasted packet, and must be read before writeChange makes the list
        // longer.
        delta.pushBack(controlPacket(PROP_DELTA_MOVE, std::uint32_t(list->count())));
        appendAll();
        line = std::int32_t(list->count());
    } else if (!isProperties && selected.size() == 1 && onPackets) {
        const std::int32_t i = selected.front();
        // Starts as cancel. An answer that is none of the three places returns below, before
        // anything has been written.
        int answer = kIdCancel;
        if (m_ask_paste_place) {
            answer = m_ask_paste_place();
        } else {
            QelMessageBox box;
            box.m_message = u"Where do you want to paste?";
            box.m_button1 = u"&Replace";
            box.m_button2 = u"Insert &before";
            box.m_button3 = u"Insert &after";
            box.m_defaultButton = 2;
            answer = box.runModalOverActive();
        }
        if (answer == kPasteReplace) {
            delta.pushBack(controlPacket(PROP_DELTA_MOVE, std::uint32_t(i)));
            // Deletes the packet first; the pasted ones then go in at the same position.
            delta.pushBack(controlPacket(PROP_DELTA_DELETE, 1));
            line = i;
        } else if (answer == kPasteBefore) {
            delta.pushBack(controlPacket(PROP_DELTA_MOVE, std::uint32_t(i)));
            line = i;
        } else if (answer == kPasteAfter) {
            // One past the selected packet: with row 2 selected, the paste starts at 3, which is
            // also the row selected afterwards.
            delta.pushBack(controlPacket(PROP_DELTA_MOVE, std::uint32_t(i + 1)));
            line = i + 1;
        } else {
            return;
        }
        appendAll();
    } else {
        // The cases the question does not cover write nothing.
        return;
    }
    writeChange(delta);
    fillPacketList();
    selectLine(line, -1);
    packetList()->ensureVisible(line);
}

void QelPktEditor::packetListRightClick(int x, int y)
{
    List_control* lines = packetList();
    if (lines == nullptr || currentList() == nullptr)
        return;
    const std::int32_t line = lines->hitTest(x, y);
    if (line < 0)
        return;
    // The clicked row becomes the one selected, because changePacketType acts on the selection and
    // not on a row passed to it.
    selectLine(line, -1);
    std::int32_t i = -1;
    const Core_packet* packet = singlePacket(i);
    if (packet == nullptr)
        return;
    std::vector<std::pair<ustring, std::int32_t>> items;
    // Offers each known type except the control packet, which is the delta's own instruction and
    // not something to store in a list.
    for (std::int32_t type = 1; type <= kMaxPacketType; ++type)
        if (const Core_packet_type_info* info = packetTypeInfo(type); info != nullptr && type != PACKET_DELTA_CONTROL)
            items.emplace_back(info->m_name, type + kTypeMenuBase);
    // Pairs compare by their text first, so the menu is sorted by type name.
    std::sort(items.begin(), items.end());
    const std::int32_t checked = packet->type() + kTypeMenuBase;
    win::Point at{x, y};
    if (window() != nullptr) {
        // The click is relative to the window, while the menu is placed on the screen's root.
        const win::Point root = window()->positionOnRoot();
        at = {root.x + x, root.y + y};
    }
    std::int32_t chosen = 0;
    if (m_track_type_menu) {
        chosen = m_track_type_menu(items, checked, at.x, at.y);
    } else if (display() != nullptr) {
        Flat_menu menu;
        for (const auto& [text, command] : items)
            menu.append(text, command).checked = command == checked;
        Menu_tracker tracker(*display(), window());
        tracker.centreVertically = true;
        chosen = tracker.run(menu, at.x, at.y);
    }
    // No choice gives 0 and changes nothing. Command 1005 turns back into type 5.
    if (chosen > kTypeMenuBase)
        changePacketType(chosen - kTypeMenuBase);
}

// ---- the property list's answers

std::intptr_t QelPktEditor::validatePropertyText()
{
    // Answers the list before an edit is taken: 0 lets the text through and 1 holds it back. Empty
    // text passes, since applyPropertyText treats it as removing the property.
    CPropertyListCtrl* properties = propertyList();
    std::int32_t i = -1;
    const Core_packet* packet = singlePacket(i);
    const IProperty* row = properties != nullptr ? properties->notifiedRow() : nullptr;
    const std::int32_t property = row != nullptr ? std::int32_t(row->userData()) : 0;
    if (packet == nullptr || propertyInfo(property) == nullptr || properties->editor() == nullptr)
        return 1;
    const ustring text = properties->editor()->text();
    if (text.empty())
        return 0;
    // The text is tried on a copy, so the document's packet stays untouched. Failures may come as
    // a status or as an exception and are brought to one status.
    Core_packet trial(*packet);
    std::int32_t status = kPacketOk;
    try {
        status = trial.setFromTextOrThrow(property, text);
    } catch (const Core_packet_error& error) {
        status = error.status();
    }
    if (status == kPacketOk)
        return 0;
    if (status == kPacketBadParse)
        notice(formatWideString(u"'%s' is not valid here", text.c_str()));
    else if (status == kPacketOutOfLimits)
        notice(formatWideString(u"'%s' is out of range", text.c_str()));
    else
        notice(formatWideString(u"Error setting property data: %s", packetStatusName(status)));
    return 1;
}

std::intptr_t QelPktEditor::applyPropertyText()
{
    // Writes the edited value through a delta and returns 0 once it is done, 1 when nothing was
    // written. Text that fails to parse ends quietly here, as validatePropertyText is the one that
    // shows a notice.
    CPropertyListCtrl* properties = propertyList();
    std::int32_t i = -1;
    const Core_packet* packet = singlePacket(i);
    IProperty* row = properties != nullptr ? properties->notifiedRow() : nullptr;
    const std::int32_t property = row != nullptr ? std::int32_t(row->userData()) : 0;
    if (packet == nullptr || propertyInfo(property) == nullptr)
        return 1;
    // A list row writes the option it now shows (a double-click advanced it
    // past what its field still says); a text row the field's text.
    ustring text;
    if (row->rowKind() == kRowList)
        row->valueText(text);
    else if (properties->editor() != nullptr)
        text = properties->editor()->text();
    else
        return 1;
    const bool has = packet->hasProperty(property);
    // An empty value for a property the packet lacks changes nothing, so no undo step is made.
    if (text.empty() && !has)
        return 1;
    Core_packet change(packet->type());
    std::int32_t step = PROP_DELTA_PROPDEL;
    if (text.empty()) {
        // Clearing the text removes the property, so the packet in the delta carries its present
        // value, as in deleteProperty. Any other text sets it with PROPSET.
        change.copyPropertyFrom(property, *packet);
    } else {
        std::int32_t status = kPacketOk;
        try {
            status = change.setFromTextOrThrow(property, text);
        } catch (const Core_packet_error& error) {
            status = error.status();
        }
        if (status != kPacketOk)
            return 1;
        step = PROP_DELTA_PROPSET;
    }
    Core_packet_list delta;
    if (!startDelta(delta))
        return 1;
    delta.pushBack(controlPacket(PROP_DELTA_MOVE, std::uint32_t(i)));
    delta.pushBack(controlPacket(step, 1));
    delta.pushBack(change);
    writeChange(delta);
    // The row is updated in place instead of refilling the list, which would destroy the row this
    // notice came from.
    row->setBold(!text.empty());
    return 0;
}

// ---- the message map

void QelPktEditor::onCommand(std::int32_t id, std::int32_t code)
{
    switch (id) {
    case kIdOk:
    // OK and Cancel both just hide the editor, as changes are written at once and there is nothing
    // to confirm or take back.
    case kIdCancel:
        hideEditor();
        return;
    case kPktEditorChooser:
        if (code == kSelectionChanged) {
            closePropertyEditor();
            clearPropertyList();
            fillPacketList();
        }
        return;
    case kPktEditorPackets:
        if (code == kSelectionChanged) {
            closePropertyEditor();
            std::int32_t i = -1;
            if (const Core_packet* packet = singlePacket(i))
                fillPropertyList(*packet);
        }
        return;
    case kPktEditorAdd:
        insertTestPacket();
        return;
    case kPktEditorDelete:
        deletePacket();
        return;
    default:
        editorCommand(id);
        return;
    }
}

// The action sets m_commandConsumed when it has taken the command, and the result tells the caller
// whether the key is used up. An unknown command gives false.
bool QelPktEditor::editorCommand(std::int32_t command)
{
    m_commandConsumed = false;
    switch (command) {
    case kPktEditorCut:
        // Copying has to come first, while the selection still exists.
        copySelection();
        deleteSelection();
        break;
    case kPktEditorCopy:
        copySelection();
        break;
    case kPktEditorPaste:
        pasteClipboard();
        // Paste never claims its key: the focused control gets it too.
        m_commandConsumed = false;
        break;
    case kPktEditorClear:
        deleteSelection();
        break;
    case kPktEditorSelectAll:
        selectAll();
        break;
    default:
        return false;
    }
    return m_commandConsumed;
}

// Returns the answer to the list that sent the notice: for edits the result of the check or the
// write, for keys 1 when the key was used here. Backspace deletes directly, while Delete goes
// through deleteSelection, which first looks for a text being edited.
std::intptr_t QelPktEditor::onNotify(std::int32_t id, std::int32_t code)
{
    if (id == kPktEditorProperties) {
        switch (code) {
        case propertyNotifyChanging:
            return validatePropertyText();
        case propertyNotifyChanged:
            return applyPropertyText();
        case propertyNotifyKey:
            if (propertyList()->keyOfNotice() == win::kKeyBackSpace) {
                deleteProperty(propertyList()->selection());
                return 1;
            }
            if (propertyList()->keyOfNotice() == win::kKeyEscape) {
                hideEditor();
                return 1;
            }
            if (propertyList()->keyOfNotice() == win::kKeyDelete) {
                deleteSelection();
                return 1;
            }
            return 0;
        default:
            return 0;
        }
    }
    if (id == kPktEditorPackets && code == kListKeyNotice) {
        if (packetList()->noticeKey() == win::kKeyBackSpace) {
            deletePacket();
            return 1;
        }
        if (packetList()->noticeKey() == win::kKeyEscape) {
            hideEditor();
            return 1;
        }
        if (packetList()->noticeKey() == win::kKeyDelete) {
            deleteSelection();
            return 1;
        }
    }
    return 0;
}

void QelPktEditor::onKey(win::Window& window, const win::KeyEvent& event)
{
    // The owner sees key presses first and can keep them from the dialog; releases go straight on.
    if (event.down && m_owner_key_filter && m_owner_key_filter(event))
        return;
    Dialog::onKey(window, event);
}

void QelPktEditor::onPointer(win::Window& window, const win::PointerEvent& event)
{
    // A right press inside the packet list's frame opens the type menu and is not passed on; other
    // pointer events take the dialog's normal path.
    if (event.action == win::PointerAction::down && event.button == win::Button::right && packetList() != nullptr &&
        contains(packetList()->frame(), event.x, event.y)) {
        packetListRightClick(event.x, event.y);
        return;
    }
    Dialog::onPointer(window, event);
}
