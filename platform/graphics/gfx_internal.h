#pragma once
// What the drawing layer's files share about cairo and FreeType. Only
// platform/graphics includes this, and platform/window, whose cairo xcb
// surfaces are wrapped as canvases.

#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_image.h"
#include "platform/graphics/gfx_typeface.h"
#include "platform/graphics/gfx_types.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::gfx {

struct Typeface::Impl {
    ~Impl();

    cairo_font_face_t* face = nullptr;
    FcCharSet* charset = nullptr;  // owned
    std::string family;
    FontStyle style;
    // Where the face came from, to open it again for a synthesized copy.
    std::filesystem::path file;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    int index = 0;
    bool from_pattern = false;
};

struct Image::Impl {
    ~Impl();

    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    cairo_surface_t* surface = nullptr;  // over pixels
};

// The decoders behind decodeImage. Each returns premultiplied pixels or
// false with the reason.
struct DecodedPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
bool decodePng(const std::uint8_t* bytes, std::size_t length, DecodedPixels& out, std::string& error);
bool decodeJpeg(const std::uint8_t* bytes, std::size_t length, DecodedPixels& out, std::string& error);
bool decodeWebp(const std::uint8_t* bytes, std::size_t length, DecodedPixels& out, std::string& error);
bool decodeGif(const std::uint8_t* bytes, std::size_t length, DecodedPixels& out, std::string& error);
// Within kMaxImageSide and kMaxImagePixels.
bool imageSizeAllowed(std::int64_t width, std::int64_t height);
// Straight-alpha BGRA bytes -> premultiplied pixel words.
void premultiplyBgra(const std::uint8_t* bgra, std::size_t count, std::uint32_t* out);

struct Canvas::Impl {
    explicit Impl(cairo_t* context) : cr(cairo_reference(context)) {}
    ~Impl() { cairo_destroy(cr); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    cairo_t* cr;
    int save_depth = 0;
};

// A canvas over a cairo context that the caller keeps alive; the canvas
// takes a reference of its own.
std::unique_ptr<Canvas> makeCanvas(cairo_t* cr);

// Serialises FreeType face creation and fontconfig configuration changes.
std::mutex& fontMutex();

}  // namespace platform::gfx
