#pragma once
// UI_mode_popup: the one-line strip a score window shows across the top of
// its score view while a mode is active that a click leaves: one text, and
// one window action the click posts. Window thread only.

#include "graphics/canvas_fontspec.h"
#include "text/ustring.h"
#include "ui-interface/ui_interface.h"

#include <cstdint>

class UI_mode_popup : public UI_interface {
public:
    UI_mode_popup();

    // Takes the text, its font and the action a click runs; the host
    // builds the strip anew.
    void setContent(const ustring& text, const Canvas_fontspec& font, std::int32_t command);
    void buildContents(const void* context, Canvas_output* canvas) override;

    ustring m_text;
    Canvas_fontspec m_font;
    std::int32_t m_command = kCommandNone;
};
