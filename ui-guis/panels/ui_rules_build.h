#pragma once
// Internal to the rules editor: what building its layouts shares.

#include "graphics/canvas_fontspec.h"
#include "graphics/canvas_output.h"
#include "text/ustring.h"
#include "ui-guis/panels/ui_rules_editor.h"

#include <memory>

// The panel's dark ground (RGB 58, 66, 74).
inline constexpr Canvas_color kRulesPanelColor{0.2275f, 0.2588f, 0.2902f, 1.0f};

// The text colour when it reads on the ground (a contrast of 4.5 to 1 or
// more); else near-white on a dark ground, black on a light one. The
// themes' control label is dark for light dialogs.
Canvas_color readableOn(const Canvas_color& text, const Canvas_color& ground);

struct Rules_editor_build {
    Rules_editor_build(UI_rules_editor& editor, Canvas_output* canvas);

    // A new row layout at the end of the panel's panes.
    UI_interface_layout& newLayout();
    // The row layout's areas measured and numbered.
    void finish(UI_interface_layout& layout);
    void gap(UI_interface_layout& layout, float height);
    // A text area; align 0 sizes it by its text, 1..3 by the sample.
    std::shared_ptr<UI_interface_area> label(UI_interface_layout& layout, const ustring& text, const ustring& sample,
                                             std::int32_t align, float size = 12);
    Canvas_fontspec font(float size) const;

    UI_rules_editor& m_editor;
    Canvas_output* m_canvas;
    Canvas_color m_label_color;
};
