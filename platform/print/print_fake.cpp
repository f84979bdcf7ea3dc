#include "platform/print/print.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <system_error>

namespace platform::print {
namespace {

std::atomic<int> g_fake_job_ids{0};

class FakePrintService final : public PrintService {
public:
    FakePrintService(std::filesystem::path folder, std::vector<std::string> printers)
        : m_folder(std::move(folder)), m_printers(std::move(printers))
    {}

    std::vector<std::string> printers() override { return m_printers; }

    std::optional<std::string> defaultPrinter() override
    {
        if (m_printers.empty())
            return std::nullopt;
        return m_printers.front();
    }

    std::vector<Paper> papers(const std::string& printer) override
    {
        if (!known(printer))
            return {};
        return {{"iso_a4_210x297mm", 595.28, 841.89}, {"na_letter_8.5x11in", 612, 792}};
    }

    JobResult submit(const std::string& printer, const JobOptions& options, const std::filesystem::path& pdf) override
    {
        JobResult result;
        if (!known(printer)) {
            result.error = "The printer \"" + printer + "\" does not exist.";
            return result;
        }
        const int id = ++g_fake_job_ids;
        const std::string stem = "job-" + std::to_string(id);
        // Each file is written under a temporary name and renamed, so a reader
        // watching the folder never sees one half written.
        std::error_code ec;
        const std::filesystem::path pdf_part = m_folder / (stem + ".pdf.part");
        std::filesystem::copy_file(pdf, pdf_part, std::filesystem::copy_options::overwrite_existing, ec);
        if (!ec)
            std::filesystem::rename(pdf_part, m_folder / (stem + ".pdf"), ec);
        if (ec) {
            result.error = "The fake printer could not store the job: " + ec.message();
            return result;
        }
        const std::filesystem::path info_part = m_folder / (stem + ".txt.part");
        {
            std::ofstream info(info_part);
            info << "printer=" << printer << "\ntitle=" << options.title << "\ncopies=" << options.copies
                 << "\norientation=" << (options.orientation == Orientation::landscape ? "landscape" : "portrait")
                 << "\n";
            info.close();
            if (!info)
                ec = std::make_error_code(std::errc::io_error);
        }
        if (!ec)
            std::filesystem::rename(info_part, m_folder / (stem + ".txt"), ec);
        if (ec) {
            result.error = "The fake printer could not store the job's options.";
            return result;
        }
        result.accepted = true;
        result.job_id = id;
        return result;
    }

private:
    bool known(const std::string& printer) const
    {
        return std::find(m_printers.begin(), m_printers.end(), printer) != m_printers.end();
    }

    std::filesystem::path m_folder;
    std::vector<std::string> m_printers;
};

}  // namespace

std::unique_ptr<PrintService> makeFakePrintService(std::filesystem::path folder, std::vector<std::string> printers)
{
    return std::make_unique<FakePrintService>(std::move(folder), std::move(printers));
}

}  // namespace platform::print
