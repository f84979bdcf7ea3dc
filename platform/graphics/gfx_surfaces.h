#pragma once
// Where a canvas draws: a raster of 32-bit pixels, or the pages of a PDF
// file. One thread at a time per surface or document.

#include "platform/graphics/gfx_canvas.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform::gfx {

// Premultiplied pixels as in gfx_image.h, rows top-down, stride width * 4.
class RasterSurface {
public:
    struct Impl;
    // Pixels owned by the surface, all zero (transparent). Null for a size of
    // 0 or above the image limits.
    static std::unique_ptr<RasterSurface> create(int width, int height);
    // Over width * height * 4 bytes of the caller's, which outlive the surface.
    static std::unique_ptr<RasterSurface> createOver(void* pixels, int width, int height);

    explicit RasterSurface(std::unique_ptr<Impl> impl);
    ~RasterSurface();
    RasterSurface(const RasterSurface&) = delete;
    RasterSurface& operator=(const RasterSurface&) = delete;

    int width() const;
    int height() const;
    // Finishes pending drawing, then the pixel words.
    const std::uint32_t* pixels();
    Canvas& canvas();
    bool writePng(const std::filesystem::path& path);
    // Copies the pixels into the target's device at (x, y), replacing what is there.
    void copyInto(Canvas& target, double x, double y);

    Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// A PDF file written through a temporary file beside it, which replaces the
// target only when the whole document was written. Sizes in points.
class PdfDocument {
public:
    struct Impl;
    PdfDocument();
    // An unfinished document is abandoned: its temporary file is removed.
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // False when the temporary file cannot be made.
    bool open(const std::filesystem::path& path);
    // Written into memory instead; close() keeps the bytes for takeBytes().
    void openInMemory();
    // The page's canvas (y down, one unit per point), valid until endPage;
    // null when the document is not open, a page is open, or the size is not
    // positive and finite.
    Canvas* beginPage(double width, double height);
    void endPage();
    // Ends an open page, finishes the file and moves it into place. A
    // document without pages is written with none. False when anything
    // failed; the target is then untouched.
    bool close();
    int pageCount() const { return m_page_count; }
    // After a successful close() of a document opened in memory: its bytes.
    std::string takeBytes();

private:
    std::unique_ptr<Impl> m_impl;
    int m_page_count = 0;
};

// Writes bytes as a whole file at path, through a temporary file that
// replaces the target only when complete.
bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace platform::gfx
