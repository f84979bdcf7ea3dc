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
#include <string>
#include <vector>

namespace platform::gfx {
class PdfDocument;
}

// Bounds of one page of a layout, in units with y up.
struct Canvas_page_bounds {
    float m_top = 0, m_bottom = 0, m_left = 0, m_right = 0;
};

// A laid-out score as the PDF job sees it: its pages, and the document's
// routine that draws one of them. Read on the job's thread, or, where the
// layout says it may be, on several of the job's workers at once.
class Canvas_pdf_layout {
public:
    virtual ~Canvas_pdf_layout() = default;
    virtual std::vector<Canvas_page_bounds> pages() const = 0;
    // Draws page `index` onto the surface, whose page rectangle is `page`.
    virtual void drawPage(std::size_t index, Canvas_output& surface, const Canvas_rect& page) = 0;
    // Whether drawPage may run for different pages on several threads at
    // once (the layout and the document stay unchanged meanwhile).
    virtual bool drawsPagesConcurrently() const { return false; }

    // A layout that may be laid out in steps while its pages are drawn, so
    // that only the pages of a step are held at once; pages() then gives
    // the pages laid out so far. Only asked of a layout drawn concurrently.
    virtual bool laysOutInSteps() const { return false; }
    // Lays out about `more` pages past the final ones, setting how many lead
    // pages are final (stay as they are) and whether the layout is finished.
    // False when it cannot go on in steps: it is then laid out whole.
    virtual bool layOutStep(std::size_t more, std::size_t& final_pages, bool& finished)
    {
        (void)more;
        final_pages = pages().size();
        finished = true;
        return true;
    }
    // The pages before `end` are drawn: what only draws them may go.
    virtual void releasePagesBefore(std::size_t end) { (void)end; }
    // After a stepped write that failed: the layout laid out whole again.
    virtual void layOutWhole() {}
};

// The processors this process may run on (its affinity mask, which taskset
// narrows); at least 1. Any thread.
unsigned processCoreCount();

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
    // A layout whose pages may be drawn concurrently and that has more pages
    // than this is written in runs of this many pages, each a document of its
    // own on a worker, joined in order: the file is the same whatever the
    // number of workers. Where that fails, the pages are drawn again into
    // one document.
    static constexpr std::size_t kPagesPerRun = 8;
    // A layout laid out in steps lays out this many runs for each worker at
    // a step.
    static constexpr std::size_t kRunsPerWorkerStep = 2;

    Canvas_skia_makepdf();
    ~Canvas_skia_makepdf() override;

    // Owner thread, before start. The file is folder/name.pdf.
    void setOutputPath(const ustring& folder, const ustring& name);
    void setLayout(Canvas_pdf_layout* layout);
    void setMeasureSurface(std::unique_ptr<Canvas_output> surface);
    // Owner thread, before start: the most threads that draw runs of pages;
    // 0 (the default) for processCoreCount().
    void setThreadCount(unsigned count) { m_thread_count = count; }
    // Owner thread: starts "GeneratePDF"; the document (may be null) stays
    // valid until the thread has ended.
    bool start(Canvas_pdf_document* document);
    // Owner thread, in place of start and stop: the same work on the calling
    // thread, for an owner that would only wait for the job (runs of pages
    // still go to workers). True when the file was written.
    bool writeOnThisThread(Canvas_pdf_document* document);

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
    void drawPages(platform::gfx::PdfDocument& pdf, Canvas_pdf_layout& layout);
    // Writes the file from runs of pages drawn on workers; false when a run
    // or the joining failed, the file then unwritten.
    bool writeInRuns(Canvas_pdf_layout& layout, const std::vector<Canvas_page_bounds>& pages);
    // The same runs from a layout laid out in steps, each step's pages drawn
    // and released before the next step; false when it went back to the
    // whole layout (or a run failed, the layout then laid out whole).
    bool writeInSteps(Canvas_pdf_layout& layout);
    // Draws runs [first_run, end_run) of the pages on the workers into runs.
    bool drawRuns(Canvas_pdf_layout& layout, const std::vector<Canvas_page_bounds>& pages, std::size_t first_run,
                  std::size_t end_run, std::vector<std::string>& runs);
    // Joins the runs into the file.
    bool joinRuns(std::vector<std::string>& runs);
    // The most threads that draw runs.
    unsigned threadCount() const;

    ustring m_folder;
    ustring m_name;
    Canvas_resources m_resources;
    Canvas_pdf_layout* m_layout = nullptr;
    std::unique_ptr<Canvas_output> m_measure_surface;
    Canvas_pdf_document* m_document = nullptr;
    bool m_succeeded = false;
    unsigned m_thread_count = 0;
};
