#pragma once
// Canvas_skia_makepdf: writes a laid-out score as a PDF file on its own
// worker thread, "GeneratePDF", so the window stays responsive. The file is
// written through a temporary beside it and takes its name only when
// complete. The owner configures the job on its window thread, starts it,
// and may delete it only after the thread has ended (stop waits for that).

#include "graphics/canvas_output.h"
#include "graphics/canvas_resources.h"
#include "text/ustring.h"
#include "util/app_thread_win.h"

#include <memory>
#include <vector>

namespace platform::gfx {
class PdfDocument;
}

// Bounds of one page of a layout, in units with y up.
struct Canvas_page_bounds {
    float m_top = 0, m_bottom = 0, m_left = 0, m_right = 0;
};

// A laid-out score as the PDF job sees it: its pages, and the document's
// routine that draws one of them. Read on the job's threads: drawPage may
// run for different pages on several threads at once, each with a surface
// and a resource cache of its own; nothing changes the layout meanwhile.
class Canvas_pdf_layout {
public:
    virtual ~Canvas_pdf_layout() = default;
    virtual std::vector<Canvas_page_bounds> pages() const = 0;
    // Draws page `index` onto the surface, whose page rectangle is `page`.
    virtual void drawPage(std::size_t index, Canvas_output& surface, const Canvas_rect& page) = 0;
};

// The document: lays out each of its parts for the PDF with the measuring
// surface (copies of the parts' layouts, pages one under the other).
class Canvas_pdf_document {
public:
    virtual ~Canvas_pdf_document() = default;
    virtual std::vector<std::unique_ptr<Canvas_pdf_layout>> layOutParts(Canvas_output& measuring_surface) = 0;
};

class Canvas_skia_makepdf : public App_thread_win {
public:
    static constexpr const char16_t* kThreadName = u"GeneratePDF";

    Canvas_skia_makepdf();
    ~Canvas_skia_makepdf() override;

    // Owner thread, before start. The file is folder/name.pdf.
    void setOutputPath(const ustring& folder, const ustring& name);
    void setLayout(Canvas_pdf_layout* layout);
    void setMeasureSurface(std::unique_ptr<Canvas_output> surface);
    // How many threads draw pages: 0 (the default) as many as the processors
    // this process may use, less the job's own thread, which writes the
    // pages in order while the others draw the pages after them; 1 draws
    // every page on the job's thread, straight into the document.
    void setPageThreads(unsigned threads) { m_page_threads = threads; }
    // Owner thread: starts "GeneratePDF"; the document (may be null) stays
    // valid until the thread has ended.
    bool start(Canvas_pdf_document* document);

    // After the thread has ended: whether the file was written.
    bool succeeded() const { return m_succeeded; }
    Canvas_resources& resources() { return m_resources; }
    // The UTF-8 path the job writes.
    std::string outputPath() const;

protected:
    bool onThreadStart() override;
    bool run() override;
    void cleanup() override;

private:
    // Draws the pages of one layout; stops at a page that cannot be begun.
    // False when drawing failed (the document must not be kept).
    bool drawPages(platform::gfx::PdfDocument& pdf, Canvas_pdf_layout& layout);
    // On the job's thread, straight into the document. False as drawPages.
    bool drawPagesInPlace(platform::gfx::PdfDocument& pdf, Canvas_pdf_layout& layout,
                          const std::vector<Canvas_page_bounds>& pages);
    // Pages drawn ahead on `drawers` threads into recordings, which this
    // thread adds to the document in order.
    bool drawPagesAhead(platform::gfx::PdfDocument& pdf, Canvas_pdf_layout& layout,
                        const std::vector<Canvas_page_bounds>& pages, unsigned drawers);
    unsigned pageDrawers(std::size_t page_count) const;

    ustring m_folder;
    ustring m_name;
    Canvas_resources m_resources;
    Canvas_pdf_layout* m_layout = nullptr;
    std::unique_ptr<Canvas_output> m_measure_surface;
    Canvas_pdf_document* m_document = nullptr;
    unsigned m_page_threads = 0;
    bool m_succeeded = false;
};
