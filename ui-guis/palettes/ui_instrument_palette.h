#pragma once
// UI_instrument_palette: the instrument list of one sound-source kind as a
// column of category headers, paged when the panel is too short; pointing
// at a header opens a fly-out with the category's instruments in two
// columns, and clicking one requests command 864, whose handler adds the
// instrument as a new part (addInstrumentPart, one undo step with its place
// in "Part order"). Score window thread only.

#include "score_tools/instruments/ui_instrument_list.h"
#include "ui-interface/ui_interface.h"

#include <cstdint>
#include <memory>
#include <vector>

class Score_model;

inline constexpr std::int32_t kCommandPaletteAddInstrument = 864;
inline constexpr std::int32_t kCommandOpenVstManager = 267;
inline constexpr std::int32_t kCommandOpenPartVstInterface = 268;
inline constexpr std::int32_t kCommandSetupPageNext = 844;
inline constexpr std::int32_t kCommandSetupPagePrev = 845;

class UI_instrument_palette : public UI_interface {
public:
    explicit UI_instrument_palette(std::int32_t kind);
    ~UI_instrument_palette() override;

    void layout(Canvas_output* canvas) override;
    void buildContents(const void* context, Canvas_output* canvas) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    void onPointerUp(float x, float y, float scale) override;
    void onPointerMove(float x, float y, float scale) override;

    void closeFlyouts();
    std::int32_t rowCount() const;
    // The entry as a new part placed at insertIndex of "Part order" (-1: by
    // orchestral order); the part and its place are one undo step.
    void addInstrumentPart(std::uint32_t instrumentId, std::int32_t insertIndex);

    Score_model* m_document = nullptr;
    bool m_pinned = false;
    std::int32_t m_kind;
    std::vector<UI_instrument_group> m_categories;
    std::vector<std::shared_ptr<UI_interface_area>> m_headers;
    std::vector<std::uint32_t> m_flyout_panes;
    std::int32_t m_open_category = -1;  // index into m_categories
    std::uint32_t m_header_pane = 0;
    std::shared_ptr<UI_interface_area> m_prev_arrow, m_next_arrow;
    std::uint32_t m_page = 0;
    std::uint32_t m_page_count = 0;
    std::uint32_t m_headers_per_page = 0;
    float m_anchor_x = -1, m_anchor_y = -1;
    float m_min_y = 0;

private:
    std::shared_ptr<UI_interface_area> makeHeader(Canvas_output* canvas, UI_interface_layout& pane,
                                                  const ustring& title, std::int32_t command);
    void buildEntryGrid(Canvas_output* canvas, UI_interface_layout& pane, const UI_instrument_group& category);
    void openCategory(std::size_t index);
    void closeAllFlyouts();
    void clearStandingSelection() { applySelectedCommands({}); }
    // The index of the shown header under the point; -1 for none.
    std::int32_t headerAt(float x, float y) const;
};
