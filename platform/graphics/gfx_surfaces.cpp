/*
 * Provides two drawing targets, a 32-bit pixel image and a PDF of many pages, each drawn on
 * through a Canvas over a cairo surface. PDF output streams through one callback into either a
 * file or a string. A document is opened, its pages are begun and ended one at a time, and close()
 * finishes the surface and, for a file, commits it. Pages hold drawing back in a batch, so code
 * that draws past the batch or ends the page must flush it first.
 */
#include "platform/graphics/gfx_surfaces.h"

#include "platform/graphics/gfx_internal.h"
#include "platform/safe_file.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform::gfx {

struct RasterSurface::Impl {
    ~Impl()
    {
        // This body runs before the members are destroyed, so the context and surface are released
        // while the pixels in owned still exist.
        canvas.reset();
        if (surface)
            cairo_surface_destroy(surface);
    }
    // Stays empty when the surface is laid over the caller's memory, which must then outlive it.
    std::vector<std::uint32_t> owned;
    cairo_surface_t* surface = nullptr;
    std::unique_ptr<Canvas> canvas;
    int width = 0;
    int height = 0;
};

namespace {

std::unique_ptr<RasterSurface> rasterOver(std::unique_ptr<RasterSurface::Impl> impl, void* pixels)
{
    // Rows follow each other without padding, four bytes a pixel: a width of 100 gives a stride of
    // 400.
    impl->surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32,
                                                        impl->width, impl->height, impl->width * 4);
    if (cairo_surface_status(impl->surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_t* cr = cairo_create(impl->surface);
    impl->canvas = makeCanvas(cr);
    // The canvas destroys its own reference to the context later; this drops only the local one.
    cairo_destroy(cr);
    return std::make_unique<RasterSurface>(std::move(impl));
}

}  // namespace

std::unique_ptr<RasterSurface> RasterSurface::create(int width, int height)
{
    if (!imageSizeAllowed(width, height))
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->width = width;
    impl->height = height;
    // The cast comes first so that the product is computed in size_t, not int. Zero pixels are
    // fully transparent.
    impl->owned.assign(static_cast<std::size_t>(width) * height, 0);
    void* pixels = impl->owned.data();
    return rasterOver(std::move(impl), pixels);
}

std::unique_ptr<RasterSurface> RasterSurface::createOver(void* pixels, int width, int height)
{
    if (!pixels || !imageSizeAllowed(width, height))
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->width = width;
    impl->height = height;
    return rasterOver(std::move(impl), pixels);
}

RasterSurface::RasterSurface(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
RasterSurface::~RasterSurface() = default;

int RasterSurface::width() const
{
    return m_impl->width;
}
int RasterSurface::height() const
{
    return m_impl->height;
}
Canvas& RasterSurface::canvas()
{
    return *m_impl->canvas;
}

const std::uint32_t* RasterSurface::pixels()
{
    cairo_surface_flush(m_impl->surface);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(m_impl->surface));
}

bool RasterSurface::writePng(const std::filesystem::path& path)
{
    cairo_surface_flush(m_impl->surface);
    SafeFileWriter writer(path);
    if (!writer.open())
        return false;
    const auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                                        : CAIRO_STATUS_WRITE_ERROR;
    };
    // The commit is reached only when cairo has delivered the whole image without a short write.
    return cairo_surface_write_to_png_stream(m_impl->surface, write, writer.file()) == CAIRO_STATUS_SUCCESS &&
           writer.commit();
}

void RasterSurface::copyInto(Canvas& target, double x, double y)
{
    cairo_surface_flush(m_impl->surface);
    // Items still held were drawn earlier, so they must reach the target first or they would land
    // on top of the image.
    if (target.impl().batch.holding())
        flushBatch(target.impl());
    cairo_t* cr = target.impl().cr;
    cairo_save(cr);
    // Here x and y are device units, whatever transform the target has; its clip still applies.
    // The source operator replaces the pixels, alpha included, instead of blending.
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_impl->surface, x, y);
    cairo_rectangle(cr, x, y, m_impl->width, m_impl->height);
    cairo_fill(cr);
    cairo_restore(cr);
}

struct PdfDocument::Impl {
    std::unique_ptr<SafeFileWriter> writer;  // the open document's file
    bool in_memory = false;
    std::string bytes;  // the document opened in memory
    bool write_failed = false;
    cairo_surface_t* surface = nullptr;
    std::unique_ptr<Canvas> page;

    std::FILE* file() const { return writer ? writer->file() : nullptr; }
    bool isOpen() const { return in_memory || file() != nullptr; }

