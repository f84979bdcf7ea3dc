/*
 * Writes laid-out pages into one PDF file, either on the job's own thread or on the caller's.
 * run() first tries the parallel routes, where workers draw runs of pages into in-memory documents
 * that joinRuns() merges in page order. When those do not apply or fail, it draws everything page
 * by page into a single document. Path, layout and measuring surface must be set before the job
 * starts, because run() reads them without a lock.
 */
#include "graphics/canvas_skia_makepdf.h"

#include "graphics/canvas_pdf_merge.h"
#include "graphics/canvas_skia_pdf.h"
#include "platform/graphics/gfx_surfaces.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace gfx = platform::gfx;

namespace {

constexpr char16_t kPdfExtension[] = u".pdf";

// Draws pages [first, end) of the layout onto the document's pages; false
// at a page that cannot be begun.
bool drawPageRange(gfx::PdfDocument& pdf, Canvas_resources& resources, Canvas_pdf_layout& layout,
                   const std::vector<Canvas_page_bounds>& pages, std::size_t first, std::size_t end)
{
    for (std::size_t index = first; index < end; ++index) {
        const Canvas_page_bounds& bounds = pages[index];
        const float width = bounds.m_right - bounds.m_left;
        const float height = bounds.m_top - bounds.m_bottom;
        gfx::Canvas* page = pdf.beginPage(width, height);
        if (!page) {
            logMessage(kLogErrors, u"Canvas_skia_makepdf: error calling beginPage()");
            return false;
        }
        {
            // Style references stay in the resources' cache for the next pages.
            Canvas_skia_pdf surface(&resources, page, bounds.m_left, bounds.m_bottom, width, height);
            layout.drawPage(index, surface, Canvas_rect{bounds.m_left, bounds.m_bottom, width, height});
        }
        // The inner block has ended the surface by now, so nothing still draws through the page
        // pointer when the page is finished.
        pdf.endPage();
    }
    return true;
}

}  // namespace

unsigned processCoreCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The fixed-size set can be too small for the kernel's mask; the call then fails and the count
    // falls back to 1.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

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
    // Both fields are set before the thread exists, so run() sees them without synchronisation.
    m_document = document;
    m_succeeded = false;
    return App_thread_win::start(kThreadName);
}

bool Canvas_skia_makepdf::writeOnThisThread(Canvas_pdf_document* document)
{
    m_document = document;
    m_succeeded = false;
    // Calls the thread's hooks in order on this thread; cleanup() drops the measuring surface, so
    // another job that needs one must be given it again.
    if (onThreadStart())
        run();
    cleanup();
    return m_succeeded;
}

std::string Canvas_skia_makepdf::outputPath() const
{
    // Folder "out" and name "score" give "out/score.pdf"; an empty folder adds no slash, which
    // leaves a relative path.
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
    // Parts laid out with the measuring surface go into the same file after the layout's pages, so
    // a job that has both surface and document always takes the single-document route.
    if (m_layout && !(m_measure_surface && m_document) && m_layout->drawsPagesConcurrently()) {
        if (m_layout->laysOutInSteps() && writeInSteps(*m_layout)) {
            m_succeeded = true;
            return true;
        }
        const std::vector<Canvas_page_bounds> pages = m_layout->pages();
        // A run that fails (a page that cannot begin, runs that cannot be
        // joined) leaves it to the one document below, which has its own
        // rules for such pages.
        if (pages.size() > kPagesPerRun && writeInRuns(*m_layout, pages)) {
            m_succeeded = true;
            return true;
        }
    }
    gfx::PdfDocument pdf;
    if (!pdf.open(outputPath()))
        return false;
    if (m_layout)
        drawPages(pdf, *m_layout);
    if (m_measure_surface && m_document) {
        for (auto& part : m_document->layOutParts(*m_measure_surface)) {
            if (part)
                drawPages(pdf, *part);
        }
    }
    m_succeeded = pdf.close();
    return m_succeeded;
}

void Canvas_skia_makepdf::cleanup()
{
    m_measure_surface.reset();
}

void Canvas_skia_makepdf::drawPages(gfx::PdfDocument& pdf, Canvas_pdf_layout& layout)
{
    const std::vector<Canvas_page_bounds> pages = layout.pages();
    drawPageRange(pdf, m_resources, layout, pages, 0, pages.size());
}

bool Canvas_skia_makepdf::writeInRuns(Canvas_pdf_layout& layout, const std::vector<Canvas_page_bounds>& pages)
{
    // Rounds up: 20 pages make (20 + 7) / 8 = 3 runs, the last with 4 pages.
    const std::size_t run_count = (pages.size() + kPagesPerRun - 1) / kPagesPerRun;
    std::vector<std::string> runs(run_count);
    return drawRuns(layout, pages, 0, run_count, runs) && joinRuns(runs);
}

