#include "text/placeholder.h"
#include "ui-win32/documents/qelscorewindow_print.h"

#include "graphics/canvas_skia_makepdf.h"
#include "graphics/canvas_skia_win.h"
#include "score/check/score_document_check.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "text/text_convert.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui/screen/ui_screen.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <atomic>
#include <filesystem>

namespace {

constexpr char kPdfSource[] = "qelscorewindow";

// One view of the job's model: pasted up on the job's thread when the PDF
// job first asks for its pages.
class Pdf_view final : public Canvas_pdf_layout {
public:
    Pdf_view(Score_model& model, std::uint32_t index, bool pages_down)
        : m_model(model), m_index(index), m_pages_down(pages_down)
    {}
    std::vector<Canvas_page_bounds> pages() const override
    {
        std::vector<Canvas_page_bounds> bounds;
        Score_layout* layout = m_model.layoutAt(m_index);
        if (layout == nullptr)
            return bounds;
        if (m_pages_down)
            layout->m_page_mode = kPageModeDown;
        ustring error;
        if (!pasteupViewForPrint(m_model, m_index, error)) {
            logMessage(kLogErrors, u"PDF: %s", error.c_str());
            return bounds;
        }
        return pdfPageBounds(*layout);
    }
    void drawPage(std::size_t index, Canvas_output& surface, const Canvas_rect& page) override
    {
        if (Score_layout* layout = m_model.layoutAt(m_index))
            drawPageArea(&m_model, *layout, surface, index, TRect{page.x, page.y, page.width, page.height});
    }

private:
    Score_model& m_model;
    std::uint32_t m_index;
    bool m_pages_down;
};

// Every part of the job's model, in part order, on the first view that holds it.
class Pdf_parts final : public Canvas_pdf_document {
public:
    explicit Pdf_parts(Score_model& model) : m_model(model) {}
    std::vector<std::unique_ptr<Canvas_pdf_layout>> layOutParts(Canvas_output&) override
    {
        std::vector<std::unique_ptr<Canvas_pdf_layout>> parts;
        for (std::uint32_t part_id : m_model.partIdsInOrder(0, true)) {
            const Score_layout* layout = m_model.findLayoutForPart(static_cast<std::int32_t>(part_id));
            for (std::uint32_t i = 0; layout != nullptr && i < m_model.viewCount(); ++i)
                if (m_model.layoutAt(i) == layout)
                    parts.push_back(std::make_unique<Pdf_view>(m_model, i, true));
        }
        return parts;
    }

private:
    Score_model& m_model;
};

// Tells when its thread has ended.
class Window_pdf_job final : public Canvas_skia_makepdf {
public:
    std::atomic<bool> m_ended{false};

protected:
    void cleanup() override
    {
        Canvas_skia_makepdf::cleanup();
        m_ended = true;
    }
};

}  // namespace

struct QelPdfJobs::Job {
    std::unique_ptr<Score_model> m_model;
    std::unique_ptr<Pdf_view> m_view;
    std::unique_ptr<Pdf_parts> m_parts;
    Window_pdf_job m_job;
    std::string m_path;

    ~Job() { m_job.stop(); }
};

void splitPdfPath(const ustring& path, ustring& folder, ustring& stem)
{
    const std::size_t slash = path.find_last_of(u'/');
    folder = slash == ustring::npos ? ustring(u".") : path.substr(0, slash);
    stem = slash == ustring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = stem.find_last_of(u'.');
    if (dot != ustring::npos && dot > 0)
        stem.resize(dot);
}

QelPdfJobs::QelPdfJobs() = default;

QelPdfJobs::~QelPdfJobs()
{
    waitAll();
}

void QelPdfJobs::waitAll()
{
    for (auto& job : m_jobs)
        job->m_job.stop();
}

bool QelPdfJobs::start(const Score_model& model, std::int32_t view_index, bool parts, const ustring& folder,
                       const ustring& stem, ustring& error)
{
    auto job = std::make_unique<Job>();
    job->m_job.setOutputPath(folder, stem);
    job->m_path = std::filesystem::path(job->m_job.outputPath()).lexically_normal().string();
    for (const auto& other : m_jobs)
        if (other->m_path == job->m_path) {
            error = fillPlaceholder(translate(u"The file \"%1%\" is still being written.", kPdfSource),
                                    utf8StringToWide(job->m_path));
            return false;
        }
    // The job's own document, made here while the window's cannot change.
    job->m_model = std::make_unique<Score_model>();
    *job->m_model = model;
    repairQuietly(*job->m_model, false);
    job->m_model->rebuildLayouts();
    job->m_model->unpickleAllLayouts();
    if (view_index >= 0 && static_cast<std::size_t>(view_index) < job->m_model->viewCount()) {
        job->m_view = std::make_unique<Pdf_view>(*job->m_model, static_cast<std::uint32_t>(view_index), false);
        job->m_job.setLayout(job->m_view.get());
    }
    if (parts) {
        job->m_parts = std::make_unique<Pdf_parts>(*job->m_model);
        auto surface = std::make_unique<Canvas_skia_win>(&job->m_job.resources(), nullptr, Canvas_device_rect{}, 1.0f);
        surface->setScreenMode(false);
        job->m_job.setMeasureSurface(std::move(surface));
    }
    if (!job->m_job.start(job->m_parts.get())) {
        error = translate(u"The PDF job could not be started.", kPdfSource);
        return false;
    }
    m_jobs.push_back(std::move(job));
    return true;
}

std::vector<ustring> QelPdfJobs::collectEnded()
{
    std::vector<ustring> messages;
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        Job& job = **it;
        if (!job.m_job.m_ended) {
            ++it;
            continue;
        }
        job.m_job.stop();
        if (!job.m_job.succeeded())
            messages.push_back(fillPlaceholder(translate(u"The PDF file \"%1%\" could not be written.", kPdfSource),
                                               utf8StringToWide(job.m_path)));
        it = m_jobs.erase(it);
    }
    return messages;
}
