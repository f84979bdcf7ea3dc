/*
 * Prints a job's copy of a score on a worker thread and keeps the printer choice that the whole
 * process shares. A job goes through acquirePrintJob(), prepare(), for parts also setPartCopies(),
 * and then start(), which takes a snapshot of printer and device mode and hands it to run(). run()
 * pastes up the views, turns them into one flat plan of pages, draws the requested range and
 * records the printer's answer. The settings' mutex guards printer, service and job list; a job's
 * own results may be read once its thread has ended.
 */
#include "ui-win32/documents/qelprintjob.h"

#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_pdf.h"
#include "platform/print/print.h"
#include "score/check/score_document_check.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "text/text_convert.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui/screen/ui_screen.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace pr = platform::print;

namespace {

// Searched in this order.
constexpr Standard_paper kStandardPapers[] = {
    {612, 792, 1},   {792, 1224, 17}, {612, 1008, 5},   {396, 612, 6},    {521, 756, 7},
    {298, 420, 70},  {419, 595, 11},  {595, 842, 9},    {842, 1191, 8},   {1191, 1684, 66},
    {728, 1032, 12}, {516, 728, 13},  {1224, 1584, 24}, {419, 567, 82},   {297, 684, 20},
    {499, 709, 34},  {459, 649, 28},  {312, 624, 27},   {279, 540, 37},   {612, 936, 14},
    {283, 419, 43},  {612, 935, 120}, {558, 774, 121},  {774, 1116, 122}, {595, 1148, 158},
};

// Real sizes can be a fraction of a point off the whole numbers in the table: A4 is about 595.28 x
// 841.89 points and still matches 595 x 842.
constexpr double kPaperTolerance = 1.5;

bool near(double a, double b)
{
    return std::fabs(a - b) <= kPaperTolerance;
}

const Standard_paper* paperByCode(std::int16_t code)
{
    for (const Standard_paper& paper : kStandardPapers)
        if (paper.m_code == code)
            return &paper;
    return nullptr;
}

}  // namespace

