#pragma once
// Internal to the controls: the set-up their areas and items share.

#include "graphics/canvas_fontspec.h"
#include "graphics/canvas_output.h"
#include "text/ustring.h"
#include "ui-interface/ui_interface_area.h"
#include "ui-interface/ui_item.h"

#include <cstdint>
#include <memory>

namespace ui_controls {

inline constexpr float kControlFontSize = 12;
// UI_item_text alignments.
inline constexpr std::int32_t kTextLeft = 1;
inline constexpr std::int32_t kTextCentre = 2;

// None for an empty name or an image the canvas cannot supply.
const Canvas_image_record* imageOf(Canvas_output* canvas, const ustring& name);
// The stroke colour of an element's theme entry; an element without one
// gets an entry of (0, 0, 0, 0).
Canvas_color themeStroke(Canvas_output* canvas, std::int32_t element);
// The interface language's family.
Canvas_fontspec controlFont(float size);
// Command, item layout, alignment (centred, middle), no border, no
// background, no automatic scale.
void setUpControlArea(UI_interface_area& area, std::int32_t command, std::int32_t layoutMode, bool centred,
                      bool middle);
// Both highlight boxes off, no automatic scale.
std::shared_ptr<UI_item_image> makeImageItem(Canvas_output* canvas);
// Both highlight boxes off, no shadow, the line as high as the font.
std::shared_ptr<UI_item_text> makeTextItem(Canvas_output* canvas);

}  // namespace ui_controls
