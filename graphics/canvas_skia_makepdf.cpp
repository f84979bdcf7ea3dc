#include "graphics/canvas_skia_makepdf.h"

#include "graphics/canvas_skia_pdf.h"
#include "platform/graphics/gfx_surfaces.h"
#include "platform/threads.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace gfx = platform::gfx;

namespace {

constexpr char16_t kPdfExtension[] = u".pdf";
constexpr char16_t kBeginPageError[] = u"Canvas_skia_makepdf: error calling beginPage()";
constexpr char kDrawerThreadName[] = "GeneratePDF page";
// Beyond a few drawers the thread that writes the document is the bottleneck.
constexpr unsigned kMaxPageDrawers = 6;
// Pages drawn but not yet written, per drawer: bounds the memory the
// recordings hold.
constexpr std::size_t kPagesAheadPerDrawer = 2;

bool pageSizeUsable(const Canvas_page_bounds& bounds)
{
    const float width = bounds.m_right - bounds.m_left;
    const float height = bounds.m_top - bounds.m_bottom;
    return std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0;
}

// The pages drawn ahead and the document's progress through them, shared by
// the drawers and the job's thread under the mutex.
struct Pages_ahead {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::unique_ptr<gfx::PdfPageRecording>> drawn;
    std::vector<bool> ready;
    std::size_t next = 0;  // the next page a drawer takes
    std::size_t written = 0;  // pages the document has taken
    std::size_t limit = 0;  // pages to draw: up to the first that cannot begin
    std::size_t window = 0;  // pages a drawer may run ahead of the document
    bool stop = false;
    bool failed = false;  // a drawer's page could not be drawn
};

void drawPage(Canvas_pdf_layout& layout, std::size_t index, const Canvas_page_bounds& bounds,
              Canvas_resources& resources, gfx::Canvas& page)
{
    const float width = bounds.m_right - bounds.m_left;
    const float height = bounds.m_top - bounds.m_bottom;
    // Style references stay in the cache for the next pages.
    Canvas_skia_pdf surface(&resources, &page, bounds.m_left, bounds.m_bottom, width, height);
    layout.drawPage(index, surface, Canvas_rect{bounds.m_left, bounds.m_bottom, width, height});
}

void logDrawError(std::size_t index, const std::exception& error)
{
    logMessage(kLogErrors, u"Canvas_skia_makepdf: page %d could not be drawn (%S)", static_cast<int>(index + 1),
               error.what());
}

void releaseResources(Canvas_resources& resources)
{
    for (Canvas_style_ref* ref : resources.takeStyleRefs())
        delete ref;
    resources.release();
}

// A drawer's thread: takes the next page while it is within the window,
// draws it into a recording and hands it over, until the pages run out or
// the job stops.
void drawAhead(Pages_ahead& shared, Canvas_pdf_layout& layout, const std::vector<Canvas_page_bounds>& pages)
{
    Canvas_resources resources;
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            shared.changed.wait(lock, [&shared] {
                return shared.stop || shared.next >= shared.limit || shared.next < shared.written + shared.window;
            });
            if (shared.stop || shared.next >= shared.limit)
                break;
            index = shared.next++;
        }
        const Canvas_page_bounds& bounds = pages[index];
        std::unique_ptr<gfx::PdfPageRecording> recording;
        bool drawn = false;
        try {
            recording = gfx::PdfPageRecording::create(bounds.m_right - bounds.m_left, bounds.m_top - bounds.m_bottom);
            if (recording) {
                drawPage(layout, index, bounds, resources, recording->canvas());
                drawn = true;
            }
        } catch (const std::exception& error) {
            logDrawError(index, error);
        }
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            if (drawn) {
                shared.drawn[index] = std::move(recording);
                shared.ready[index] = true;
            } else {
                shared.failed = true;
                shared.stop = true;
            }
        }
        shared.changed.notify_all();
    }
    releaseResources(resources);
}

}  // namespace

Canvas_skia_makepdf::Canvas_skia_makepdf() = default;

Canvas_skia_makepdf::~Canvas_skia_makepdf()
{
    m_resources.release();
}

void Canvas_skia_makepdf::setOutputPath(const ustring& folder, const ustring& name)
{
    m_folder = folder;
    m_name = name;
}

void Canvas_skia_makepdf::setLayout(Canvas_pdf_layout* layout)
{
    m_layout = layout;
}

void Canvas_skia_makepdf::setMeasureSurface(std::unique_ptr<Canvas_output> surface)
{
    m_measure_surface = std::move(surface);
}

bool Canvas_skia_makepdf::start(Canvas_pdf_document* document)
{
    m_document = document;
    m_succeeded = false;
    return App_thread_win::start(kThreadName);
}

