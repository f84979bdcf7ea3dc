#include "platform/print/print.h"

#include <cups/cups.h>

#include <cstdio>
#include <memory>

namespace platform::print {
namespace {

constexpr int kConnectTimeoutMs = 30000;

double hundredthsMmToPoints(int value)
{
    return value * 72.0 / 2540.0;
}

// The user's destinations; freed with the list.
struct Dests {
    cups_dest_t* list = nullptr;
    int count = 0;
    Dests() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list); }
    ~Dests() { cupsFreeDests(count, list); }
    Dests(const Dests&) = delete;
    Dests& operator=(const Dests&) = delete;
    cups_dest_t* find(const std::string& name) const { return cupsGetDest(name.c_str(), nullptr, count, list); }
};

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
struct InfoFreer {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

class CupsPrintService final : public PrintService {
public:
    std::vector<std::string> printers() override
    {
        Dests dests;
        std::vector<std::string> names;
        for (int i = 0; i < dests.count; ++i)
            if (!dests.list[i].instance)
                names.emplace_back(dests.list[i].name);
        return names;
    }

    std::optional<std::string> defaultPrinter() override
    {
        Dests dests;
        cups_dest_t* dest = cupsGetDest(nullptr, nullptr, dests.count, dests.list);
        if (!dest)
            return std::nullopt;
        return std::string(dest->name);
    }

    std::vector<Paper> papers(const std::string& printer) override
    {
        Dests dests;
        cups_dest_t* dest = dests.find(printer);
        if (!dest)
            return {};
        std::unique_ptr<cups_dinfo_t, InfoFreer> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest));
        if (!info)
            return {};
        std::vector<Paper> out;
        const int n = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info.get(), CUPS_MEDIA_FLAGS_DEFAULT);
        for (int i = 0; i < n; ++i) {
            cups_size_t size{};
            if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info.get(), i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
                continue;
            if (size.width <= 0 || size.length <= 0)
                continue;
            out.push_back({size.media, hundredthsMmToPoints(size.width), hundredthsMmToPoints(size.length)});
        }
        return out;
    }

    JobResult submit(const std::string& printer, const JobOptions& options, const std::filesystem::path& pdf) override
    {
        JobResult result;
        Dests dests;
        cups_dest_t* dest = dests.find(printer);
        if (!dest) {
            result.error = "The printer \"" + printer + "\" does not exist.";
            return result;
        }
        std::unique_ptr<http_t, HttpCloser> http(
            cupsConnectDest(dest, CUPS_DEST_FLAGS_NONE, kConnectTimeoutMs, nullptr, nullptr, 0, nullptr, nullptr));
        if (!http)
            return failed(result, "The print server cannot be reached: ");
        std::unique_ptr<cups_dinfo_t, InfoFreer> info(cupsCopyDestInfo(http.get(), dest));
        if (!info)
            return failed(result, "The printer does not answer: ");

        cups_option_t* opts = nullptr;
        int nopts = 0;
        const std::string copies = std::to_string(options.copies);
        nopts = cupsAddOption(CUPS_COPIES, copies.c_str(), nopts, &opts);
        nopts = cupsAddOption(CUPS_ORIENTATION,
                              options.orientation == Orientation::landscape ? CUPS_ORIENTATION_LANDSCAPE
                                                                            : CUPS_ORIENTATION_PORTRAIT,
                              nopts, &opts);
        int job_id = 0;
        ipp_status_t status =
            cupsCreateDestJob(http.get(), dest, info.get(), &job_id, options.title.c_str(), nopts, opts);
        if (status > IPP_STATUS_OK_CONFLICTING || job_id <= 0) {
            cupsFreeOptions(nopts, opts);
            return failed(result, "The printer refused the job: ");
        }
        bool sent = false;
        if (FILE* file = std::fopen(pdf.c_str(), "rb")) {
            if (cupsStartDestDocument(http.get(), dest, info.get(), job_id, options.title.c_str(), CUPS_FORMAT_PDF, 0,
                                      nullptr, 1) == HTTP_STATUS_CONTINUE) {
                sent = true;
                char buffer[65536];
                size_t n;
                while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
                    if (cupsWriteRequestData(http.get(), buffer, n) != HTTP_STATUS_CONTINUE) {
                        sent = false;
                        break;
                    }
                if (std::ferror(file))
                    sent = false;
                status = cupsFinishDestDocument(http.get(), dest, info.get());
                if (status > IPP_STATUS_OK_CONFLICTING)
                    sent = false;
            }
            std::fclose(file);
        }
        cupsFreeOptions(nopts, opts);
        if (!sent) {
            cupsCancelDestJob(http.get(), dest, job_id);
            return failed(result, "The job could not be sent: ");
        }
        result.accepted = true;
        result.job_id = job_id;
        return result;
    }

private:
    static JobResult& failed(JobResult& result, const char* what)
    {
        result.error = std::string(what) + cupsLastErrorString();
        return result;
    }
};

}  // namespace

std::unique_ptr<PrintService> makeCupsPrintService()
{
    return std::make_unique<CupsPrintService>();
}

}  // namespace platform::print
