#pragma once
// The rows of the property list (property_list_ctrl.h): a label on the left,
// a value on the right, and the in-place editor a row puts over its value
// cell. Rows draw themselves, make their editor and convert values; the list
// lays them out and routes input. Window thread of the dialog.

#include "platform/graphics/gfx_canvas.h"
#include "platform/window/window_events.h"
#include "text/ustring.h"
#include "ui-win32/dialogs/edit_line.h"
#include "ui-win32/dialogs/property_value.h"

#include <cstdint>
#include <memory>
#include <vector>

class CPropertyListCtrl;

// Row kinds.
inline constexpr int kRowCategory = 1;
inline constexpr int kRowValue = 2;
inline constexpr int kRowEdit = 3;
inline constexpr int kRowList = 4;

// Activation reasons.
inline constexpr int kActivateSelected = 1;
inline constexpr int kActivateMargin = 2;
inline constexpr int kActivateClick = 3;
inline constexpr int kActivateDoubleClick = 4;
inline constexpr int kActivateTab = 6;
inline constexpr int kActivateKey = 7;

// What a row draws with: the list's prepared colours and the cell.
struct Property_draw_context {
    platform::gfx::Canvas& canvas;
    platform::window::Rect cell;
    bool selected = false;
    bool disabled = false;
    bool bold = false;
    bool italic = false;
    platform::gfx::Argb colorText, colorBack, colorSelText, colorSelBack, colorDisabled;
};

// The in-place editor over a value cell.
class Property_editor {
public:
    Property_editor(CPropertyListCtrl& list, const platform::window::Rect& cell) : m_list(list), m_cell(cell) {}
    virtual ~Property_editor() = default;
    Property_editor(const Property_editor&) = delete;
    Property_editor& operator=(const Property_editor&) = delete;

    const platform::window::Rect& cell() const { return m_cell; }
    CPropertyListCtrl& list() const { return m_list; }
    virtual ustring text() const = 0;
    virtual void paint(platform::gfx::Canvas& canvas, bool focused) = 0;
    // A key while the editor has the focus; true when used.
    virtual bool key(const platform::window::KeyEvent& event) = 0;
    // A typed character sent on by the list.
    virtual void character(char32_t c) = 0;
    virtual void pointer(const platform::window::PointerEvent&) {}
    virtual void focusGained() {}
    // Losing the focus: the list hears a commit or a cancel.
    virtual void focusLost() = 0;
    virtual void selectAll() {}

protected:
    CPropertyListCtrl& m_list;
    platform::window::Rect m_cell;
};

class IProperty {
public:
    virtual ~IProperty() = default;
    virtual int rowKind() const = 0;
    virtual void setOwner(CPropertyListCtrl* list) = 0;
    virtual const ustring& label() const = 0;
    virtual bool setEnabled(int value) = 0;
    virtual bool isEnabled() const = 0;
    virtual void setUserData(std::intptr_t value) = 0;
    virtual std::intptr_t userData() const = 0;
    virtual void drawLabel(Property_draw_context& context) = 0;
    virtual void drawValue(Property_draw_context& context) = 0;
    virtual std::unique_ptr<Property_editor> createEditor(CPropertyListCtrl& list,
                                                          const platform::window::Rect& cell) = 0;
    virtual bool activate(int reason, platform::window::Point param) = 0;
    virtual bool valueText(ustring& out) const = 0;
    virtual std::size_t valueTextLength() const = 0;
    virtual bool copyValue(Property_value& out) const = 0;
    virtual bool takeEditorText(const Property_editor& editor) = 0;
    virtual bool assignValue(const Property_value& value) = 0;
    virtual void setBold(bool value) = 0;
    virtual void setItalic(bool value) = 0;
    virtual bool isBold() const = 0;
    virtual bool isItalic() const = 0;
};

class CProperty : public IProperty {
public:
    explicit CProperty(ustring_view label) : m_label(label) {}
    void setOwner(CPropertyListCtrl* list) override { m_owner = list; }
    const ustring& label() const override { return m_label; }
    bool setEnabled(int value) override { return m_enabled = value == 1; }
    bool isEnabled() const override { return m_enabled; }
    void setUserData(std::intptr_t value) override { m_user_data = value; }
    std::intptr_t userData() const override { return m_user_data; }
    void drawLabel(Property_draw_context& context) override;
    void drawValue(Property_draw_context&) override {}
    std::unique_ptr<Property_editor> createEditor(CPropertyListCtrl&, const platform::window::Rect&) override
    {
        return nullptr;
    }
    bool activate(int, platform::window::Point) override { return true; }
    bool valueText(ustring&) const override { return false; }
    std::size_t valueTextLength() const override { return 0; }
    bool copyValue(Property_value&) const override { return false; }
    bool takeEditorText(const Property_editor&) override { return false; }
    bool assignValue(const Property_value&) override { return false; }
    void setBold(bool value) override { m_bold = value; }
    void setItalic(bool value) override { m_italic = value; }
    bool isBold() const override { return m_bold; }
    bool isItalic() const override { return m_italic; }

protected:
    CPropertyListCtrl* m_owner = nullptr;
    ustring m_label;
    bool m_enabled = true;
    std::intptr_t m_user_data = 0;
    bool m_bold = false;
    bool m_italic = false;
};

// A value shown, no editor.
class CPropertyItem : public CProperty {
public:
    using CProperty::CProperty;
    int rowKind() const override { return kRowValue; }
    void drawValue(Property_draw_context& context) override;
    bool valueText(ustring& out) const override;
    std::size_t valueTextLength() const override;
    bool copyValue(Property_value& out) const override;
    bool assignValue(const Property_value& value) override;
    const Property_value& value() const { return m_value; }

protected:
    Property_value m_value;
};

// A text field over the value.
class CPropertyEditItem : public CPropertyItem {
public:
    using CPropertyItem::CPropertyItem;
    int rowKind() const override { return kRowEdit; }
    std::unique_ptr<Property_editor> createEditor(CPropertyListCtrl& list, const platform::window::Rect& cell) override;
    bool activate(int reason, platform::window::Point param) override;
    bool takeEditorText(const Property_editor& editor) override;
    // The first value assigned fixes the kind later ones convert to.
    bool assignValue(const Property_value& value) override;
};

// A drop-down list of options; the value is the selected option's index.
class CPropertyListItem : public CPropertyItem {
public:
    explicit CPropertyListItem(ustring_view label);
    int rowKind() const override { return kRowList; }
    void setOptions(const std::vector<ustring>& texts);
    const std::vector<ustring>& options() const { return m_options; }
    std::int32_t selectedIndex() const { return m_value.intValue(); }
    std::unique_ptr<Property_editor> createEditor(CPropertyListCtrl& list, const platform::window::Rect& cell) override;
    bool activate(int reason, platform::window::Point param) override;
    bool valueText(ustring& out) const override;
    std::size_t valueTextLength() const override;
    bool takeEditorText(const Property_editor& editor) override;
    // A text selects the option with exactly that text (false when none);
    // a number is the index, one at or past the end becomes 0.
    bool assignValue(const Property_value& value) override;

private:
    std::vector<ustring> m_options;
};

std::unique_ptr<IProperty> makeListRow(ustring_view label, const std::vector<ustring>& texts, std::int32_t selected,
                                       std::intptr_t userData);
std::unique_ptr<IProperty> makeTextRow(ustring_view label, ustring_view text, std::intptr_t userData);
std::unique_ptr<IProperty> makeValueRow(ustring_view label, const Property_value& value, std::intptr_t userData);