std::string Canvas_skia_makepdf::outputPath() const
{
    ustring path = m_folder;
    if (!path.empty() && path.back() != u'/')
        path += u'/';
    return toUtf8(path + m_name + kPdfExtension);
}

bool Canvas_skia_makepdf::onThreadStart()
{
    return true;
}

bool Canvas_skia_makepdf::run()
{
    gfx::PdfDocument pdf;
    if (!pdf.open(outputPath()))
        return false;
    // A page that could not be drawn leaves no file: the document is
    // abandoned, never closed with pages missing.
    if (m_layout && !drawPages(pdf, *m_layout))
        return false;
    if (m_measure_surface && m_document) {
        for (auto& part : m_document->layOutParts(*m_measure_surface)) {
            if (part && !drawPages(pdf, *part))
                return false;
        }
    }
    m_succeeded = pdf.close();
    return m_succeeded;
}

void Canvas_skia_makepdf::cleanup()
{
    m_measure_surface.reset();
}

unsigned Canvas_skia_makepdf::pageDrawers(std::size_t page_count) const
{
    if (page_count < 2 || m_page_threads == 1)
        return 0;
    const unsigned threads = m_page_threads != 0 ? m_page_threads : platform::usableProcessorCount();
    if (threads < 2)
        return 0;
    const auto pages_after_first = static_cast<unsigned>(std::min<std::size_t>(page_count - 1, kMaxPageDrawers));
    return std::min({threads - 1, kMaxPageDrawers, pages_after_first});
}

bool Canvas_skia_makepdf::drawPages(gfx::PdfDocument& pdf, Canvas_pdf_layout& layout)
{
    const std::vector<Canvas_page_bounds> pages = layout.pages();
    const unsigned drawers = pageDrawers(pages.size());
    if (drawers == 0)
        return drawPagesInPlace(pdf, layout, pages);
    return drawPagesAhead(pdf, layout, pages, drawers);
}

bool Canvas_skia_makepdf::drawPagesInPlace(gfx::PdfDocument& pdf, Canvas_pdf_layout& layout,
                                           const std::vector<Canvas_page_bounds>& pages)
{
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const Canvas_page_bounds& bounds = pages[index];
        gfx::Canvas* page = pdf.beginPage(bounds.m_right - bounds.m_left, bounds.m_top - bounds.m_bottom);
        if (!page) {
            logMessage(kLogErrors, kBeginPageError);
            return true;
        }
        try {
            drawPage(layout, index, bounds, m_resources, *page);
        } catch (const std::exception& error) {
            logDrawError(index, error);
            return false;
        }
        pdf.endPage();
    }
    return true;
}

bool Canvas_skia_makepdf::drawPagesAhead(gfx::PdfDocument& pdf, Canvas_pdf_layout& layout,
                                         const std::vector<Canvas_page_bounds>& pages, unsigned drawers)
{
    Pages_ahead shared;
    shared.drawn.resize(pages.size());
    shared.ready.assign(pages.size(), false);
    // No page after one that cannot begin is drawn, as in place.
    shared.limit = static_cast<std::size_t>(
        std::find_if_not(pages.begin(), pages.end(), pageSizeUsable) - pages.begin());
    shared.window = kPagesAheadPerDrawer * drawers;
    std::vector<std::unique_ptr<platform::Thread>> threads;
    for (unsigned i = 0; i < drawers; ++i) {
        auto thread = std::make_unique<platform::Thread>();
        if (thread->start(kDrawerThreadName, [&shared, &layout, &pages]() -> std::uint32_t {
                drawAhead(shared, layout, pages);
                return 0;
            })) {
            threads.push_back(std::move(thread));
        }
    }
    if (threads.empty())
        return drawPagesInPlace(pdf, layout, pages);
    bool failed = false;
    for (std::size_t index = 0; index < pages.size(); ++index) {
        if (index >= shared.limit) {
            logMessage(kLogErrors, kBeginPageError);
            break;
        }
        std::unique_ptr<gfx::PdfPageRecording> recording;
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            shared.changed.wait(lock, [&shared, index] { return shared.ready[index] || shared.failed; });
            failed = shared.failed;
            if (failed)
                break;
            recording = std::move(shared.drawn[index]);
        }
        if (!pdf.addRecordedPage(*recording)) {
            logMessage(kLogErrors, kBeginPageError);
            break;
        }
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.written = index + 1;
        }
        shared.changed.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.stop = true;
    }
    shared.changed.notify_all();
    for (auto& thread : threads)
        thread->join(platform::kWaitForever);
    return !failed;
}
