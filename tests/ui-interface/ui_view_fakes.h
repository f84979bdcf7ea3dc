/*
 * Stands in for the window and the owner that a host view talks to, so a test can drive the view
 * and then read back what it asked for. Most calls just bump a counter or append to a list, and
 * the queries give fixed or stored answers. The sample panel supplies real areas for such a view
 * to hit.
 */
#pragma once
// A window and an owner for the host view that record what the view asks of
// them, and a small panel of commanded areas.

#include "ui-interface/ui_interface_view.h"
#include "ui-interface/ui_toolkit_preferences.h"

#include <string>
#include <vector>

// The lists and counters are never reset here, so a test compares against an earlier reading or a
// fresh object.
struct Fake_view_window : UI_view_window {
    std::vector<UI_pixel_rect> invalidated;
    int invalidated_all = 0;
    int captures = 0, releases = 0;
    int direct_draws = 0;
    bool edit_open = false;
    UI_pixel_rect edit_box;
    ustring edit_text;

    void invalidateRect(const UI_pixel_rect& rect) override { invalidated.push_back(rect); }
    void invalidateAll() override { ++invalidated_all; }
    // Captures and releases are counted apart, so a test can check that they balance.
    void captureMouse(bool on) override { ++(on ? captures : releases); }
    void trackLeave() override {}
    // The drawing callback is counted but never run, so no canvas is needed.
    void drawNow(const std::function<void(platform::gfx::Canvas&)>&) override { ++direct_draws; }
    UI_edit_field_font editFieldFont() const override { return {10, 14}; }
    // Keeps the box and text, which stay readable after closeEditField; only the open flag
    // changes.
    void openEditField(const UI_pixel_rect& box, const ustring& text, bool) override
    {
        edit_open = true;
        edit_box = box;
        edit_text = text;
    }
    bool editFieldOpen() const override { return edit_open; }
    ustring editFieldText() const override { return edit_text; }
    void closeEditField() override { edit_open = false; }
};

struct Fake_view_owner : UI_view_owner {
    std::vector<std::pair<std::int32_t, std::int32_t>> actions;
    std::vector<std::int32_t> arguments;
    int closes = 0, closed = 0, messages = 0, updates = 0, publishes = 0;
    UI_preferences preferences;

    // The view gets no state, document or part from this owner and has to cope with null for all
    // three.
    UI_state* editingState() override { return nullptr; }
    Score_document* document() override { return nullptr; }
    Score_part* currentPartStream() override { return nullptr; }
    // Points into this object, so changes the view makes show up in preferences directly.
    UI_preferences* interfacePreferences() override { return &preferences; }
    void publishInterfacePreferences() override { ++publishes; }
    void setCommandArgument(std::int32_t value) override { arguments.push_back(value); }
    void performAction(std::int32_t command, std::int32_t argument) override
    {
        actions.emplace_back(command, argument);
    }
    void forwardKeyDown(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void forwardKeyUp(std::uint32_t) override {}
    void forwardChar(char32_t, std::uint32_t, std::uint32_t) override {}
    void closeView(QelBaseInterfaceView*) override { ++closes; }
    void viewClosed(QelBaseInterfaceView*) override { ++closed; }
    void showPanelMessage(const ustring&, const ustring&) override { ++messages; }
    ustring chooseFileTarget(const UI_interface&) override { return {}; }
    const void* interfaceSettings() override { return nullptr; }
    void loadInterfaceTheme(Canvas_resources&) override {}
    bool flashScreenUpdates() const override { return false; }
    void updateFromState() override { ++updates; }
};

// Two buttons in a row: a grey one (command 501, value 7) and a blue one
// (command 502), each with a label; hover marks follow the pointer.
class Sample_panel : public UI_interface {
public:
    Sample_panel() : UI_interface(false) {}
    float preferredWidth() const override { return 160; }
    float preferredHeight() const override { return 60; }
    void buildContents(const void*, Canvas_output* canvas) override;

    // Shared with the layout and refilled by each buildContents, so it is empty until the first
    // build.
    std::vector<std::shared_ptr<UI_interface_area>> buttons;
    int double_clicks = 0;
};
