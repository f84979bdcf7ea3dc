#pragma once
// Printers and print jobs. A job's pages are drawn on PDF pages and handed
// to the printer as one PDF document. The system back-end talks to CUPS
// in-process; the fake writes each job's PDF into a folder.

#include "platform/graphics/gfx_canvas.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::print {

struct Paper {
    std::string name;  // the printer's media name, e.g. "iso_a4_210x297mm"
    double width = 0;  // points, portrait
    double height = 0;
};

enum class Orientation { portrait, landscape };

struct JobOptions {
    std::string title;
    int copies = 1;  // bounded to 1..kMaxCopies when the job is sent
    Orientation orientation = Orientation::portrait;
};

inline constexpr int kMaxCopies = 999;

struct JobResult {
    bool accepted = false;
    int job_id = 0;
    std::string error;  // why the job was not accepted
};

class PrintService {
public:
    virtual ~PrintService() = default;
    virtual std::vector<std::string> printers() = 0;
    virtual std::optional<std::string> defaultPrinter() = 0;
    virtual std::vector<Paper> papers(const std::string& printer) = 0;
    // Sends the PDF file as one document of one job.
    virtual JobResult submit(const std::string& printer, const JobOptions& options,
                             const std::filesystem::path& pdf) = 0;
};

// The system's printers, through CUPS.
std::unique_ptr<PrintService> makeCupsPrintService();

// A fake printer for tests: the printers it names, the first the default,
// each with A4 and Letter; job N of the process is written as
// "job-N.pdf" into the folder, with its options in "job-N.txt".
std::unique_ptr<PrintService> makeFakePrintService(std::filesystem::path folder, std::vector<std::string> printers);

// One job's document: pages drawn in order, then sent whole. Nothing
// reaches the printer unless finish() is called after every page ended.
class PrintDocument {
public:
    struct Impl;
    PrintDocument(PrintService& service, std::string printer, JobOptions options);
    ~PrintDocument();
    PrintDocument(const PrintDocument&) = delete;
    PrintDocument& operator=(const PrintDocument&) = delete;

    // False when the job's temporary file cannot be made.
    bool start();
    // The page's canvas (points, y down) until endPage; null before start,
    // while a page is open, after finish, or for a size that is not positive.
    gfx::Canvas* beginPage(double width, double height);
    void endPage();
    // Ends the document and sends it; an empty document is not sent.
    JobResult finish();
    // Drops the document; nothing is sent.
    void abort();

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform::print
