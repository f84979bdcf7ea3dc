#pragma once
// The PDF jobs of a score window. Each job writes from a copy of the
// document made on the window thread, with layout views of its own, so the
// window may edit or close meanwhile. A job stays in the set until the
// window collects its end, and a second job to the same file is refused
// until then.
#include "text/ustring.h"

#include <cstdint>
#include <memory>
#include <vector>

class Score_model;
struct Print_dialog_values;

// The 0-based pages the print dialog's answer asks for: the range of page
// numbers, else every page.
void printPageRange(const Print_dialog_values& values, std::int32_t& first, std::int32_t& last);

// Page setup's units: points as thousandths of an inch (truncated), and
// thousandths of an inch as whole points (halves up).
std::int32_t pointsToThousandths(double points);
double thousandthsToPoints(std::int32_t thousandths);

// The folder and the stem of a chosen path: ".../Score.pdf" and ".../Score"
// both give the stem "Score".
void splitPdfPath(const ustring& path, ustring& folder, ustring& stem);

class QelPdfJobs {
public:
    QelPdfJobs();
    // Waits for every job.
    ~QelPdfJobs();
    QelPdfJobs(const QelPdfJobs&) = delete;
    QelPdfJobs& operator=(const QelPdfJobs&) = delete;

    // Writes folder/stem.pdf: the pages of view view_index (none when -1),
    // then, with parts, every part laid out with pages down. False with the
    // error set when a job to that file has not ended or no thread starts.
    bool start(const Score_model& model, std::int32_t view_index, bool parts, const ustring& folder,
               const ustring& stem, ustring& error);
    // Window thread: the messages of the jobs that ended since the last call
    // (failures only); those jobs are joined and dropped.
    std::vector<ustring> collectEnded();
    std::size_t size() const { return m_jobs.size(); }
    // Waits for every job to end (tests, closing).
    void waitAll();

    struct Job;

private:
    std::vector<std::unique_ptr<Job>> m_jobs;
};
