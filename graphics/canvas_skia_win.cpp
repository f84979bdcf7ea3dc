/*
 * Draws into an in-memory bitmap and moves its pixels out again: to a target canvas, to a BMP
 * file, or back as pick ids. The constructor sets up the surface and the unit-to-pixel matrix that
 * drawing and picking share, and copying to a target adds back the offset this matrix takes off.
 * Element colours, indexed colours and images are held by the shared resources, so
 * resetOutelemColors has to store the element colours before setScreenColor can use them. Images
 * loaded or adjusted here are added there too, and callers get records, not pixels.
 */
#include "graphics/canvas_skia_win.h"

#include "graphics/canvas_resources.h"
#include "platform/safe_file.h"
#include "text/format.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

namespace gfx = platform::gfx;

namespace {

constexpr std::uint32_t kBmpFileHeaderBytes = 14;
constexpr std::uint32_t kBmpInfoHeaderBytes = 40;
constexpr float kHighResolutionFactor = 0.5f;
constexpr char16_t kHighResolutionSuffix[] = u"@2x";

// Appends the lowest bytes of value, low byte first, as BMP headers need: 54 in 4 bytes becomes
// 54, 0, 0, 0.
void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool readFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    // An empty file counts as unreadable, so an empty high-resolution file makes imageNamed try
    // the plain one.
    return !bytes.empty();
}

// A name inside the image folder: relative, with sub-folders ("UI/x.png")
// but no empty, "." or ".." part and no backslash, so it cannot reach outside.
bool isInsideFolderName(const ustring& name)
{
    if (name.empty() || name.find(u'\\') != ustring::npos || name.find(u'\0') != ustring::npos)
        return false;
    // Checks the parts between slashes: "UI/x.png" gives "UI", then "x.png". A leading, doubled or
    // trailing slash leaves an empty part, so the name is refused.
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find(u'/', start);
        const ustring part = name.substr(start, slash == ustring::npos ? ustring::npos : slash - start);
        if (part.empty() || part == u"." || part == u"..")
            return false;
        if (slash == ustring::npos)
            return true;
        start = slash + 1;
    }
}

std::uint8_t clampByte(double v)
{
    // The clamp must come before the cast, because converting an out-of-range double to a byte is
    // undefined.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

}  // namespace

Canvas_skia_win::Canvas_skia_win(Canvas_resources* resources, gfx::Canvas* target, const Canvas_device_rect& rect,
                                 float scale)
    : Canvas_skia_base(resources), m_target(target), m_rect(rect), m_scale(scale)
{
    // The subtraction is done in 64 bits because the difference of two 32-bit edges may not fit in
    // 32.
    const std::int64_t width = std::int64_t{rect.right} - rect.left;
    const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
    const std::int64_t bytes = width * height * 4;
    // The section size is passed as a 32-bit count, so larger surfaces are turned down here. 800 x
    // 600 needs 1,920,000 bytes. saveBitmapFile relies on the same limit for its 32-bit sizes.
    if (width > 0 && height > 0 && bytes <= std::numeric_limits<std::int32_t>::max()) {
        if (Canvas_section* section = resources->sectionMapping(static_cast<std::int32_t>(bytes))) {
            m_pixels = section->m_bytes;
            m_raster =
                gfx::RasterSurface::createOver(m_pixels.get(), static_cast<int>(width), static_cast<int>(height));
        }
    }
    // Reached for a bad rectangle, a refused section or a failed surface. The section is let go,
    // since the one-pixel surface does not draw into it.
    if (!m_raster) {
        m_pixels.reset();
        m_raster = gfx::RasterSurface::create(1, 1);
    }
    setCanvas(&m_raster->canvas());
    // One pixel expressed in units: at scale 2 the width is 0.5.
    setDefaultLineWidth(1.0f / scale);
    setAntialias(true);
    setTextSmoothing(true);
    // The negative y scale turns y-up units into top-down rows. With scale 2, left 10 and top
    // -100, the point (20, 30) lands on pixel (30, 40).
    m_raster->canvas().setMatrix(
        gfx::Matrix{scale, 0, 0, -double{scale}, -static_cast<double>(rect.left), -static_cast<double>(rect.top)});
}

