#pragma once
// UI_palette: the notation palette of a score window. A first tier of icon
// cells, one per family of symbols; hovering or clicking an icon opens the
// family's popup of glyph cells, whose commands go to the window like menu
// items. After each action the cells of the current entry settings and the
// armed tool are marked. Score window thread only.

#include "text/ustring.h"
#include "ui-interface/ui_interface.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class UI_state;

class UI_palette : public UI_interface {
public:
    explicit UI_palette(bool secondary);
    ~UI_palette() override;

    bool hitTest(float x, float y) override;
    bool hitTestAreas(float x, float y) override;
    void setFrame(float x, float y, float width, float height) override;
    // After a popup's change, dirties the palette's own extent, not the view.
    void layout(Canvas_output* canvas) override;
    void buildContents(const void* context, Canvas_output* canvas) override;
    void draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    void onPointerUp(float x, float y, float scale) override;
    void onPointerMove(float x, float y, float scale) override;
    // The pointer left the palette.
    void mouseWheel() override;
    // Brings the techniques tier up to the current instrument.
    void updateAreas(Canvas_output* canvas) override;

    void setInstrument(std::int32_t playlink, std::int32_t instrumentId);
    void markActiveCommands(const UI_state& state, std::int32_t command);
    void openTier(std::int32_t tier);
    void pinTier(std::int32_t tier);
    void closePopups();
    void resetPointer();
    // Tooltips of the expression list's commands (the toolkit knows no music).
    void buildExpressionTooltips(Canvas_output* canvas);

    // The commands markActiveCommands selects for state after command; empty
    // leaves the marks; {kCommandNone} clears them.
    static std::vector<std::int32_t> activeCommands(const UI_state& state, std::int32_t command);
    // The font of a technique shown by its name: "JazzText" 14, or the font
    // of the text style with that id among the packets (its size times 7/5
    // when the style scales).
    static Canvas_fontspec techniqueNameFont(std::int32_t styleId, const Core_packet_list& styles);

    // Told after each draw; the test suite's hook that lists the cells a
    // person sees. None in a normal run. Each window thread reads it.
    static std::atomic<void (*)(const UI_palette& palette)> s_drawn_observer;

    bool m_secondary;
    bool m_pinned = false;
    std::uint32_t m_pinned_layer = 0;
    std::vector<std::int32_t> m_tiers;
    std::vector<std::shared_ptr<UI_interface_area>> m_tier_cells;
    std::vector<std::uint32_t> m_tier_layers;
    std::int32_t m_open_tier = 0;
    std::map<std::pair<std::int32_t, std::int32_t>, std::uint32_t> m_technique_layers;
    std::set<std::pair<std::int32_t, std::int32_t>> m_technique_keys;
    std::int32_t m_instrument_id = 0;
    std::int32_t m_playlink = 1;
    ustring m_instrument_name;
    std::shared_ptr<UI_interface_area> m_techniques_cell;
    std::uint32_t m_default_technique_layer = 0;
    std::shared_ptr<UI_interface_area> m_techniques_header;
    float m_anchor_x = -1, m_anchor_y = -1;

private:
    void addTierCell(Canvas_output* canvas, std::int32_t tier, const char* background, float offset);
    void fillPopup(Canvas_output* canvas, UI_interface_layout& pane, std::int32_t tier, float offset);
    std::uint32_t addTechniquesLayer(Canvas_output* canvas, std::int32_t playlink, std::int32_t instrumentId);
    // The instrument's name in the list of links 2 and 3, else the link's label.
    ustring instrumentLabel(std::int32_t playlink, std::int32_t instrumentId) const;
    // Index into m_tiers of the tier's cell; -1 for none.
    std::int32_t cellIndexOfTier(std::int32_t tier) const;
    void resetAnchor() { m_anchor_x = m_anchor_y = -1; }
    // Everything the palette draws now: its shown panes widened by their
    // outsets, its shown tooltips.
    UI_rect ownExtent() const;
    // A popup's change: the own extent dirtied now (what is to go) and, with
    // the layout, once placed (what comes).
    void invalidateOwn();
    void requestOwnLayout();

    // Set by a popup's change, cleared by a move or a whole invalidation.
    bool m_own_repaint = false;
};
