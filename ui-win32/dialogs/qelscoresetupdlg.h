#pragma once
// "Score Parts": the parts of a score in the order of one layout view, each
// with its "Show" box; rows are reordered by dragging, parts added, edited
// (through "Staff Settings") and removed. Nothing reaches the score until
// OK, which writes every change as one delta and one undo step. Window
// thread of the dialog.
#include "score_tools/instruments/ui_part_setup.h"
#include "ui-win32/dialogs/dialog.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class Score_model;

inline constexpr std::int32_t kScoreSetupTemplate = 144;
inline constexpr std::int32_t kScoreSetupList = 4014;
inline constexpr std::int32_t kScoreSetupAdd = 4015;
inline constexpr std::int32_t kScoreSetupRemove = 4016;
inline constexpr std::int32_t kScoreSetupEdit = 4018;

class QelScoreSetupDlg : public QelDialogImpl<QelScoreSetupDlg> {
public:
    // Runs "Staff Settings" on the record; true with the record changed for OK.
    using Part_setup_runner = std::function<bool(UI_part_setup&)>;

    QelScoreSetupDlg(Score_model& document, std::size_t layout_index);

    // Tests set their own; default the real dialog over the active window.
    Part_setup_runner m_run_part_setup;
    // After OK wrote a change: playback follows the document (the window's
    // playback set-up) and the document counts a change.
    std::function<void()> m_after_change;

    const std::vector<std::int32_t>& partOrder() const { return m_part_order; }
    const std::vector<std::int32_t>& hiddenParts() const { return m_hidden_parts; }

    void addPart();
    void editPart(std::int32_t part_id);
    void removeSelectedParts();
    // The drag's pointer at (x, y) of the dialog window.
    void dragRowsTo(int x, int y);
    // True when a delta was applied.
    bool applyChanges();

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
    std::intptr_t onNotify(std::int32_t id, std::int32_t code) override;

private:
    void fillPartList();
    void readPartList();
    void updateButtons();
    bool runPartSetup(UI_part_setup& record);
    void selectOnly(std::int32_t part_id);
    UI_part_setup* recordOf(std::int32_t part_id);
    List_control* list() const;

    Score_model& m_document;
    std::size_t m_layout;
    std::vector<std::int32_t> m_part_order;
    std::vector<std::int32_t> m_hidden_parts;
    std::vector<UI_part_setup> m_parts;
    std::vector<std::int32_t> m_removed_parts;
    std::vector<std::int32_t> m_added_parts;
    std::vector<std::int32_t> m_edited_parts;
    std::vector<std::int32_t> m_existing_parts;
    bool m_filling = false;
    bool m_dragging = false;
};
