#pragma once
// UI_text_format: the bar that comes up at the bottom of the score view for
// a selected or edited text object: font family, size, bold and italic.
// Every choice posts kCommandApplyFont, which applies the bar's font to the first
// target of the selection as one undoable edit. Window thread only.

#include "core/core_enum_codes.h"
#include "ui-interface/ui_controls.h"
#include "ui-interface/ui_interface.h"
#include "ui/actions/ui_panel_set.h"

#include <cstdint>
#include <vector>

class Core_packet;
class Score_layout;
class UI_text_format;

inline constexpr std::int32_t kCommandApplyFont = ENUM_UI_COMMAND_APCF;

// The font or the size list; its code says which.
class UI_text_format_pulldown : public UI_control_pulldown {
public:
    UI_text_format_pulldown(Canvas_output* canvas, UI_text_format& owner, std::uint32_t code, bool wide);
    // The choice goes into the bar's font, which the bar then applies.
    void selectValue(std::int32_t value) override;
    // The same without applying (the bar showing a font).
    void showValue(std::int32_t value);

    UI_text_format& m_owner;
    std::uint32_t m_code;
};

// Bold or Italic; its code says which.
class UI_text_format_checkbox : public UI_control_checkbox {
public:
    UI_text_format_checkbox(Canvas_output* canvas, const ustring& label, UI_text_format& owner, std::uint32_t code);
    void onClick() override;

    UI_text_format& m_owner;
    std::uint32_t m_code;
};

class UI_text_format : public UI_interface {
public:
    UI_text_format();
    ~UI_text_format() override;

    // The object's font: its text style's font in the layout with the
    // packet's own font properties laid over it.
    void loadFont(const Score_layout& layout, const Core_packet& packet);
    void setFamilies(std::vector<ustring> families) { m_families = std::move(families); }

    void buildContents(const void* context, Canvas_output* canvas) override;
    // Lays the bar out at its frame, then widens it to the left when its
    // controls reach past its right edge, so the size list stays inside.
    void layout(Canvas_output* canvas) override;
    // No hover marks.
    void onPointerMove(float, float, float) override {}

    // A control changed the font: kCommandApplyFont.
    void fontChanged();

    UI_font_record m_font;
    std::vector<ustring> m_families;
    UI_text_format_pulldown* m_font_pulldown = nullptr;
    UI_text_format_pulldown* m_size_pulldown = nullptr;
    UI_text_format_checkbox* m_bold_checkbox = nullptr;
    UI_text_format_checkbox* m_italic_checkbox = nullptr;
};
