#pragma once
// UI_launch_screen: the start page the first empty score window shows in
// the middle of its view: New Score, Open and Import, the recent documents,
// the score templates, help and the maker's pages. Every item is a command
// the window performs. Window thread only.

#include "text/ustring.h"
#include "ui-interface/ui_interface.h"

#include <cstdint>
#include <vector>

inline constexpr std::int32_t kCommandLaunchNewScore = 884;
inline constexpr std::int32_t kCommandLaunchFirstTemplate = 885;
inline constexpr std::int32_t kCommandLaunchFirstRecent = 902;
inline constexpr std::int32_t kCommandLaunchOpen = 912;
inline constexpr std::int32_t kCommandLaunchImport = 913;
inline constexpr float kLaunchRecentWidth = 255;

struct UI_launch_recent {
    ustring m_name;
    // In the application's recent-document list, 0 the newest.
    std::int32_t m_position = 0;
    bool operator==(const UI_launch_recent&) const = default;
};

// A button of the template column: the command it sends and its name as
// shown (translated).
struct UI_launch_template_button {
    std::int32_t m_command = 0;
    ustring m_name;
    bool operator==(const UI_launch_template_button&) const = default;
};

// The recent column from the application's list (newest first): five
// places, one more for each tutorial passed over; a path of 260 characters
// or more uses its place and is not shown.
std::vector<UI_launch_recent> launchRecentEntries(const std::vector<ustring>& paths);

class UI_launch_screen : public UI_interface {
public:
    UI_launch_screen();
    ~UI_launch_screen() override;

    // The window hands the column, then asks for a rebuild.
    void setRecentList(std::vector<UI_launch_recent> recent) { m_recent = std::move(recent); }
    // The product's templates, in the order of the buttons; the window hands
    // them, then rebuilds the panel.
    void setTemplates(std::vector<UI_launch_template_button> templates) { m_templates = std::move(templates); }

    void buildContents(const void* context, Canvas_output* canvas) override;
    // The toolkit's release, then no area stays marked.
    void onPointerUp(float x, float y, float scale) override;

    std::shared_ptr<UI_interface_area> makeButton(UI_interface_layout& pane, Canvas_output* canvas,
                                                  const ustring& normal, const ustring& hover, const ustring& pressed,
                                                  const ustring& label, const Canvas_color& colour,
                                                  const Canvas_fontspec& font, std::int32_t command, bool big,
                                                  const ustring& secondLabel);
    std::shared_ptr<UI_interface_area> makeEntry(UI_interface_layout& pane, Canvas_output* canvas, const ustring& label,
                                                 const Canvas_color& colour, const Canvas_fontspec& font,
                                                 std::int32_t command);
    // The text with its middle replaced by "..." until it fits the width.
    static ustring fitText(Canvas_output* canvas, const Canvas_fontspec& font, float width, const ustring& text);

    std::vector<UI_launch_recent> m_recent;
    std::vector<UI_launch_template_button> m_templates;
    // The recent entries' fitted names, by command.
    std::vector<std::pair<std::int32_t, ustring>> m_recent_shown;
};
