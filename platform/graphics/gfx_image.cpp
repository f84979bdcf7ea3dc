/*
 * Turns encoded bytes or ready pixel words into an image that owns the words and a cairo surface
 * laid over them. decodeImage picks a decoder by the leading bytes and moves its result into
 * fromPixels, which checks size and count before it builds the surface. Refused input yields a
 * null pointer. The PNG, JPEG and WebP decoders call back into premultiplyBgra here.
 */
#include "platform/graphics/gfx_image.h"

#include "platform/graphics/gfx_internal.h"

#include <cstring>

namespace platform::gfx {

// This body runs before the members are destroyed, so the surface goes while the words it points
// into still exist.
Image::Impl::~Impl()
{
    for (const ScaledCopy& copy : scaled)
        cairo_surface_destroy(copy.surface);
    if (surface)
        cairo_surface_destroy(surface);
}

Image::Image(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Image::~Image() = default;

int Image::width() const
{
    return m_impl->width;
}
int Image::height() const
{
    return m_impl->height;
}
const std::vector<std::uint32_t>& Image::pixels() const
{
    return m_impl->pixels;
}

bool imageSizeAllowed(std::int64_t width, std::int64_t height)
{
    // The side tests come first, so the product is at most 16384 * 16384 and cannot overflow.
    // 16384 x 4096 just passes; 16384 x 4097 does not.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

void premultiplyBgra(const std::uint8_t* bgra, std::size_t count, std::uint32_t* out)
{
    for (std::size_t i = 0; i < count; ++i, bgra += 4) {
        const std::uint32_t a = bgra[3];
        // Adding 127 rounds to nearest: c = 201 with a = 128 gives 25855 / 255 = 101, where plain
        // division gives 100.
        auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        out[i] = (a << 24) | (mul(bgra[2]) << 16) | (mul(bgra[1]) << 8) | mul(bgra[0]);
    }
}

std::shared_ptr<Image> Image::fromPixels(int width, int height, std::vector<std::uint32_t> pixels)
{
    if (!imageSizeAllowed(width, height))
        return nullptr;
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->width = width;
    impl->height = height;
    // The words must reach their final home before the surface is made, since cairo keeps the
    // pointer and copies nothing.
    impl->pixels = std::move(pixels);
    impl->surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(impl->pixels.data()),
                                                        CAIRO_FORMAT_ARGB32, width, height, width * 4);
    if (cairo_surface_status(impl->surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return std::make_shared<Image>(std::move(impl));
}

ImagePtr decodeImage(const std::uint8_t* bytes, std::size_t length, std::string* error)
{
    std::string reason;
    DecodedPixels decoded;
    bool ok = false;
    auto starts = [&](const char* magic, std::size_t offset = 0) {
        const std::size_t n = std::strlen(magic);
        return length >= offset + n && std::memcmp(bytes + offset, magic, n) == 0;
    };
    if (!bytes || length == 0) {
        reason = "no image data";
    } else if (starts("\x89PNG\r\n\x1a\n")) {
        ok = decodePng(bytes, length, decoded, reason);
    } else if (length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        ok = decodeJpeg(bytes, length, decoded, reason);
    } else if (starts("RIFF") && starts("WEBP", 8)) {
        ok = decodeWebp(bytes, length, decoded, reason);
    } else if (starts("GIF87a") || starts("GIF89a")) {
        ok = decodeGif(bytes, length, decoded, reason);
    } else {
        reason = "unknown image format";
    }
    ImagePtr image;
    if (ok) {
        image = Image::fromPixels(decoded.width, decoded.height, std::move(decoded.pixels));
        if (!image)
            reason = "image too large";
    }
    if (!image && error)
        *error = reason;
    return image;
}

}  // namespace platform::gfx
