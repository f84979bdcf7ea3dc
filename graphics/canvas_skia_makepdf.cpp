#include "graphics/canvas_skia_makepdf.h"

#include "graphics/canvas_skia_pdf.h"
#include "platform/graphics/gfx_surfaces.h"
#include "text/text_convert.h"
#include "util/log.h"

namespace gfx = platform::gfx;

namespace {
constexpr char16_t kPdfExtension[] = u".pdf";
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
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const Canvas_page_bounds& bounds = pages[index];
        const float width = bounds.m_right - bounds.m_left;
        const float height = bounds.m_top - bounds.m_bottom;
        gfx::Canvas* page = pdf.beginPage(width, height);
        if (!page) {
            logMessage(kLogErrors, u"Canvas_skia_makepdf: error calling beginPage()");
            return;
        }
        {
            // Style references stay in the job's cache for the next pages.
            Canvas_skia_pdf surface(&m_resources, page, bounds.m_left, bounds.m_bottom, width, height);
            layout.drawPage(index, surface, Canvas_rect{bounds.m_left, bounds.m_bottom, width, height});
        }
        pdf.endPage();
    }
}
