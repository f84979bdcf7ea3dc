#pragma once
// The print dialog: the printer, the pages (all, or a range of page
// numbers; no selection or current page, which printing cannot honour) and
// the number of copies, which the printer makes.
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>
#include <vector>

inline constexpr std::int32_t kPrintDialogTemplate = 30002;
inline constexpr std::int32_t kPrintDialogPrinter = 30020;
inline constexpr std::int32_t kPrintDialogAll = 30021;
inline constexpr std::int32_t kPrintDialogPages = 30022;
inline constexpr std::int32_t kPrintDialogFrom = 30023;
inline constexpr std::int32_t kPrintDialogTo = 30024;
inline constexpr std::int32_t kPrintDialogCopies = 30025;
inline constexpr std::int32_t kPrintDialogMaxCopies = 999;

struct Print_dialog_values {
    std::vector<ustring> printers;
    std::int32_t printer = 0;  // index into printers
    std::int32_t min_page = 1;
    std::int32_t max_page = 1;
    bool page_numbers = false;  // a range was chosen, not all pages
    std::int32_t from = 1;  // 1-based, within min_page..max_page
    std::int32_t to = 1;
    std::int32_t copies = 1;
};

// A typed number: its leading decimal digits, fallback when there are none.
std::int32_t parseDialogNumber(ustring_view text, std::int32_t fallback);

class QelPrintDlg : public QelDialogImpl<QelPrintDlg> {
public:
    explicit QelPrintDlg(Print_dialog_values& values);

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;

private:
    // The fields into the values, bounded; false leaves the dialog open.
    void takeFields();

    Print_dialog_values& m_values;
};
