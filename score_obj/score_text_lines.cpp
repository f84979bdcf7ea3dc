#include "score_obj/score_text_lines.h"

#include "graphics/canvas_output.h"

#include <algorithm>

namespace {

// Baseline to baseline of a text's lines, in font sizes.
constexpr float kTitleLineSpacing = 1.15f;

}  // namespace

// The result has at least one line: an empty text gives one empty line, and a text ending in a
// newline gives an empty last line.
std::vector<ustring> titleLines(const ustring& text)
{
    std::vector<ustring> lines;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(u'\n', at);
        ustring line = text.substr(at, end == ustring::npos ? ustring::npos : end - at);
        std::erase(line, u'\r');
        lines.push_back(std::move(line));
        if (end == ustring::npos)
            return lines;
        at = end + 1;
    }
}

float titleLineStep(float font_size)
{
    return kTitleLineSpacing * font_size;
}

TBounds measureTitleLines(Canvas_output& canvas, Canvas_style_ref* font, const ustring& text)
{
    const std::vector<ustring> lines = titleLines(text);
    // Without a font the step is 0 and the lines share one baseline.
    const float step = titleLineStep(font != nullptr ? font->m_font_size : 0.0f);
    TBounds box{};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Canvas_text_bounds line = canvas.measureTextImage(font, lines[i]);
        const float drop = static_cast<float>(i) * step;
        if (i == 0) {
            box = TBounds{line.left, line.right, line.top, line.bottom};
        } else {
            box.left = std::min(box.left, line.left);
            box.right = std::max(box.right, line.right);
            // Lower lines have smaller y. At font size 10 the third line drops 23, so its bottom
            // of -2 becomes -25.
            box.below = line.bottom - drop;
        }
    }
    return box;
}