// Compares addresses, not contents: a layout equal to one of the views but stored elsewhere gives
// -1.
std::int32_t viewIndexOf(const Score_model& model, const Score_layout* layout)
{
    for (std::size_t i = 0; i < model.viewCount(); ++i)
        if (model.layoutAt(static_cast<std::uint32_t>(i)) == layout)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::span<const Standard_paper> standardPaperSizes()
{
    return kStandardPapers;
}

ustring standardPaperName(const Standard_paper& paper)
{
    static constexpr struct {
        std::int16_t code;
        const char16_t* name;
    } kNames[] = {
        {1, u"Letter"},       {17, u"Tabloid"},
        {5, u"Legal"},        {6, u"Statement"},
        {7, u"Executive"},    {70, u"A6"},
        {11, u"A5"},          {9, u"A4"},
        {8, u"A3"},           {66, u"A2"},
        {12, u"B4 (JIS)"},    {13, u"B5 (JIS)"},
        {24, u"C"},           {20, u"Envelope #10"},
        {34, u"Envelope B5"}, {28, u"Envelope C5"},
        {27, u"Envelope DL"}, {37, u"Envelope Monarch"},
        {14, u"Folio"},       {43, u"Japanese Postcard"},
    };
    for (const auto& entry : kNames)
        if (entry.code == paper.m_code)
            return entry.name;
    // Papers whose code has no entry above are named by size: code 82 is 419 x 567 points, which
    // rounds to "148 x 200 mm".
    const auto mm = [](int points) { return std::to_string(static_cast<int>(std::lround(points * 25.4 / 72.0))); };
    return utf8StringToWide(mm(paper.m_width) + " x " + mm(paper.m_height) + " mm");
}

// The table order decides between rows that lie within the tolerance of each other, and each row
// is tried upright before it is tried turned. 842 x 595 matches the A4 row turned, so the mode
// gets code 9 and landscape. The orientation bit is set here, but the paper size bit is left to
// the caller.
bool matchStandardPaperSize(double width, double height, Print_device_mode& mode)
{
    for (const Standard_paper& paper : kStandardPapers) {
        std::int16_t orientation = 0;
        if (near(width, paper.m_width) && near(height, paper.m_height))
            orientation = kOrientationPortrait;
        else if (near(height, paper.m_width) && near(width, paper.m_height))
            orientation = kOrientationLandscape;
        if (orientation != 0) {
            mode.m_fields |= kDeviceModeOrientation;
            mode.m_paper_size = paper.m_code;
            mode.m_orientation = orientation;
            return true;
        }
    }
    return false;
}

// Copies {2, 0, 1} with page counts {2, 5, 1} give part 0 pages 1, 2, 1, 2 and then part 2 page 1.
// When the lists differ in length, the surplus entries of the longer one are ignored, and a
// negative copy count is taken as 0.
std::vector<Part_page> partPagePlan(const std::vector<std::int8_t>& copies,
                                    const std::vector<std::int32_t>& page_counts)
{
    std::vector<Part_page> plan;
    const std::size_t parts = std::min(copies.size(), page_counts.size());
    for (std::size_t part = 0; part < parts; ++part) {
        const int count = std::clamp<int>(copies[part], 0, kMaxPartCopies);
        for (int copy = 0; copy < count; ++copy)
            for (std::int32_t page = 1; page <= page_counts[part]; ++page)
                plan.push_back({part, page});
    }
    return plan;
}

// run() walks the same part order and skips the same parts without a layout. The two loops must
// stay alike, or the copy counts would be applied to the wrong parts.
std::vector<ustring> printPartNames(const Score_model& model)
{
    std::vector<ustring> names;
    for (std::uint32_t part_id : model.partIdsInOrder(0, true))
        if (const Score_layout* layout = model.findLayoutForPart(static_cast<std::int32_t>(part_id)))
            names.push_back(layout->m_layout_name);
    return names;
}

QelPrintJob::QelPrintJob() = default;

// Destroying a std::thread that is still joinable ends the process, and run() works on this
// object's fields, so the thread has to be over first.
QelPrintJob::~QelPrintJob()
{
    join();
}

void QelPrintJob::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

// Waits for an earlier run first, because that thread reads and resets the fields replaced here.
// The copy is built completely before it becomes m_model. Parts mode and copy counts are cleared,
// so setPartCopies() has to come after this call.
void QelPrintJob::prepare(const ustring& name, const Score_model& model, std::uint32_t layout_index)
{
    join();
    m_name = name;
    auto copy = std::make_unique<Score_model>();
    *copy = model;
    repairQuietly(*copy, false);
    copy->rebuildLayouts();
    copy->unpickleAllLayouts();
    m_model = std::move(copy);
    m_layout_index = layout_index;
    m_part_copies.clear();
    m_parts_mode = false;
    m_accepted = false;
    m_error.clear();
    m_finished = false;
}

void QelPrintJob::setPartCopies(const std::vector<int>& copies)
{
    m_part_copies.clear();
    // Clamped before the narrowing: 300 becomes 127, where a bare cast to 8 bits would give 44.
    for (int count : copies)
        m_part_copies.push_back(static_cast<std::int8_t>(std::clamp(count, 0, kMaxPartCopies)));
    m_parts_mode = true;
}

bool QelPrintJob::start(std::int32_t first, std::int32_t last)
{
    join();
    std::optional<std::string> printer;
    std::optional<Print_device_mode> mode;
    {
        // Copied under the lock, so that a printer chosen later does not change a job already
        // started.
        QelPrintSettings& settings = printSettings();
        std::lock_guard<std::mutex> hold(settings.m_lock);
        printer = settings.m_printer;
        mode = settings.m_device_mode;
    }
    if (!m_model || !printer || !mode) {
        // Marking the job finished lets acquirePrintJob() hand it out again, and the model copy is
        // not kept until then.
        m_model.reset();
        m_finished = true;
        return false;
    }
    // Set before the thread exists. A short job could otherwise clear the flag first and have it
    // set again here, and it would count as running from then on.
    m_running = true;
    try {
        m_thread = std::thread(&QelPrintJob::run, this, first, last, *printer, *mode);
    } catch (const std::system_error&) {
        m_running = false;
        m_model.reset();
        m_finished = true;
        return false;
    }
    return true;
}

void QelPrintJob::run(std::int32_t first, std::int32_t last, std::string printer, Print_device_mode mode)
{
    // An exception leaving a thread's function ends the process, so the printing is done inside
    // this try and the handlers turn a failure into m_error.
    try {
        Score_model& model = *m_model;
        // The layouts the job prints and, in parts mode, each job page's layout and page.
        std::vector<std::shared_ptr<Score_layout>> layouts;
        std::vector<Part_page> plan;
        ustring error;
        if (m_parts_mode) {
            std::vector<std::int32_t> page_counts;
            for (std::uint32_t part_id : model.partIdsInOrder(0, true)) {
                Score_layout* layout = model.findLayoutForPart(static_cast<std::int32_t>(part_id));
                if (layout == nullptr)
                    continue;
                // A row is added for each part that has a layout, even one with no copies, so the
                // row number stays the index into m_part_copies.
                const std::size_t row = layouts.size();
                const std::int32_t index = viewIndexOf(model, layout);
                std::int32_t pages = 0;
                // Parts without copies are not pasted up. Their page count stays 0, and
                // partPagePlan() then leaves them out.
                if (row < m_part_copies.size() && m_part_copies[row] > 0 && index >= 0) {
                    layout->m_page_mode = kPageModeDown;
                    if (pasteupViewForPrint(model, static_cast<std::uint32_t>(index), error))
                        pages = static_cast<std::int32_t>(layout->m_pages.size());
                }
                layouts.push_back(index >= 0 ? model.viewShared(static_cast<std::uint32_t>(index)) : nullptr);
                page_counts.push_back(pages);
            }
            plan = partPagePlan(m_part_copies, page_counts);
        } else if (pasteupViewForPrint(model, m_layout_index, error)) {
            layouts.push_back(model.viewShared(m_layout_index));
            for (std::size_t page = 0; page < layouts[0]->m_pages.size(); ++page)
                plan.push_back({0, static_cast<std::int32_t>(page + 1)});
        }

        // The paper: the device mode's standard size, else each page's own.
        const Standard_paper* paper =
            (mode.m_fields & kDeviceModePaperSize) || mode.m_paper_size != 0 ? paperByCode(mode.m_paper_size) : nullptr;
        // An unknown paper code leaves the paper null just as an unset one does, and each page is
        // then printed at its own size.
        const bool landscape = mode.m_orientation == kOrientationLandscape;

        pr::JobOptions options;
        options.title = toUtf8(m_name);
        // These copies multiply those in the plan: a part with 2 copies in a job with m_copies 3
        // comes out 6 times.
        options.copies = std::clamp<int>(mode.m_copies, 1, pr::kMaxCopies);
        options.orientation = landscape ? pr::Orientation::landscape : pr::Orientation::portrait;
        pr::PrintDocument document(printService(), printer, options);
        Canvas_resources resources;
        bool ok = document.start();
        if (!ok)
            m_error = "The print document could not be made.";
        // The range counts entries of the plan, not page numbers of a part: for one part of 2
        // pages with 2 copies, index 2 is page 1 of the second copy. A negative first starts at 0,
        // and a last beyond the plan stops at its end.
        for (std::int32_t page = std::max(first, 0); ok && page <= last; ++page) {
            if (static_cast<std::size_t>(page) >= plan.size())
                break;
            const Part_page& at = plan[static_cast<std::size_t>(page)];
            Score_layout* layout = layouts[at.m_part].get();
            if (layout == nullptr || at.m_page < 1 || static_cast<std::size_t>(at.m_page) > layout->m_pages.size())
                continue;
            const std::size_t index = static_cast<std::size_t>(at.m_page - 1);
            const Score_page& bounds = layout->m_pages[index];
            const double page_width = bounds.m_right - bounds.m_left;
            const double page_height = bounds.m_top - bounds.m_bottom;
            // Written as a negated test so that NaN bounds are skipped along with empty and
            // inverted ones.
            if (!(page_width > 0) || !(page_height > 0))
                continue;
            double paper_width = page_width, paper_height = page_height;
            if (paper) {
                paper_width = landscape ? paper->m_height : paper->m_width;
                paper_height = landscape ? paper->m_width : paper->m_height;
            }
            // Reduced to fit, never enlarged; the page's top-left at the paper's.
            double scale = 1.0;
            if (page_width > paper_width)
                scale = paper_width / page_width;
            if (page_height > paper_height * scale)
                scale = paper_height / page_height;
            platform::gfx::Canvas* canvas = document.beginPage(paper_width, paper_height);
            if (!canvas) {
                ok = false;
                m_error = "A page could not be begun.";
                break;
            }
            {
                const float width = static_cast<float>(paper_width / scale);
                const float height = static_cast<float>(paper_height / scale);
                // The surface covers the whole paper in score units, where y grows upwards. Its
                // lower edge is the page's top minus the paper's height, so a page 700 high on
                // paper 842 high leaves the spare 142 at the bottom.
                Canvas_skia_pdf surface(&resources, canvas, bounds.m_left, bounds.m_top - height, width, height);
                surface.setScreenMode(false);
                drawPageArea(&model, *layout, surface, index,
                             TRect{bounds.m_left, bounds.m_bottom, static_cast<float>(page_width),
                                   static_cast<float>(page_height)});
            }
            // The surface drawing on this page's canvas is already destroyed, since its block
            // closes before the page is ended.
            document.endPage();
        }
        if (ok) {
            const pr::JobResult result = document.finish();
            m_accepted = result.accepted;
            if (!result.accepted)
                m_error = result.error;
        } else {
            document.abort();
        }
    } catch (const std::exception& failure) {
        m_error = failure.what();
        m_accepted = false;
    } catch (...) {
        m_error = "The print job failed.";
        m_accepted = false;
    }
    if (!m_error.empty())
        logMessage(kLogErrors, u"Print job: %S", m_error.c_str());
    m_parts_mode = false;
    m_model.reset();
    // Comes after the results are written and the model is freed: from here on acquirePrintJob()
    // may pick this job, and its join() waits for what little is left.
    m_finished = true;
    m_running = false;
}

QelPrintSettings& printSettings()
{
    // Allocated and not deleted, so the mutex is still there for threads that outlast the
    // destruction of statics at exit.
    static QelPrintSettings* settings = new QelPrintSettings;
    return *settings;
}

// The service is made on first use under the lock, but the reference is used after the lock is
// released. It holds until setPrintService() replaces the object, so replace it while no job is
// printing.
pr::PrintService& printService()
{
    QelPrintSettings& settings = printSettings();
    std::lock_guard<std::mutex> hold(settings.m_lock);
    if (!settings.m_service) {
        const char* folder = std::getenv(kPrintFolderVariable);
        if (folder != nullptr && *folder != '\0')
            settings.m_service = pr::makeFakePrintService(folder, {kFolderPrinterName});
        else
            settings.m_service = pr::makeCupsPrintService();
    }
    return *settings.m_service;
}

bool ensureDefaultPrinter()
{
    {
        QelPrintSettings& settings = printSettings();
        std::lock_guard<std::mutex> hold(settings.m_lock);
        if (settings.m_printer && settings.m_device_mode)
            return true;
    }
    // The lock above has been released by now. printService() and setCurrentPrinter() take the
    // same mutex, which is not recursive, so holding it here would deadlock.
    pr::PrintService& service = printService();
    if (const std::optional<std::string> printer = service.defaultPrinter()) {
        Print_device_mode mode;
        const std::vector<pr::Paper> papers = service.papers(*printer);
        // A first paper that matches no table row leaves the mode at its defaults with code 0, and
        // the job then uses each page's own size.
        if (!papers.empty() && matchStandardPaperSize(papers.front().width, papers.front().height, mode))
            mode.m_fields |= kDeviceModePaperSize;
        setCurrentPrinter(*printer, mode);
        return true;
    }
    windowPrompts().showWarning(translate(u"No printer is installed or selected as default.", "qelprintjob"),
                                ustring());
    return false;
}

bool currentPrinter(std::string& printer, Print_device_mode& mode)
{
    QelPrintSettings& settings = printSettings();
    std::lock_guard<std::mutex> hold(settings.m_lock);
    if (!settings.m_printer)
        return false;
    printer = *settings.m_printer;
    // A printer without a stored mode is reported with the defaults, whereas start() refuses to
    // print in that state.
    mode = settings.m_device_mode.value_or(Print_device_mode{});
    return true;
}

void setCurrentPrinter(const std::string& printer, const Print_device_mode& mode)
{
    QelPrintSettings& settings = printSettings();
    std::lock_guard<std::mutex> hold(settings.m_lock);
    settings.m_printer = printer;
    settings.m_device_mode = mode;
}

// A null service makes the next printService() call choose one again.
void setPrintService(std::unique_ptr<pr::PrintService> service)
{
    QelPrintSettings& settings = printSettings();
    std::lock_guard<std::mutex> hold(settings.m_lock);
    settings.m_service = std::move(service);
}

// The list holds pointers, so the returned reference survives later growth of the list. Joining
// under the lock cannot block on it, because run() no longer takes the lock once m_finished is
// set.
QelPrintJob& acquirePrintJob()
{
    QelPrintSettings& settings = printSettings();
    std::lock_guard<std::mutex> hold(settings.m_lock);
    for (auto it = settings.m_jobs.rbegin(); it != settings.m_jobs.rend(); ++it)
        if ((*it)->finished()) {
            (*it)->join();
            return **it;
        }
    settings.m_jobs.push_back(std::make_unique<QelPrintJob>());
    return *settings.m_jobs.back();
}

unsigned runningPrintJobCount()
{
    QelPrintSettings& settings = printSettings();
    std::lock_guard<std::mutex> hold(settings.m_lock);
    unsigned count = 0;
    for (const auto& job : settings.m_jobs)
        count += job->running() ? 1 : 0;
    return count;
}

void releasePrintSettings()
{
    QelPrintSettings& settings = printSettings();
    std::vector<std::unique_ptr<QelPrintJob>> jobs;
    {
        std::lock_guard<std::mutex> hold(settings.m_lock);
        // The jobs are moved out and joined after the lock is released. A running job may still
        // need the lock in printService(), and waiting for it here would deadlock.
        jobs.swap(settings.m_jobs);
        settings.m_printer.reset();
        settings.m_device_mode.reset();
    }
    jobs.clear();  // each destructor joins its thread
}