Canvas_skia_win::~Canvas_skia_win()
{
    // The base class outlives this body, so it must drop its canvas pointer before the surface
    // that owns the canvas goes. m_pixels is released after that, as a member.
    setCanvas(nullptr);
    m_raster.reset();
}

int Canvas_skia_win::pixelWidth() const
{
    return m_raster->width();
}
int Canvas_skia_win::pixelHeight() const
{
    return m_raster->height();
}

void Canvas_skia_win::resetOutelemColors()
{
    // Element numbers start at 1 and include kOutputElementCount. Theme changes reach
    // setScreenColor only after this loop has run again.
    for (std::int32_t element = 1; element <= kOutputElementCount; ++element) {
        const Canvas_theme_colors& theme = resources()->themeColors(element);
        resources()->setElementDeviceColors(element, deviceColorOf(theme.m_fill), deviceColorOf(theme.m_stroke));
    }
}

void Canvas_skia_win::setScreenColor(std::int32_t element)
{
    const Canvas_device_colors colors = resources()->elementDeviceColors(element);
    setFillArgb(colors.m_fill);
    setStrokeArgb(colors.m_stroke);
}

void Canvas_skia_win::clearToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    canvas()->clear(gfx::makeArgb(255, r, g, b));
}

std::uint16_t Canvas_skia_win::pickIdAt(float x, float y)
{
    double px = x, py = y;
    canvas()->matrix().map(px, py);
    // Rounding down before the range test matters: -0.3 becomes -1 and is refused, where a plain
    // cast would give pixel 0.
    px = std::floor(px);
    py = std::floor(py);
    // Written as a negated test so that NaN coordinates also return 0.
    if (!(px >= 0 && py >= 0 && px < m_raster->width() && py < m_raster->height()))
        return 0;
    const std::uint32_t pixel =
        m_raster->pixels()[static_cast<std::size_t>(py) * m_raster->width() + static_cast<std::size_t>(px)];
    return pickIdOfColor(gfx::redOf(pixel), gfx::greenOf(pixel), gfx::blueOf(pixel));
}

void Canvas_skia_win::saveBitmapFile(const ustring& path)
{
    const std::uint32_t width = static_cast<std::uint32_t>(m_raster->width());
    const std::uint32_t height = static_cast<std::uint32_t>(m_raster->height());
    const std::uint32_t pixel_bytes = width * height * 4;
    std::vector<std::uint8_t> file;
    file.reserve(kBmpFileHeaderBytes + kBmpInfoHeaderBytes + pixel_bytes);
    file.push_back('B');
    file.push_back('M');
    // Total file size, then the offset of the pixels below: a 2 x 3 surface has 24 pixel bytes, so
    // the file is 78 bytes and its pixels start at 54.
    putLe(file, pixel_bytes + kBmpInfoHeaderBytes + kBmpFileHeaderBytes, 4);
    putLe(file, 0, 2);
    putLe(file, 0, 2);
    putLe(file, kBmpInfoHeaderBytes + kBmpFileHeaderBytes, 4);
    putLe(file, kBmpInfoHeaderBytes, 4);
    putLe(file, width, 4);
    putLe(file, static_cast<std::uint32_t>(-static_cast<std::int32_t>(height)), 4);  // rows top-down
    putLe(file, 1, 2);
    putLe(file, 32, 2);
    putLe(file, 0, 4);  // uncompressed
    putLe(file, pixel_bytes, 4);
    putLe(file, 0, 4);
    putLe(file, 0, 4);
    putLe(file, 0, 4);
    putLe(file, 0, 4);
    // The surface's byte order and row order already match the header, so the pixels are copied
    // unchanged. 32-bit rows need no padding.
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(m_raster->pixels());
    file.insert(file.end(), pixels, pixels + pixel_bytes);

    platform::replaceFileContents(toUtf8(path), file.data(), file.size());
}

void Canvas_skia_win::blitToTarget()
{
    if (m_target)
        blitTo(*m_target);
}

void Canvas_skia_win::blitTo(gfx::Canvas& target)
{
    m_raster->copyInto(target, m_rect.left, m_rect.top);
}

void Canvas_skia_win::setIndexedColor(std::int32_t index, const Canvas_color& color)
{
    resources()->setIndexedColor(index, deviceColorOf(color));
}

bool Canvas_skia_win::useIndexedFillColor(std::int32_t index)
{
    setFillArgb(resources()->indexedColor(index));
    return true;
}