bool Canvas_skia_makepdf::writeInSteps(Canvas_pdf_layout& layout)
{
    // With 4 threads a step asks for 8 * 2 * 4 = 64 more pages.
    const std::size_t step_pages = kPagesPerRun * kRunsPerWorkerStep * threadCount();
    std::vector<std::string> runs;
    std::size_t drawn = 0;
    for (;;) {
        std::size_t final_pages = 0;
        bool finished = false;
        // Nothing is restored here, since a layout that refuses a step is by contract laid out
        // whole already.
        if (!layout.layOutStep(step_pages, final_pages, finished))
            return false;
        // A layout of one run, laid out whole, is one document.
        if (finished && drawn == 0 && final_pages <= kPagesPerRun)
            return false;
        // Runs begin every kPagesPerRun pages, as a whole layout's do.
        const std::size_t ready = finished ? final_pages : final_pages / kPagesPerRun * kPagesPerRun;
        if (ready > drawn) {
            const std::vector<Canvas_page_bounds> pages = layout.pages();
            const std::size_t first_run = drawn / kPagesPerRun;
            const std::size_t end_run = (ready + kPagesPerRun - 1) / kPagesPerRun;
            runs.resize(end_run);
            if (!drawRuns(layout, pages, first_run, end_run, runs)) {
                // Earlier steps may have released pages, so the layout must be whole again before
                // run() asks for its pages anew.
                layout.layOutWhole();
                return false;
            }
            // Only after drawRuns() has joined its workers may these pages go, as the workers read
            // them while drawing.
            layout.releasePagesBefore(ready);
            drawn = ready;
        }
        if (finished)
            break;
    }
    if (joinRuns(runs))
        return true;
    layout.layOutWhole();
    return false;
}

unsigned Canvas_skia_makepdf::threadCount() const
{
    return m_thread_count != 0 ? m_thread_count : processCoreCount();
}

bool Canvas_skia_makepdf::drawRuns(Canvas_pdf_layout& layout, const std::vector<Canvas_page_bounds>& pages,
                                   std::size_t first_run, std::size_t end_run, std::vector<std::string>& runs)
{
    // Each fetch_add hands out a run index once, so every slot of runs has a single writer and
    // needs no lock. The vector must already have its full size, because growing it would move the
    // slots.
    std::atomic<std::size_t> next{first_run};
    std::atomic<bool> failed{false};
    // Worker threads: each run from fresh resources, so that a run's bytes do
    // not depend on which worker drew the runs before it.
    const auto work = [&]() noexcept {
        try {
            for (std::size_t run = next.fetch_add(1); run < end_run && !failed; run = next.fetch_add(1)) {
                Canvas_resources resources;
                gfx::PdfDocument pdf;
                pdf.openInMemory();
                const std::size_t first = run * kPagesPerRun;
                const bool drawn =
                    drawPageRange(pdf, resources, layout, pages, first, std::min(pages.size(), first + kPagesPerRun));
                // Comes before the check so that a run that could not be drawn releases its
                // resources too.
                resources.release();
                if (!drawn || !pdf.close()) {
                    // Other workers see the flag when they take their next run and stop there; a
                    // run already begun is completed.
                    failed = true;
                    return;
                }
                runs[run] = pdf.takeBytes();
                // All runs wait in memory for the join: none keeps room it grew.
                runs[run].shrink_to_fit();
            }
        } catch (const std::exception&) {
            // An exception must not leave the lambda: it is noexcept, so escaping would end the
            // process.
            failed = true;
        }
    };
    const std::size_t thread_count = std::min<std::size_t>(end_run - first_run, threadCount());
    std::vector<std::thread> workers;
    // Counts from 1 because the calling thread does a share of the work itself; with one thread,
    // no worker is started.
    for (std::size_t i = 1; i < thread_count; ++i) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the runs left are drawn by the threads there are
        }
    }
    work();
    // The flag and the runs are final only after every worker has been joined, and the lambda
    // refers to locals of this call.
    for (std::thread& worker : workers)
        worker.join();
    return !failed;
}

bool Canvas_skia_makepdf::joinRuns(std::vector<std::string>& runs)
{
    // These views point into runs, which must stay unchanged until the merge returns.
    const std::vector<std::string_view> parts(runs.begin(), runs.end());
    std::string joined;
    std::string error;
    if (!mergePdfDocuments(parts, joined, error)) {
        logMessage(kLogErrors, u"Canvas_skia_makepdf: the runs of pages could not be joined: %S", error.c_str());
        return false;
    }
    // Frees the separate runs before writing, when only the joined bytes are needed.
    runs.clear();
    return gfx::writeWholeFile(outputPath(), joined);
}
