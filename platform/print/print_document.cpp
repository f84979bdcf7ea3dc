#include "platform/print/print.h"

#include "platform/graphics/gfx_surfaces.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace platform::print {

struct PrintDocument::Impl {
    PrintService& service;
    std::string printer;
    JobOptions options;
    std::filesystem::path folder;  // private temporary folder of the job
    std::unique_ptr<gfx::PdfDocument> pdf;
    bool page_open = false;
    bool done = false;

    Impl(PrintService& s, std::string p, JobOptions o) : service(s), printer(std::move(p)), options(std::move(o)) {}

    void removeFolder()
    {
        if (folder.empty())
            return;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        folder.clear();
    }
};

PrintDocument::PrintDocument(PrintService& service, std::string printer, JobOptions options)
    : m_impl(std::make_unique<Impl>(service, std::move(printer), std::move(options)))
{}

PrintDocument::~PrintDocument()
{
    abort();
}

bool PrintDocument::start()
{
    Impl& d = *m_impl;
    if (d.pdf || d.done)
        return false;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    std::string templ = (base / "scrivo-print-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        return false;
    d.folder = templ;
    d.pdf = std::make_unique<gfx::PdfDocument>();
    if (!d.pdf->open(d.folder / "job.pdf")) {
        d.pdf.reset();
        d.removeFolder();
        return false;
    }
    return true;
}

gfx::Canvas* PrintDocument::beginPage(double width, double height)
{
    Impl& d = *m_impl;
    if (!d.pdf || d.page_open || d.done)
        return nullptr;
    gfx::Canvas* canvas = d.pdf->beginPage(width, height);
    d.page_open = canvas != nullptr;
    return canvas;
}

void PrintDocument::endPage()
{
    Impl& d = *m_impl;
    if (!d.page_open)
        return;
    d.pdf->endPage();
    d.page_open = false;
}

JobResult PrintDocument::finish()
{
    Impl& d = *m_impl;
    JobResult result;
    if (!d.pdf || d.done) {
        result.error = "The print document was not started.";
        return result;
    }
    endPage();
    d.done = true;
    const int pages = d.pdf->pageCount();
    const bool written = d.pdf->close();
    d.pdf.reset();
    if (!written) {
        result.error = "The print document could not be written.";
    } else if (pages == 0) {
        result.error = "The print document has no pages.";
    } else {
        JobOptions options = d.options;
        options.copies = std::clamp(options.copies, 1, kMaxCopies);
        result = d.service.submit(d.printer, options, d.folder / "job.pdf");
    }
    d.removeFolder();
    return result;
}

void PrintDocument::abort()
{
    Impl& d = *m_impl;
    d.page_open = false;
    d.pdf.reset();  // an unfinished PdfDocument removes its temporary file
    d.done = true;
    d.removeFolder();
}

}  // namespace platform::print