void Canvas_skia_win::fillRectIndexed(std::int32_t index, float x, float y, float w, float h)
{
    if (useIndexedFillColor(index))
        fillRect(x, y, w, h);
}

void Canvas_skia_win::drawImage(float x, float y, float w, float h, const Canvas_image_record* record)
{
    if (gfx::Image* image = resources()->imageById(record)) {
        gfx::Canvas& c = *canvas();
        c.save();
        // Flips the image upright in y-up space, with (x, y) as its lower left corner. For y 10
        // and h 4, the top row lands at 14 and the bottom edge at 10.
        c.translate(x, y);
        c.scale(1, -1);
        c.translate(0, -h);
        c.drawImage(*image, 0, 0, w, h, gfx::Filter::best);
        c.restore();
    }
    // Runs even when no image was found.
    resetTextAngle();
}

void Canvas_skia_win::drawImageNatural(float x, float y, const Canvas_image_record* record)
{
    if (record)
        drawImage(x, y, record->m_width, record->m_height, record);
}

const Canvas_image_record* Canvas_skia_win::imageNamed(const ustring& name)
{
    // The cache is asked first, so the name check and the file reads happen only for names it does
    // not hold.
    if (const Canvas_image_record* cached = resources()->imageNamed(name))
        return cached;
    if (!isInsideFolderName(name))
        return nullptr;
    const std::filesystem::path folder = toUtf8(resources()->imageFolder());
    const std::filesystem::path plain = toUtf8(name);
    const std::filesystem::path high =
        plain.parent_path() / (plain.stem().string() + toUtf8(kHighResolutionSuffix) + plain.extension().string());
    std::vector<std::uint8_t> bytes;
    float factor = kHighResolutionFactor;
    if (!readFile(folder / high, bytes)) {
        factor = 1.0f;
        if (!readFile(folder / plain, bytes))
            return nullptr;
    }
    gfx::ImagePtr image = gfx::decodeImage(bytes.data(), bytes.size());
    if (!image)
        return nullptr;
    // Size in units: a high-resolution file 64 pixels wide gives 32, so drawImageNatural draws
    // both variants equally large. The record takes the requested name, whichever file was read.
    const float width = image->width() * factor, height = image->height() * factor;
    return resources()->addImage(std::make_unique<Container_skimage>(std::move(image)), width, height, name);
}

const Canvas_image_record* Canvas_skia_win::adjustedImage(const Canvas_image_record* record, double brightness,
                                                          double contrast, double alpha)
{
    const gfx::Image* image = resources()->imageById(record);
    if (!image)
        return nullptr;
    // Works on its own pixel vector and builds a new image from it.
    std::vector<std::uint32_t> pixels = image->pixels();
    for (std::uint32_t& pixel : pixels) {
        auto channel = [&](int shift) {
            const double c = (pixel >> shift) & 0xFF;
            // Contrast spreads values around mid-grey, brightness shifts them, and 0 for both
            // changes nothing. With contrast 0.2 and brightness 0.1, 200 becomes 87 + 127.5 + 25.5
            // = 240.
            return clampByte(std::trunc((c - 127.5) * (contrast + 1) + 127.5 + brightness * 255 + 0.5));
        };
        // Alpha is scaled first because it caps the channels: 255 at 0.5 gives 128, so a channel
        // of 240 is cut to 128.
        const std::uint8_t a = clampByte(std::trunc(double(pixel >> 24) * alpha + 0.5));
        // Colour channels stay within alpha so the pixels remain premultiplied.
        const std::uint8_t r = std::min(channel(16), a), g = std::min(channel(8), a), b = std::min(channel(0), a);
        pixel = gfx::makeArgb(a, r, g, b);
    }
    gfx::ImagePtr adjusted = gfx::Image::fromPixels(image->width(), image->height(), std::move(pixels));
    if (!adjusted)
        return nullptr;
    const ustring name = record->m_name + formatWideString(u"_b%3.2f_c%4.2f", brightness, contrast);
    const float width = static_cast<float>(adjusted->width()), height = static_cast<float>(adjusted->height());
    return resources()->addImage(std::make_unique<Container_skimage>(std::move(adjusted)), width, height, name);
}

void Canvas_skia_win::yieldTime()
{
    std::this_thread::yield();
}
