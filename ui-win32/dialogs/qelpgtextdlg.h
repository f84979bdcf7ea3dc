#pragma once
// "Add Title, Header, or Footer": the kind of page text, one of six places
// on the page (always exactly one checked), the pages it shows on and
// whether it is linked to the score's metadata. "Add" ends the dialog with
// kPgtextAdd.
#include "ui-win32/dialogs/dialog.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::int32_t kPgtextTemplate = 157;
inline constexpr std::int32_t kPgtextAdd = 4085;
inline constexpr std::int32_t kPgtextTopLeft = 4087;
inline constexpr std::int32_t kPgtextBottomRight = 4092;
inline constexpr std::int32_t kPgtextLink = 4093;
inline constexpr std::int32_t kPgtextKind = 4095;
inline constexpr std::int32_t kPgtextShowOn = 4096;
inline constexpr std::int32_t kPgtextEvenOdd = 4097;

// What the dialog asks; places in the order top left, top centre, top
// right, bottom left, bottom centre, bottom right.
struct Pgtext_choice {
    bool places[6] = {false, true, false, false, false, false};
    // "Style ID", "Show on first" and "Show on pages" codes.
    std::int32_t kind = 2;
    std::int32_t show_on = 2;
    std::int32_t even_odd = 1;
    bool link_to_metadata = true;
};

// A kind's defaults: its place and pages, both pages; the link unchanged.
void applyPgtextKindDefaults(Pgtext_choice& choice);
// places as read after a click toggled one box, against the places before
// it: the clicked box ends checked, the others clear.
void mergePgtextPlaces(const bool (&remembered)[6], bool (&places)[6]);

class QelPgtextDlg : public QelDialogImpl<QelPgtextDlg> {
public:
    QelPgtextDlg();
    const Pgtext_choice& choice() const { return m_choice; }

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;

private:
    void readControls();
    void writeControls();

    Pgtext_choice m_choice;
};
