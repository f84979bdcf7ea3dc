/*
 * Offers the parts that the layout reports as hidden for resting and stores the ticked ones in the
 * editing state's modes. m_rows holds the choice, and the list control mirrors it row for row.
 * rowsToList pushes the choice to the control, while rowsFromList reads the ticks back by
 * position. OK has to read them back before storeChoice, which looks only at m_rows.
 */
#include "ui-win32/dialogs/qelshowrestingstavesdlg.h"

#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

namespace {

constexpr int kScrollBarWidth = 16;

}  // namespace

QelShowRestingStavesDlg::QelShowRestingStavesDlg(const Score_layout* layout, const Score_document& document,
                                                 UI_state& state)
    : QelDialogImpl(kShowRestingStavesTemplate), m_layout(layout), m_document(document), m_state(state)
{}

void QelShowRestingStavesDlg::loadRows()
{
    m_rows.clear();
    // The old rows are already gone here, so a null layout leaves an empty list.
    if (m_layout == nullptr)
        return;
    std::vector<std::int32_t> hidden;
    m_layout->partsHiddenRestingBetween(m_state.selection().start(), m_state.selection().end(), hidden);
    // An id the document has no part for gets no row.
    for (const std::int32_t part_id : hidden)
        if (const Score_part* part = m_document.findPart(part_id))
            m_rows.push_back({part_id, part->partName(), true});
}

void QelShowRestingStavesDlg::chooseAll(bool chosen)
{
    for (Row& row : m_rows)
        row.chosen = chosen;
}

void QelShowRestingStavesDlg::storeChoice()
{
    // Clearing first makes the choice replace the earlier one; with no row chosen the state's list
    // ends up empty.
    m_state.modes().clearShowRestingPartIds();
    for (const Row& row : m_rows)
        if (row.chosen)
            m_state.modes().addShowRestingPartId(std::uint32_t(row.part_id));
}

bool QelShowRestingStavesDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    if (auto* list = controlAs<List_control>(kRestingPartsList)) {
        // The single column leaves room for a scroll bar and a margin of 4: a list 220 wide gets a
        // column of 200.
        list->setColumns({{ustring(), list->frame().width - kScrollBarWidth - 4}});
        list->setHeaderVisible(false);
    }
    loadRows();
    rowsToList();
    centerOver(parentWindow());
    return true;
}

// Rows go in with the same order as m_rows, which rowsFromList relies on when it matches them by
// index.
void QelShowRestingStavesDlg::rowsToList()
{
    auto* list = controlAs<List_control>(kRestingPartsList);
    if (list == nullptr)
        return;
    list->clear();
    for (const Row& row : m_rows) {
        const std::int32_t index = list->addItem(row.name, row.part_id);
        list->item(index)->checked = row.chosen;
    }
    list->invalidate();
}

void QelShowRestingStavesDlg::rowsFromList()
{
    auto* list = controlAs<List_control>(kRestingPartsList);
    if (list == nullptr)
        return;
    // Both bounds are checked, so a list and m_rows of different lengths are never read past the
    // end.
    for (std::int32_t i = 0; i < list->count() && std::size_t(i) < m_rows.size(); ++i)
        m_rows[std::size_t(i)].chosen = list->item(i)->checked;
}

void QelShowRestingStavesDlg::onCommand(std::int32_t id, std::int32_t)
{
    switch (id) {
    case kRestingSelectAll:
    case kRestingDeselectAll:
        // Ticks set by hand need not be read back first, because every row gets the same value.
        chooseAll(id == kRestingSelectAll);
        rowsToList();
        if (id == kRestingSelectAll)
            focusControl(kRestingPartsList);
        return;
    case kIdOk:
        rowsFromList();
        storeChoice();
        endDialog(kIdOk);
        return;
    case kIdCancel:
        endDialog(kIdCancel);
        return;
    default:
        return;
    }
}