    // Destroying an unfinished surface makes cairo write the rest of the document through
    // writeToFile, so the writer and the in_memory flag must last until that is done. The bytes
    // are kept, which lets takeBytes() work after close().
    void abandon()
    {
        page.reset();
        if (surface) {
            cairo_surface_destroy(surface);
            surface = nullptr;
        }
        writer.reset();
        in_memory = false;
    }
};

namespace {

cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length)
{
    auto* impl = static_cast<PdfDocument::Impl*>(closure);
    if (impl->in_memory) {
        impl->bytes.append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }
    if (std::fwrite(data, 1, length, impl->file()) != length) {
        // Remembered so that close() does not commit a file with a short write.
        impl->write_failed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

// A valid document with an empty page tree, which cairo cannot write.
bool writeEmptyPdf(std::FILE* file)
{
    std::string text = "%PDF-1.4\n";
    // Each offset is the text's length just before its object is added. The header is nine bytes,
    // so the catalog's entry reads 0000000009.
    const std::size_t catalog = text.size();
    text += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    const std::size_t pages = text.size();
    text += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    const std::size_t xref = text.size();
    char entries[128];
    // Each cross-reference entry must be exactly 20 bytes, which the space before the newline
    // makes up.
    std::snprintf(entries, sizeof entries, "xref\n0 3\n0000000000 65535 f \n%010zu 00000 n \n%010zu 00000 n \n",
                  catalog, pages);
    text += entries;
    text += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

}  // namespace

PdfDocument::PdfDocument() : m_impl(std::make_unique<Impl>()) {}

PdfDocument::~PdfDocument()
{
    m_impl->abandon();
}

bool PdfDocument::open(const std::filesystem::path& path)
{
    // A document still open is dropped without a commit.
    m_impl->abandon();
    m_page_count = 0;
    m_impl->write_failed = false;
    auto writer = std::make_unique<SafeFileWriter>(path);
    if (!writer->open())
        return false;
    m_impl->writer = std::move(writer);
    return true;
}

void PdfDocument::openInMemory()
{
    m_impl->abandon();
    m_page_count = 0;
    m_impl->write_failed = false;
    m_impl->bytes.clear();
    m_impl->in_memory = true;
}

std::string PdfDocument::takeBytes()
{
    // Complete only after close(), since finishing the surface writes the document's tail.
    return std::move(m_impl->bytes);
}

bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes)
{
    return replaceFileContents(path, bytes.data(), bytes.size());
}

Canvas* PdfDocument::beginPage(double width, double height)
{
    if (!m_impl->isOpen() || m_impl->page || !std::isfinite(width) || !std::isfinite(height) || width <= 0 ||
        height <= 0) {
        return nullptr;
    }
    // Created with the first page, so close() can tell a document without pages by its null
    // surface. Later pages set their size before anything is drawn on them.
    if (!m_impl->surface) {
        m_impl->surface = cairo_pdf_surface_create_for_stream(writeToFile, m_impl.get(), width, height);
        if (cairo_surface_status(m_impl->surface) != CAIRO_STATUS_SUCCESS)
            return nullptr;
    } else {
        cairo_pdf_surface_set_size(m_impl->surface, width, height);
    }
    cairo_t* cr = cairo_create(m_impl->surface);
    m_impl->page = makeCanvas(cr);
    cairo_destroy(cr);
    m_impl->page->impl().batching = true;
    return m_impl->page.get();
}

void PdfDocument::endPage()
{
    if (!m_impl->page)
        return;
    // Showing the page emits only what cairo has received; items still held would be missing from
    // it.
    flushBatch(m_impl->page->impl());
    cairo_show_page(m_impl->page->impl().cr);
    m_impl->page.reset();
    ++m_page_count;
}

bool PdfDocument::close()
{
    if (!m_impl->isOpen())
        return false;
    // A page left open is ended and counted here.
    endPage();
    bool ok = true;
    if (m_impl->surface) {
        // Finishing writes the remaining output, so the status and write_failed are final only
        // afterwards, and the status must be read before the surface is destroyed.
        cairo_surface_finish(m_impl->surface);
        ok = cairo_surface_status(m_impl->surface) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(m_impl->surface);
        m_impl->surface = nullptr;
    } else if (m_impl->in_memory) {
        ok = false;  // only documents with pages are made in memory
    } else {
        ok = writeEmptyPdf(m_impl->file());
    }
    // The commit comes last and is skipped after a failure.
    ok = ok && !m_impl->write_failed && (m_impl->in_memory || m_impl->writer->commit());
    m_impl->abandon();
    return ok;
}

}  // namespace platform::gfx
