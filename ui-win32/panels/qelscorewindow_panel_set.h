#pragma once
// The score window's panel set as the window and its view reach it: the
// window's panel interface and the view's, both over one UI_interfaces.
// Window thread only.

#include "ui-guis/panel_set/ui_interfaces.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"

#include <functional>
#include <memory>

class QelPanelSet final : public QelWindowInterfaces, public QelViewPanels {
public:
    // Builds every panel with the canvas (none: panels without images);
    // measuringCanvas makes the canvas panels are laid out with.
    QelPanelSet(Canvas_output* canvas, std::function<std::unique_ptr<Canvas_output>()> measuringCanvas);
    ~QelPanelSet() override;

    UI_interfaces& set() { return m_set; }

    // ---- QelWindowInterfaces
    std::vector<UI_interface*> panels() override;
    bool inWindowSpace(const UI_interface* panel) const override;
    void panelToView(float& x, float& y) const override { m_set.panelToView(x, y); }
    void panelLengthToView(float& dx, float& dy) const override { m_set.panelLengthToView(dx, dy); }
    void layout() override;
    bool updateVisibility(UI_state& state) override { return m_set.updateVisibility(state); }
    void onAction(UI_state& state, std::int32_t action, UI_change_set changes) override
    {
        m_set.onAction(state, action, changes);
    }
    void onUndoRedo(std::uint32_t mode) override { m_set.onUndoRedo(mode); }
    void onSelectionChanged(UI_state& state) override { m_set.onSelectionChanged(state); }
    void onTimer() override { m_set.onTimer(); }
    void refreshVisible(UI_state& state) override;
    void rebuildTooltips(Canvas_output* canvas) override;
    void setDocument(Score_model* model) override { m_set.setDocument(model); }
    Score_model* document() const override { return m_set.m_document; }
    bool showViewInfo(const Ply_display& display, bool force) override;
    UI_panel_set* panelSet() override { return &m_set; }
    bool openPlaylist(Score_model& model) override { return m_set.openPlaylist(&model); }
    bool reloadPlaylist(Score_model& model) override { return m_set.reloadPlaylist(&model); }
    bool setRecentDocuments(const std::vector<ustring>& paths) override;
    void rebuildInstrumentPalettes() override { m_set.rebuildInstrumentPalettes(); }
    void refreshInstrumentPanels(UI_state& state, UI_change_set changes) override;

    // ---- QelViewPanels
    bool hitTest(float x, float y) override { return m_set.hitTest(x, y); }
    void pointerDown(float x, float y, std::uint16_t) override { m_set.pointerDown(x, y, 1, 0); }
    void pointerUp(float x, float y) override { m_set.pointerUp(x, y); }
    void pointerMove(float x, float y) override { m_set.pointerMove(x, y); }
    void pointerLeft() override { m_set.pointerLeave(); }
    void popUpPaletteAt(bool show, float x, float y) override { m_set.showFloatingPalette(show, x, y); }
    void selectionChanged(UI_state& state) override { m_set.onSelectionChanged(state); }
    void setModifierKeys(bool shift, bool ctrl, bool alt) override { m_set.setKeyModifiers(shift, ctrl, alt); }
    bool textFormatBarFollowsSelection() const override { return true; }
    bool textFormatBarShown() const override;
    void showTextFormatBar(const Score_layout& layout, const Core_packet& packet, UI_state& state) override;
    void hideTextFormatBar() override { m_set.showTextFormatBar(false); }
    // The family names the bar offers (the window's list, read when the bar
    // comes up).
    void setFontFamilies(const std::vector<ustring>* families) { m_families = families; }
    void setViewTransform(const TRect& visible, float zoom) override;
    void placeMarginShadow(float x) override { m_set.placeMarginShadow(x); }
    void drawPanels(Canvas_output& canvas, const TRect& area, bool overlayPass) override;

private:
    UI_interfaces m_set;
    std::function<std::unique_ptr<Canvas_output>()> m_measuring_canvas;
    const std::vector<ustring>* m_families = nullptr;
};
