#pragma once
// Controls: areas that hold a value the user changes. The check box and the
// pull-down list are bound to a preference id of a UI_preferences record,
// which they read and write; the button and the text box report through
// their command on release, the text box also through in-place editing.
// Each builds its own items in its constructor. Interface thread only.

#include "graphics/canvas_fontspec.h"
#include "graphics/canvas_output.h"
#include "text/ustring.h"
#include "ui-interface/ui_interface_area.h"

#include <cstdint>
#include <memory>
#include <vector>

class UI_interface;
class UI_preferences;

inline constexpr std::int32_t kCommandTextBoxClick = 874;

// Theme elements of the controls' texts.
inline constexpr std::int32_t kElementControlLabel = 86;
inline constexpr std::int32_t kElementControlLabelHover = 87;
inline constexpr std::int32_t kElementControlField = 88;

// Button image sizes: "UI/ui_" + prefix + "button.png".
inline constexpr std::int32_t kButtonLong = 1;
inline constexpr std::int32_t kButtonSmall = 2;
inline constexpr std::int32_t kButtonSmallMedium = 3;
inline constexpr std::int32_t kButtonSmallLong = 4;
inline constexpr std::int32_t kButtonRecord = 5;

class UI_control : public UI_interface_area {
public:
    using UI_interface_area::UI_interface_area;

    virtual void readFromModel(const UI_preferences& preferences) = 0;
    virtual void writeToModel(UI_preferences& preferences) = 0;
    virtual void onClick() = 0;
};

// The value is the box's selected mark.
class UI_control_checkbox : public UI_control {
public:
    UI_control_checkbox(Canvas_output* canvas, std::int32_t prefId, const ustring& label);

    void readFromModel(const UI_preferences& preferences) override;
    void writeToModel(UI_preferences& preferences) override;
    // Toggles and marks the box invalidated.
    void onClick() override;
    virtual void setChecked(bool checked);
    virtual bool isChecked() const;

    std::int32_t m_pref_id;
    ustring m_label;
};

class UI_control_button : public UI_control {
public:
    UI_control_button(Canvas_output* canvas, std::int32_t command, const ustring& label, const ustring& image,
                      const ustring& highlightedImage, const Canvas_color& labelColor);
    // The images by size kind (kButtonLong ...; any other: no prefix).
    UI_control_button(Canvas_output* canvas, std::int32_t command, const ustring& label, std::int32_t sizeKind,
                      float labelShiftX);

    void readFromModel(const UI_preferences&) override {}
    void writeToModel(UI_preferences&) override {}
    void onClick() override {}

private:
    void build(Canvas_output* canvas, std::int32_t command, const ustring& label, const ustring& image,
               const ustring& highlightedImage, const Canvas_color& labelColor, float labelShiftX);
};

struct UI_pulldown_entry {
    ustring m_list_text;
    ustring m_shown_text;
    std::int32_t m_value = 0;
};

class UI_control_pulldown : public UI_control {
public:
    UI_control_pulldown(Canvas_output* canvas, std::int32_t prefId, bool wide);
    // Not wide; an empty name gives the narrow default images.
    UI_control_pulldown(Canvas_output* canvas, std::int32_t prefId, const ustring& image);
    // Keeps a literal name from choosing the wide flag.
    UI_control_pulldown(Canvas_output* canvas, std::int32_t prefId, const char16_t* image)
        : UI_control_pulldown(canvas, prefId, ustring(image ? image : u""))
    {}

    // Shows the selected entry's text; nothing while the index is out of range.
    void update(Canvas_output* canvas) override;
    void readFromModel(const UI_preferences& preferences) override;
    // Nothing while the index is out of range.
    void writeToModel(UI_preferences& preferences) override;
    void onClick() override {}
    // The first entry of that value; the index stays when none has it.
    virtual void selectValue(std::int32_t value);
    // The selected entry's value; 0 while the index is out of range.
    std::int32_t selectedValue() const;

    void addEntry(const ustring& text, std::int32_t value);
    void addEntry(const ustring& listText, const ustring& shownText, std::int32_t value);
    void setTruncation(bool on, std::int32_t maxChars);
    void setFont(const Canvas_fontspec& font) { m_font = font; }

    std::int32_t m_pref_id;
    std::uint32_t m_selected_index = 0;
    std::vector<UI_pulldown_entry> m_entries;
    bool m_truncate = false;
    // UTF-16 units.
    std::int32_t m_max_chars = 8;
    Canvas_fontspec m_font;
    Canvas_color m_text_color;
    bool m_wide;

private:
    void build(Canvas_output* canvas, const ustring& image, const ustring& highlightedImage);
};

// One line of text or a number, edited in place on a double click.
class UI_text_box : public UI_control {
public:
    UI_text_box(Canvas_output* canvas, UI_interface* panel);
    // Drops the panel's text edit: it may point at this box.
    ~UI_text_box() override;
    UI_text_box(const UI_text_box&) = delete;
    UI_text_box& operator=(const UI_text_box&) = delete;

    void onDoubleClick(float x, float y) override;
    // In the number modes the user value is shown with the unit suffix.
    void setValue(float v) override;
    void setText(const ustring& text) override;
    void readFromModel(const UI_preferences&) override {}
    void writeToModel(UI_preferences&) override {}
    void onClick() override {}
    // The item sized to sizingText, then given text.
    void setStyle(Canvas_output* canvas, const Canvas_fontspec& font, const Canvas_color& color, const ustring& text,
                  const ustring& sizingText);
    // The raw range, the drag step per pointer unit and the entry mode; the
    // user range starts equal to the raw range (setUserRange changes it).
    void setValueRange(float minimum, float maximum, float step, std::int32_t mode);

    ustring m_text;
    Canvas_fontspec m_font;
    Canvas_color m_text_color{0, 0, 0, 1};
    // Owned by the area's item list.
    UI_item_text* m_text_item = nullptr;
    // kEditWholeNumber, kEditNumber or kEditText.
    std::int32_t m_edit_mode;

private:
    bool m_text_set_up = false;
};

// The writer UI_interface::applyToState uses: a UI_control writes its value.
void writeControlToModel(UI_interface_area& area, UI_preferences& preferences);
