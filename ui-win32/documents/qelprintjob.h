#pragma once
// Printing a score: the process's print settings (printer, device mode,
// the job list), the standard paper sizes, and the print job, which prints
// its own copy of a document on a thread of its own.
#include "text/ustring.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

class Score_layout;
class Score_model;
namespace platform::print {
class PrintService;
}

// The fields of a printer's device mode that printing sets.
inline constexpr std::uint32_t kDeviceModeOrientation = 0x1;
inline constexpr std::uint32_t kDeviceModePaperSize = 0x2;
inline constexpr std::int16_t kOrientationPortrait = 1;
inline constexpr std::int16_t kOrientationLandscape = 2;

struct Print_device_mode {
    std::uint32_t m_fields = 0;
    std::int16_t m_orientation = kOrientationPortrait;
    std::int16_t m_paper_size = 0;
    // Made by the printer: the job draws each page once.
    std::int16_t m_copies = 1;
};

struct Standard_paper {
    int m_width;  // points
    int m_height;
    std::int16_t m_code;
};

std::span<const Standard_paper> standardPaperSizes();
// The name a paper is offered under ("A4", "Letter"; else its size in mm).
ustring standardPaperName(const Standard_paper& paper);
// The first standard paper within 1.5 points of width x height (portrait)
// or height x width (landscape) goes into the mode; false leaves it alone.
bool matchStandardPaperSize(double width, double height, Print_device_mode& mode);

// Copy counts are bounded to 0..127.
inline constexpr int kMaxPartCopies = 127;

// One job page of a Print Parts job: which part (index into the counts)
// and its 1-based page. Each part's copies print pages 1..N one after another;
// parts with 0 copies or no pages are left out.
struct Part_page {
    std::size_t m_part;
    std::int32_t m_page;
};
std::vector<Part_page> partPagePlan(const std::vector<std::int8_t>& copies,
                                    const std::vector<std::int32_t>& page_counts);

// The names of the parts that have a part layout, in part order: the rows
// of the Print Parts dialog, which the job's counts pair with.
std::vector<ustring> printPartNames(const Score_model& model);

// The view index of a layout of the model; -1 when it is none of them.
std::int32_t viewIndexOf(const Score_model& model, const Score_layout* layout);

class QelPrintJob {
public:
    QelPrintJob();
    ~QelPrintJob();
    QelPrintJob(const QelPrintJob&) = delete;
    QelPrintJob& operator=(const QelPrintJob&) = delete;

    // Window thread: the job's own copy of the model, repaired and laid out.
    void prepare(const ustring& name, const Score_model& model, std::uint32_t layout_index);
    // One count per part in part order; counts are bounded to 0..127.
    void setPartCopies(const std::vector<int>& copies);
    // Prints pages first..last (0-based) on the job's thread with the
    // settings' printer and device mode. False, with the job finished, when
    // there is no printer or device mode or the thread cannot start.
    bool start(std::int32_t first, std::int32_t last);

    bool finished() const { return m_finished; }
    bool running() const { return m_running; }
    // Waits for the job's thread.
    void join();
    // After the thread ended: the printer's answer, or why nothing was sent.
    bool accepted() const { return m_accepted; }
    const std::string& errorText() const { return m_error; }
    const std::vector<std::int8_t>& partCopies() const { return m_part_copies; }
    bool partsMode() const { return m_parts_mode; }

private:
    void run(std::int32_t first, std::int32_t last, std::string printer, Print_device_mode mode);

    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_running{false};
    std::unique_ptr<Score_model> m_model;
    std::uint32_t m_layout_index = 0;
    ustring m_name;
    std::vector<std::int8_t> m_part_copies;
    bool m_parts_mode = false;
    bool m_accepted = false;
    std::string m_error;
    std::thread m_thread;
};

// Process-wide; created on first use. Reached from window threads, job
// threads and the main thread, always under m_lock.
struct QelPrintSettings {
    std::mutex m_lock;
    std::unique_ptr<platform::print::PrintService> m_service;  // CUPS unless a test gave one
    std::optional<std::string> m_printer;
    std::optional<Print_device_mode> m_device_mode;
    std::vector<std::unique_ptr<QelPrintJob>> m_jobs;
};

QelPrintSettings& printSettings();
// The printer service in use: CUPS unless replaced, or the fake printer
// writing into the folder SCRIVO_PRINT_FOLDER names (tests of the program).
inline constexpr char kPrintFolderVariable[] = "SCRIVO_PRINT_FOLDER";
inline constexpr char kFolderPrinterName[] = "Scrivo Test Printer";
platform::print::PrintService& printService();
void setPrintService(std::unique_ptr<platform::print::PrintService> service);
// True when the settings hold a printer; else opens the system's default
// one with its first paper. Without one it says "No printer is installed or
// selected as default." and answers false. Window thread.
bool ensureDefaultPrinter();
// The settings' printer and device mode (false without a printer).
bool currentPrinter(std::string& printer, Print_device_mode& mode);
void setCurrentPrinter(const std::string& printer, const Print_device_mode& mode);
// The last finished job of the list (its thread joined), else a new one.
QelPrintJob& acquirePrintJob();
unsigned runningPrintJobCount();
// Shut-down: joins and destroys every job, forgets printer and device mode.
void releasePrintSettings();
