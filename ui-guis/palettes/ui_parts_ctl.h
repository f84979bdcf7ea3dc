#pragma once
// UI_parts_ctl: the panel of the parts-control mode. A tinted row over each
// part's staves of the first system, thin insertion gaps between the rows,
// and per row the edit, delete and hide-or-show buttons. Rows are selected
// by click, Ctrl-click and Shift-click and dragged onto a gap to move the
// parts there; a gap click chooses where a new part goes. The control
// changes the score only through deletePart, deleteSelectedParts and
// moveSelectedParts, each one undo step. Score window thread only.

#include "ui-interface/ui_interface.h"

#include <cstdint>
#include <memory>
#include <vector>

class Score_model;

inline constexpr std::int32_t kCommandPartsCtlSelect = 876;
inline constexpr std::int32_t kCommandPartsCtlAdd = 877;
inline constexpr std::int32_t kCommandPartsCtlDelete = 878;
inline constexpr std::int32_t kCommandPartsCtlMove = 879;
inline constexpr std::int32_t kCommandPartsCtlEdit = 880;
inline constexpr std::int32_t kCommandPartsCtlHide = 881;
inline constexpr std::int32_t kCommandPartsCtlShow = 882;
inline constexpr std::int32_t kCommandPartsCtlChangeInstrument = 883;

class UI_parts_ctl : public UI_interface {
public:
    UI_parts_ctl();
    ~UI_parts_ctl() override;

    // The areas keep the places the build gives them.
    void layout(Canvas_output*) override {}
    void buildContents(const void* context, Canvas_output* canvas) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    void onPointerUp(float x, float y, float scale) override;
    void onPointerMove(float x, float y, float scale) override;

    void setDocument(Score_model* document) { m_document = document; }
    bool hasSelection() const;
    // The lowest index of a gap with the selected mark; -1 for none.
    std::int32_t selectedGap() const;
    void deletePart(std::uint32_t partId);
    // One undo step for all; stops at the first part the score lacks.
    void deleteSelectedParts();
    // The selected parts to the chosen gap in "Part order"; parts without a
    // row (hidden ones) keep their places.
    void moveSelectedParts();

    Score_model* m_document = nullptr;
    std::vector<std::shared_ptr<UI_interface_area>> m_part_areas;
    std::vector<std::uint32_t> m_part_ids;
    std::vector<bool> m_part_selected;
    std::vector<UI_rect> m_part_bounds;
    std::vector<std::shared_ptr<UI_interface_area>> m_gaps;

private:
    // The press that is under way began on a row.
    bool m_row_pressed = false;
    void addRowButtons(Canvas_output* canvas, std::size_t row, float left, bool hidden);
    void markRow(std::size_t row, bool selected);
    void markGap(std::size_t gap, bool selected);
    void restorePartBounds();
    // Deletes the part as a delta; false when the score lacks it.
    bool deleteOnePart(std::uint32_t partId, bool firstStep);
};
