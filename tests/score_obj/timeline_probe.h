/*
 * Renders one connector into a string, so that a test can search what was drawn. drawOn lends a
 * probe to the context for a single draw call, collects the dumped text and the element colours,
 * and takes the probe away again; has then looks for a piece of that text.
 */
#pragma once
// Draws a timeline connector on a text-dump surface that also keeps the
// element colours asked for, in screen, print or pick mode.

#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_pasteup_ctx.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace timeline_test {

class Element_probe : public Canvas_output_tsk {
public:
    Element_probe(Canvas_resources* resources, std::FILE* file) : Canvas_output_tsk(resources, file) {}
    void setScreenColor(std::int32_t element) override
    {
        elements.push_back(element);
        Canvas_output_tsk::setScreenColor(element);
    }
    std::vector<std::int32_t> elements;
};

// Print is the mode in which both the screen and the pick flag are off.
enum class Surface { Screen, Print, Pick };

struct Drawn {
    std::string dump;
    // Element colours a screen surface was asked for.
    std::vector<std::int32_t> elements;
};

// The context's canvas is replaced and left null afterwards, so a canvas set by the caller is not
// restored. The inner block destroys the probe while its file is still open.
template <class Connector>
Drawn drawOn(Score_pasteup_ctx& ctx, Connector& connector, Surface surface, bool selected = false)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    Drawn drawn;
    {
        Canvas_resources resources;
        Element_probe probe(&resources, file);
        probe.setScreenMode(surface == Surface::Screen);
        probe.setPickMode(surface == Surface::Pick);
        ctx.m_canvas = &probe;
        Score_draw_opts options;
        options.selected = selected;
        connector.draw(ctx, options);
        ctx.m_canvas = nullptr;
        drawn.elements = probe.elements;
    }
    // The memory stream's buffer and size are final once it is closed, so the text is copied after
    // this, and the buffer is then the caller's to free.
    std::fclose(file);
    drawn.dump.assign(buffer, size);
    std::free(buffer);
    return drawn;
}

inline bool has(const std::string& dump, const std::string& line)
{
    // Matches anywhere, so a piece of a longer line also counts as found.
    return dump.find(line) != std::string::npos;
}

}  // namespace timeline_test
