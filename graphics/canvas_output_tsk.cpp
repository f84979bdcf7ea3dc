/*
 * Records drawing calls as text lines instead of painting them. Most overrides format their
 * arguments and pass them to writeLine, which appends to the stream and counts the line; the
 * indexed-colour and image operations write nothing. Coordinates are written as received, since
 * translateOrigin and applyScale are recorded but not applied. Path calls set a flag that controls
 * the indentation of moveTo, and style references live in the shared resource cache until
 * releaseStyleRefs deletes them.
 */
#include "graphics/canvas_output_tsk.h"

#include "graphics/canvas_resources.h"
#include "text/format.h"
#include "text/text_convert.h"

#include <cstdarg>
#include <string>

namespace {
// Single characters from here up are written as their code.
constexpr char16_t kFirstCodedCharacter = 128;
}  // namespace

Canvas_output_tsk::Canvas_output_tsk(Canvas_resources* resources, std::FILE* file)
    : Canvas_output(resources), m_file(file)
{}

Canvas_output_tsk::~Canvas_output_tsk() = default;

// The arguments must match the format exactly, as the compiler does not convert them: strings go
// in as char pointers, not as string objects. The stream must be open for writing. The count goes
// up once per call, even if the write fails or the text itself holds a line break.
void Canvas_output_tsk::writeLine(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::string line = vformatNarrowString(format, args);
    va_end(args);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), m_file);
    ++m_line_count;
}

void Canvas_output_tsk::resetOutelemColors()
{
    writeLine(" Reset Outelem Colors");
}
// The element is not recorded, so in screen mode different elements give the same line. With
// screen mode off, the base sends grey values instead, which do show.
void Canvas_output_tsk::setScreenColor(std::int32_t)
{
    writeLine(" Set Screen Color");
}

void Canvas_output_tsk::setStrokeColor(float r, float g, float b, float a)
{
    // %g keeps six significant digits, so 0.1234567 is written as 0.123457 and smaller differences
    // do not show in a dump.
    writeLine(" setStrokeColor (r=%g,g=%g,b=%g,a=%g)", double{r}, double{g}, double{b}, double{a});
}

void Canvas_output_tsk::setFillColor(float r, float g, float b, float a)
{
    writeLine(" setFillColor (r=%g,g=%g,b=%g,a=%g)", double{r}, double{g}, double{b}, double{a});
}

void Canvas_output_tsk::markSectionNumber(const char* label, std::uint32_t number)
{
    writeLine("*** %s %u ***", label, number);
}

void Canvas_output_tsk::markSection(const char* label)
{
    writeLine("*** %s ***", label);
}

void Canvas_output_tsk::saveState()
{
    writeLine(" saveState");
    // The base call keeps the line width and device pixel; without it, the scaling done by
    // applyPageTransform would outlast restoreState.
    Canvas_output::saveState();
}

void Canvas_output_tsk::restoreState()
{
    writeLine(" restoreState");
    Canvas_output::restoreState();
}

void Canvas_output_tsk::translateOrigin(float dx, float dy)
{
    writeLine(" translateOrigin (x=%g,y=%g)", double{dx}, double{dy});
}

void Canvas_output_tsk::applyScale(float sx, float sy)
{
    writeLine(" applyScale (x=%g,y=%g)", double{sx}, double{sy});
}
// Only the fact of clipping is recorded; two dumps with different rectangles look alike here.
void Canvas_output_tsk::setClippingRect(const Canvas_rect&)
{
    writeLine(" setClippingRect");
}

void Canvas_output_tsk::beginPath()
{
    writeLine(" beginPath");
    // Stays set until closePath or one of the fill and stroke calls, and has no other use than the
    // indentation in moveTo.
    m_path_open = true;
}

void Canvas_output_tsk::closePath()
{
    writeLine(" closePath");
    m_path_open = false;
}

void Canvas_output_tsk::fill()
{
    writeLine(" fill");
    m_path_open = false;
}

void Canvas_output_tsk::stroke()
{
    writeLine(" stroke");
    m_path_open = false;
}

void Canvas_output_tsk::fillstroke()
{
    writeLine(" fillstroke");
    m_path_open = false;
}

void Canvas_output_tsk::setLineWidth(float width)
{
    writeLine(" setLineWidth (w=%g)", double{width});
}
void Canvas_output_tsk::setOption(std::uint32_t option)
{
    writeLine(" setOption (opt=%u)", option);
}
void Canvas_output_tsk::setAntialias(bool on)
{
    writeLine(" setAntialias (b=%d)", on ? 1 : 0);
}
void Canvas_output_tsk::setTextStroke(bool on)
{
    writeLine(" setTextStroke (b=%d)", on ? 1 : 0);
}
void Canvas_output_tsk::setStrokeGrey(float k, float a)
{
    writeLine(" setStrokeGrey (k=%g,a=%g)", double{k}, double{a});
}
void Canvas_output_tsk::setFillGrey(float k, float a)
{
    writeLine(" setFillGrey (k=%g,a=%g)", double{k}, double{a});
}

void Canvas_output_tsk::moveTo(float x, float y)
{
    // Two spaces inside an open path, one outside, such as for the moveTo of drawInit. After
    // closePath a moveTo counts as outside, even if the path has not been stroked yet.
    writeLine(m_path_open ? "  moveTo (x=%g,y=%g)" : " moveTo (x=%g,y=%g)", double{x}, double{y});
}

