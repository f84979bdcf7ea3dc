#pragma once
// Decoded images: 32-bit pixels, premultiplied, in memory order blue, green,
// red, alpha (one native-endian 0xAARRGGBB word per pixel). PNG, JPEG, WebP
// and GIF (first frame) are decoded; the format is told by the bytes.
// An image is immutable once made and may be shared between threads.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::gfx {

// Larger images are refused rather than decoded.
inline constexpr int kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImagePixels = 64 * 1024 * 1024;

class Image {
public:
    struct Impl;
    // Pixels as described above, width * height words, rows top-down.
    // Null when the size is 0 or above the limits, or the count is wrong.
    static std::shared_ptr<Image> fromPixels(int width, int height, std::vector<std::uint32_t> pixels);

    explicit Image(std::unique_ptr<Impl> impl);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int width() const;
    int height() const;
    const std::vector<std::uint32_t>& pixels() const;
    Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

using ImagePtr = std::shared_ptr<Image>;

// Null, with the reason in error (when given), for bytes that are not a
// complete image of a known format.
ImagePtr decodeImage(const std::uint8_t* bytes, std::size_t length, std::string* error = nullptr);

}  // namespace platform::gfx
