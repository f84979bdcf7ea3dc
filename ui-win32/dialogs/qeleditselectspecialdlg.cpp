/*
 * Moves flags between the record and the check boxes through one table, kBoxes, which showing,
 * reading back and the item test all share. A row added there takes part in all three, and counts
 * as an item unless isItemByte excludes its byte.
 */
#include "ui-win32/dialogs/qeleditselectspecialdlg.h"

#include "ui-win32/dialogs/dialog_exchange.h"

#include <algorithm>

namespace {

constexpr Special_box kBoxes[] = {
    {0, 4284},  {1, 4257},  {5, 4264},  {7, 4270},  {9, 4288},  {10, 4262}, {11, 4266}, {12, 4291}, {13, 4268},
    {14, 4290}, {15, 4267}, {16, 4272}, {17, 4274}, {18, 4277}, {19, 4283}, {25, 4258}, {26, 4260}, {27, 4286},
};

bool isItemByte(std::size_t byte)
{
    return byte != kSpecialLowerVoice && byte != kSpecialUpperVoice && byte != kSpecialHiddenStaves;
}

}  // namespace

std::span<const Special_box> specialBoxes()
{
    return kBoxes;
}

bool anySpecialItem(const Special_flags& flags)
{
    // Voice boxes alone give false, because their bytes are passed over before the flag is looked
    // at.
    return std::any_of(std::begin(kBoxes), std::end(kBoxes),
                       [&](const Special_box& box) { return isItemByte(box.byte) && flags[box.byte]; });
}

bool QelEditSelectSpecialDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    centerOver(parentWindow());
    for (const Special_box& box : kBoxes)
        checkToControl(*this, box.id, m_flags[box.byte]);
    return true;
}

void QelEditSelectSpecialDlg::onCommand(std::int32_t id, std::int32_t)
{
    if (id != kIdOk && id != kIdCancel)
        return;
    // Bytes without a row in kBoxes, such as 2, keep the values they came with.
    for (const Special_box& box : kBoxes)
        m_flags[box.byte] = checkFromControl(*this, box.id);
    endDialog(id);
}
