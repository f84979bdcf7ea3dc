#pragma once
// "Print Parts": the parts that have a part layout, with the number of
// copies of each to print (0 leaves a part out). OK ends the dialog and
// hands the counts, in row order, to the print callback.
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>
#include <functional>
#include <vector>

inline constexpr std::int32_t kPrintPartsTemplate = 33587;
inline constexpr std::int32_t kPrintPartsList = 4435;
inline constexpr std::int32_t kPrintPartsCopies = 4434;
inline constexpr std::int32_t kPrintPartsName = 4436;
inline constexpr std::int32_t kPrintPartsApplyAll = 4406;
inline constexpr int kPrintPartsMaxCopies = 127;

// A typed count: its leading decimal digits (0 when there are none),
// bounded to 0..127.
int parsePartCopies(ustring_view text);

class QelPrintPartsDlg : public QelDialogImpl<QelPrintPartsDlg> {
public:
    using Print = std::function<void(const std::vector<int>&)>;
    // The names of the parts with a part layout, in part order.
    QelPrintPartsDlg(std::vector<ustring> part_names, Print print);

    const std::vector<std::int8_t>& copies() const { return m_copies; }
    bool applyToAll() const { return m_apply_all; }

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
    std::intptr_t onNotify(std::int32_t id, std::int32_t code) override;

private:
    void showSelectedRow();
    // Writes the count back into the field and gives it to the rows that take it.
    void applyCount(int count, bool to_rows);
    void countTyped();

    std::vector<ustring> m_part_names;
    Print m_print;
    bool m_apply_all = false;
    std::vector<std::int8_t> m_copies;
};
