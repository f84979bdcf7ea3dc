#pragma once
// "Show Resting Staves": the parts hidden as resting in the systems of the
// selection, in the layout's part order, all chosen at the start. "Show"
// puts the chosen part ids into the editing state; Cancel leaves it alone.
#include "text/ustring.h"
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>
#include <vector>

class Score_document;
class Score_layout;
class UI_state;

inline constexpr std::int32_t kShowRestingStavesTemplate = 209;
inline constexpr std::int32_t kRestingSelectAll = 4454;
inline constexpr std::int32_t kRestingDeselectAll = 4455;
inline constexpr std::int32_t kRestingPartsList = 4456;

class QelShowRestingStavesDlg : public QelDialogImpl<QelShowRestingStavesDlg> {
public:
    struct Row {
        std::int32_t part_id = 0;
        ustring name;
        bool chosen = true;
    };

    // layout: the window's current layout view; may be null (no rows).
    QelShowRestingStavesDlg(const Score_layout* layout, const Score_document& document, UI_state& state);

    // The rows afresh from the layout and the selection.
    void loadRows();
    const std::vector<Row>& rows() const { return m_rows; }
    void chooseAll(bool chosen);
    // "Show": the state's list becomes the chosen part ids, in row order.
    void storeChoice();

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;

private:
    void rowsToList();
    void rowsFromList();

    const Score_layout* m_layout;
    const Score_document& m_document;
    UI_state& m_state;
    std::vector<Row> m_rows;
};