void Canvas_output_tsk::moveRel(float dx, float dy)
{
    writeLine("  moveRel (x=%g,y=%g)", double{dx}, double{dy});
}
void Canvas_output_tsk::lineTo(float x, float y)
{
    writeLine("  lineTo (x=%g,y=%g)", double{x}, double{y});
}
void Canvas_output_tsk::lineRel(float dx, float dy)
{
    writeLine("  lineRel (x=%g,y=%g)", double{dx}, double{dy});
}

void Canvas_output_tsk::fillRect(float x, float y, float w, float h)
{
    writeLine("  fillRect (x=%g,y=%g,w=%g,h=%g)", double{x}, double{y}, double{w}, double{h});
}

void Canvas_output_tsk::rectangle(float x, float y, float w, float h)
{
    writeLine("  rectangle (x=%g,y=%g,w=%g,h=%g)", double{x}, double{y}, double{w}, double{h});
}

void Canvas_output_tsk::rectangle(const Canvas_rect& r)
{
    // Forwards to the four-number overload, so both forms leave the same single line.
    rectangle(r.x, r.y, r.width, r.height);
}

void Canvas_output_tsk::ellipse(float x, float y, float w, float h)
{
    writeLine("  ellipse (x=%g,y=%g,w=%g,h=%g)", double{x}, double{y}, double{w}, double{h});
}

void Canvas_output_tsk::ellipse(const Canvas_rect& r)
{
    ellipse(r.x, r.y, r.width, r.height);
}

void Canvas_output_tsk::bezier(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y)
{
    writeLine("  bezier (cp1x=%g,cp1y=%g,cp2x=%g,cp2y=%g,x=%g,y=%g)", double{cp1x}, double{cp1y}, double{cp2x},
              double{cp2y}, double{x}, double{y});
}

void Canvas_output_tsk::bezierQuad(float cpx, float cpy, float x, float y)
{
    writeLine("  bezierQuad (cpx=%g,cpy=%g,x=%g,y=%g)", double{cpx}, double{cpy}, double{x}, double{y});
}

Canvas_style_ref* Canvas_output_tsk::getStyleRef(const Canvas_fontspec& fontspec)
{
    // Written before the cache lookup, so the line appears for hits and misses alike and the dump
    // does not depend on what is cached already.
    writeLine(" getStyleRef");
    if (Canvas_style_ref* ref = resources()->findStyleRef(fontspec))
        return ref;
    // Ownership passes to the cache with addStyleRef; callers must not delete the pointer they
    // get.
    auto* ref = new Canvas_tsk_style_ref(fontspec);
    resources()->addStyleRef(fontspec, ref);
    return ref;
}

void Canvas_output_tsk::releaseStyleRefs()
{
    writeLine(" releaseStyleRefs");
    // Pointers handed out by getStyleRef are dead after this loop. Deleting through the base type
    // works because its destructor is virtual.
    for (Canvas_style_ref* ref : resources()->takeStyleRefs())
        delete ref;
}

void Canvas_output_tsk::textPos(float x, float y, float scale)
{
    writeLine(" textPos (x=%g,y=%g,scale=%g)", double{x}, double{y}, double{scale});
}

void Canvas_output_tsk::showText(Canvas_style_ref*, const char16_t* characters, std::size_t count)
{
    // A lone character from 128 up is written as a code, so U+00E9 gives 0x00e9; longer texts are
    // written as quoted UTF-8, even with such characters in them. Testing the count first keeps an
    // empty text from being indexed. The font reference is not recorded.
    if (count == 1 && characters[0] >= kFirstCodedCharacter) {
        writeLine(" showText (0x%04x)", static_cast<unsigned>(characters[0]));
    } else {
        writeLine(" showText ('%s')", toUtf8(ustring_view(characters, count)).c_str());
    }
    // Angle and factor hold for one text only, so the next one starts unrotated at factor 1.
    resetTextAngle();
}

Canvas_text_bounds Canvas_output_tsk::measureTextImage(Canvas_style_ref* ref, const ustring& text)
{
    writeLine(" measureTextImage ('%s')", toUtf8(text).c_str());
    // Width is the number of UTF-16 units times the font size: three units at size 12 give right
    // 36 and top 12. A character stored as a surrogate pair counts twice, and a null reference
    // gives bounds of zero.
    const float size = ref ? ref->m_font_size : 0.0f;
    return Canvas_text_bounds{0.0f, static_cast<float>(text.size()) * size, size, 0.0f};
}

void Canvas_output_tsk::setIndexedColor(std::int32_t, const Canvas_color&) {}
// Reports that no indexed colour was selected, whatever setIndexedColor was given before.
bool Canvas_output_tsk::useIndexedFillColor(std::int32_t)
{
    return false;
}
void Canvas_output_tsk::fillRectIndexed(std::int32_t, float, float, float, float) {}
void Canvas_output_tsk::drawImage(float, float, float, float, const Canvas_image_record*) {}
void Canvas_output_tsk::drawImageNatural(float, float, const Canvas_image_record*) {}
// No image is ever found here, so a dump does not depend on the images in the cache.
const Canvas_image_record* Canvas_output_tsk::imageNamed(const ustring&)
{
    return nullptr;
}

const Canvas_image_record* Canvas_output_tsk::adjustedImage(const Canvas_image_record*, double, double, double)
{
    return nullptr;
}
