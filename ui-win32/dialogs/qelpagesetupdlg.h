#pragma once
// The page-setup dialog: the paper (a size from the list, or the page's own
// when it is none of them), its orientation and the four margins, all in
// thousandths of an inch; the margins are shown and typed in inches.
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>
#include <vector>

inline constexpr std::int32_t kPageSetupTemplate = 30003;
inline constexpr std::int32_t kPageSetupPaper = 30030;
inline constexpr std::int32_t kPageSetupPortrait = 30031;
inline constexpr std::int32_t kPageSetupLandscape = 30032;
inline constexpr std::int32_t kPageSetupLeft = 30033;
inline constexpr std::int32_t kPageSetupRight = 30034;
inline constexpr std::int32_t kPageSetupTop = 30035;
inline constexpr std::int32_t kPageSetupBottom = 30036;

struct Page_setup_paper {
    ustring name;
    std::int32_t width = 0;  // thousandths of an inch, portrait
    std::int32_t height = 0;
};

struct Page_setup_values {
    std::vector<Page_setup_paper> papers;  // offered
    // The paper the page matches (index into papers), -1 for the page's own
    // size; the page's orientation.
    std::int32_t paper = -1;
    bool landscape = false;
    // Paper and margins; the paper stays as given unless the user picks
    // another paper or orientation.
    std::int32_t width = 0;  // thousandths of an inch, as oriented
    std::int32_t height = 0;
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
};

// Thousandths of an inch as inches: "0.625", "1", "0.5".
ustring inchesText(std::int32_t thousandths);
// Typed inches ("0.625", "1", ".5") as thousandths, rounded; -1 when the
// text is no number.
std::int32_t parseInches(ustring_view text);

class QelPageSetupDlg : public QelDialogImpl<QelPageSetupDlg> {
public:
    explicit QelPageSetupDlg(Page_setup_values& values);

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;

private:
    bool landscape();
    // The chosen paper as oriented into the values' size.
    void takePaper();
    void takeFields();

    Page_setup_values& m_values;
    // The page's own size when no listed paper fits it.
    Page_setup_paper m_own;
    bool m_has_own = false;
    std::int32_t m_first_paper = -1;
};
