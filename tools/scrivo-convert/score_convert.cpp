#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-convert/progress_line.h"
#include "tools/scrivo-convert/score_render.h"

#include "convert/conv_base_reader.h"
#include "convert/conv_import.h"
#include "convert/conv_musicxml_writer.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_makepdf.h"
#include "graphics/canvas_skia_win.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "platform/graphics/gfx_typeface.h"
#include "score/check/score_document_check.h"
#include "score/document/score_document.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "score/storage/score_storage.h"
#include "score_tools/score_expression.h"
#include "text/text_convert.h"
#include "ui/entry/ui_seq_notation.h"
#include "ui/screen/ui_screen.h"
#include "util/regular_file.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pthread.h>
#include <sched.h>

namespace {

using Reader = bool (*)(const ustring& path, Score_model& model, Convert_outcome& outcome);
using Writer = bool (*)(const ustring& path, Score_model& model, const Convert_options& options,
                        Convert_outcome& outcome);

constexpr const char16_t* kUnnamedImportFailure = u"The file could not be imported.";

bool importForeign(const ustring& path, Score_model& document, Convert_outcome& outcome)
{
    Conv_import_result result;
    if (!convert(path, document, result)) {
        outcome.m_message = result.m_message.empty() ? ustring(kUnnamedImportFailure) : result.m_message;
        outcome.m_warnings = result.m_warnings;
        return false;
    }
    outcome.m_warnings = result.m_warnings;
    outcome.m_dropped = result.m_dropped;
    if (!result.m_message.empty())
        outcome.m_warnings.push_back(result.m_message);
    std::vector<ustring> messages;
    // What the check removes is lost from the file, as the import's losses are.
    outcome.m_dropped += checkDocument(document, false, messages);
    outcome.m_warnings.insert(outcome.m_warnings.end(), messages.begin(), messages.end());
    outcome.m_needs_transcription = result.m_needs_transcription;
    return true;
}

bool openScore(const ustring& path, Score_model& model, Convert_outcome& outcome)
{
    Core_storage context;
    const bool ok = openScoreModel(context, path, model, nullptr);
    outcome.m_warnings = context.warnings();
    if (!ok)
        outcome.m_message = context.errorText();
    return ok;
}

bool writeScore(const ustring& path, Score_document& document, int format, Convert_outcome& outcome)
{
    Core_storage context;
    const bool ok = writeScoreFile(context, path, format, document);
    for (const ustring& warning : context.warnings())
        outcome.m_warnings.push_back(warning);
    if (!ok)
        outcome.m_message = context.errorText();
    return ok;
}

bool writeScoreXml(const ustring& path, Score_model& document, const Convert_options&, Convert_outcome& outcome)
{
    return writeScore(path, document, kStorageFormatXml, outcome);
}

bool writeScoreBinary(const ustring& path, Score_model& document, const Convert_options&, Convert_outcome& outcome)
{
    return writeScore(path, document, kStorageFormatBinary, outcome);
}

// The pages of a layout as the PDF job draws them, on the caller's thread or
// the job's workers; with progress, a line on stderr once the pages have
// taken a while. A layout not yet pasted up in a page mode is pasted up in
// steps as the job draws it, the frames of drawn systems released, so that
// a long score is never held laid out whole; where a step could differ
// from the whole paste-up (a system past its page's foot, which the whole
// one sets at a smaller staff space, or a system carried over pages) the
// layout is pasted up whole instead.
class Pdf_pages : public Canvas_pdf_layout {
public:
    Pdf_pages(Score_model& model, std::uint32_t view, Score_layout& layout, const ustring& path, bool progress,
              std::chrono::milliseconds progress_after)
        : m_model(model), m_view(view), m_layout(layout), m_name(toUtf8(path)),
          m_progress(progress, stderr, progress_after)
    {
        // A step asks for pages by their size.
        m_stepped = (layout.isPagesDown() || layout.isPagesAcross()) && layout.m_systems.empty() &&
                    layout.m_pages.empty() && layout.m_page_width > 0.0f && layout.m_page_height > 0.0f;
    }
    ~Pdf_pages() override { releaseSurface(); }
    std::vector<Canvas_page_bounds> pages() const override { return pdfPageBounds(m_layout); }
    // Any of the job's workers.
    void drawPage(std::size_t index, Canvas_output& surface, const Canvas_rect& page) override
    {
        {
            const std::lock_guard<std::mutex> lock(m_progress_mutex);
            ++m_pages_begun;
            m_progress.show("writing " + m_name + ": page " + std::to_string(m_pages_begun) +
                            (m_laid_out ? " of " + std::to_string(m_layout.m_pages.size()) : std::string()));
        }
        drawPageArea(&m_model, m_layout, surface, index, TRect{page.x, page.y, page.width, page.height});
    }
    bool drawsPagesConcurrently() const override { return true; }
    bool laysOutInSteps() const override { return m_stepped; }
    bool layOutStep(std::size_t more, std::size_t& final_pages, bool& finished) override
    {
        if (!m_surface) {
            m_surface = std::make_unique<Canvas_skia_win>(&m_resources, nullptr, Canvas_device_rect{}, 1.0f);
            m_surface->setScreenMode(false);
        }
        const std::vector<Score_page>& pages = m_layout.m_pages;
        const auto ahead = static_cast<float>(more);
        TRect shown{0.0f, 0.0f, 0.0f, 0.0f};
        if (m_layout.isPagesDown())
            shown.y = (pages.empty() ? 0.0f : pages.back().m_bottom) - ahead * m_layout.m_page_height;
        else
            shown.width = (pages.empty() ? 0.0f : pages.back().m_right) + ahead * m_layout.m_page_width;
        {
            const Score_layout_lock held = m_layout.lock(kLockPasteupSystemLoop);
            runPasteup(m_model, m_layout, *m_surface, false, false, &shown);
        }
        finished = !m_layout.m_pasteup_unfinished;
        if ((!finished && !m_layout.m_pasteup_next) || countStavesPastPageFoot(m_layout) != 0) {
            layOutWhole();
            return false;
        }
        m_laid_out = finished;
        // The last page of a stopped paste-up is the next one's to go on from.
        final_pages = finished ? pages.size() : pages.size() - 1;
        return true;
    }
    void releasePagesBefore(std::size_t end) override
    {
        std::vector<Score_system>& systems = m_layout.m_systems;
        for (; m_released < end && m_released < m_layout.m_pages.size(); ++m_released) {
            for (const Score_page_system_info& entry : m_layout.m_pages[m_released].m_systems) {
                const auto index = static_cast<std::size_t>(entry.m_system_idx);
                // The last system is where a stopped paste-up goes on from.
                if (entry.m_system_idx < 0 || index >= systems.size() || (!m_laid_out && index + 1 == systems.size()))
                    continue;
                systems[index].releaseDrawing();
            }
        }
        if (m_laid_out) {
            // What is left of the systems is a paste-up's to build again.
            for (Score_system& system : systems)
                system.m_is_dirty = true;
            m_layout.setRebuildFlag(1);
        }
    }
    void layOutWhole() override
    {
        {
            const Score_layout_lock held = m_layout.lock(kLockPasteupSystemLoop);
            m_layout.m_systems.clear();
            m_layout.m_pages.clear();
            m_layout.m_pasteup_unfinished = false;
            m_layout.setRebuildFlag(1);
        }
        releaseSurface();
        m_stepped = false;
        m_released = 0;
        ustring ignored;
        pasteupViewForPrint(m_model, m_view, ignored);
        m_laid_out = true;
    }
    // After the job: ends the progress line.
    void finish() { m_progress.finish(); }

private:
    void releaseSurface()
    {
        if (m_surface)
            m_surface->releaseStyleRefs();
        m_surface.reset();
    }

    Score_model& m_model;
    std::uint32_t m_view;
    Score_layout& m_layout;
    std::string m_name;
    bool m_stepped = false;
    // Whether the layout holds all its pages (the progress line's total).
    bool m_laid_out = false;
    // The pages before this one have released their systems' frames.
    std::size_t m_released = 0;
    // The measuring surface of the stepped paste-up, as the whole one's.
    Canvas_resources m_resources;
    std::unique_ptr<Canvas_skia_win> m_surface;
    std::mutex m_progress_mutex;
    std::size_t m_pages_begun = 0;
    // Shown under the mutex while the caller waits.
    Progress_line m_progress;
};

// The first view that is not a device layout, pasted up and written as
// OUT.pdf through the PDF job, which writes a temporary file and renames it
// only when complete. The job draws on this thread (long layouts in runs on
// its workers), a layout in a page mode pasted up in steps between them.
bool writePdf(const ustring& path, Score_model& model, const Convert_options& options, Convert_outcome& outcome)
{
    const std::int32_t index = ensurePageView(model, outcome.m_warnings);
    if (index < 0) {
        outcome.m_message = u"The score has no layout with pages.";
        return false;
    }
    const auto view = static_cast<std::uint32_t>(index);
    const std::shared_ptr<Score_layout> layout = model.viewShared(view);
    if (layout == nullptr) {
        outcome.m_message = u"The score has no layout view " + utf8StringToWide(std::to_string(view)) + u".";
        return false;
    }
    Pdf_pages pages(model, view, *layout, path, options.progress, options.progress_after);
    if (!pages.laysOutInSteps() && !pasteupViewForPrint(model, view, outcome.m_message))
        return false;
    const std::filesystem::path target(toUtf8(path));
    std::string stem = target.filename().string();
    stem.resize(stem.size() - 4);  // ".pdf", in any case
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    Canvas_skia_makepdf job;
    job.setOutputPath(utf8StringToWide(folder.string()), utf8StringToWide(stem));
    job.setLayout(&pages);
    job.setThreadCount(options.pdf_threads);
    const bool ok = job.writeOnThisThread(nullptr);
    pages.finish();
    // A stepped paste-up that went on to the end has no staff past a foot.
    if (const ustring tall = stavesPastPageFootWarning(*layout); !tall.empty())
        outcome.m_warnings.push_back(tall);
    if (!ok) {
        outcome.m_message = u"The PDF file could not be written.";
        return false;
    }
    // The job names the file with a lower-case ".pdf".
    const std::filesystem::path written(job.outputPath());
    if (written != target) {
        std::error_code failed;
        std::filesystem::rename(written, target, failed);
        if (failed) {
            outcome.m_message = utf8StringToWide("The PDF file could not be renamed: " + failed.message());
            return false;
        }
    }
    return true;
}

// The first layout as MusicXML, through the writer, which replaces OUT
// only when the whole file was written.
bool writeMusicXml(const ustring& path, Score_model& model, const Convert_options&, Convert_outcome& outcome)
{
    Conv_musicxml_writer writer;
    writer.reset();
    const Core_packet* layout = model.layoutControlPacket(0);
    std::int32_t layout_id = 0;
    if (layout != nullptr)
        layout_id = convIntOr(*layout, PROP_LAYOUT_ID, 0);
    else
        layout_id = -1;  // names no layout: the writer reports it
    writer.m_software = convSoftwareText();
    writer.m_layout_id = layout_id;
    fillTitles(model, layout_id, writer);
    writer.prepare(2);
    if (!writer.write(model, path)) {
        outcome.m_message = writer.m_error_text;
        return false;
    }
    return true;
}

// The music font, which every page's first clef draws with: opened while
// the score is read rather than on the PDF job's thread.
void openMusicFontAhead()
{
    programTypeface(toUtf8(kMusicFontFamily));
}

// The import glyph set's records of both sizes, which every page layout of
// an imported score reads.
void readImportGlyphRecordAhead()
{
    readGlyphsetRecordAhead(kImportGlyphset, false);
}
void readImportSmallGlyphRecordAhead()
{
    readGlyphsetRecordAhead(kImportGlyphset, true);
}

// The built-in instruments, then the expression list, which a MusicXML
// import reads at its first direction mark.
void readInstrumentsThenExpressionsAhead()
{
    readBuiltinInstrumentsAhead();
    loadExpressionListOnce();
}

// Work the conversion needs whatever the input holds, done on other threads
// while this one reads the input; what this thread then asks for is ready or
// waits for it. Joined when the conversion ends. Each piece of work loads
// what the process keeps, so it is started once a process: a batch's later
// files find it loaded.
//
// This thread starts one helper, which starts the others: a new thread is
// placed on its creator's processor and may preempt it while another is
// idle, and the thread stacks' mappings wait for the helpers' own. The first
// helper starts on the process's other processors, then takes all of them.
class Read_ahead {
public:
    Read_ahead() = default;
    Read_ahead(const Read_ahead&) = delete;
    Read_ahead& operator=(const Read_ahead&) = delete;
    ~Read_ahead()
    {
        if (m_started)
            pthread_join(m_first, nullptr);
    }

    // Work not yet started in this process, to start with the rest.
    void add(void (*work)())
    {
        static std::mutex lock;
        static std::vector<void (*)()> started;
        std::lock_guard<std::mutex> guard(lock);
        if (std::find(started.begin(), started.end(), work) != started.end())
            return;
        started.push_back(work);
        m_launch.m_work.push_back(Work{work});
    }

    // Work that fails leaves it to the conversion, which reports it; work
    // whose thread cannot be started is left to whoever needs it.
    void start()
    {
        if (m_launch.m_work.empty())
            return;
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0)
            return;
        cpu_set_t others;
        if (sched_getaffinity(0, sizeof m_launch.m_processors, &m_launch.m_processors) == 0 &&
            otherProcessors(m_launch.m_processors, others) &&
            pthread_attr_setaffinity_np(&attributes, sizeof others, &others) == 0)
            m_launch.m_take_all = true;
        m_started = pthread_create(&m_first, &attributes, &runFirst, &m_launch) == 0;
        pthread_attr_destroy(&attributes);
    }

private:
    struct Work {
        void (*m_run)();
    };

    struct Launch {
        std::vector<Work> m_work;
        cpu_set_t m_processors{};
        bool m_take_all = false;
    };

    // The processors of ALL but the one this thread runs on; false when
    // there is no other.
    static bool otherProcessors(const cpu_set_t& all, cpu_set_t& others)
    {
        const int here = sched_getcpu();
        if (here < 0 || here >= CPU_SETSIZE || !CPU_ISSET(here, &all) || CPU_COUNT(&all) < 2)
            return false;
        others = all;
        CPU_CLR(here, &others);
        return true;
    }

    static void* run(void* argument)
    {
        try {
            static_cast<const Work*>(argument)->m_run();
        } catch (...) {
        }
        return nullptr;
    }

    // Starts the other work's threads, does the first, then joins them.
    static void* runFirst(void* argument)
    {
        Launch& launch = *static_cast<Launch*>(argument);
        if (launch.m_take_all)
            sched_setaffinity(0, sizeof launch.m_processors, &launch.m_processors);
        std::vector<pthread_t> threads;
        try {
            threads.reserve(launch.m_work.size());
            for (std::size_t i = 1; i < launch.m_work.size(); ++i) {
                pthread_t thread{};
                if (pthread_create(&thread, nullptr, &run, &launch.m_work[i]) == 0)
                    threads.push_back(thread);
            }
        } catch (...) {
            // The work not started is left to whoever needs it.
        }
        run(&launch.m_work.front());
        for (const pthread_t thread : threads)
            pthread_join(thread, nullptr);
        return nullptr;
    }

    Launch m_launch;
    pthread_t m_first{};
    bool m_started = false;
};

template <class Action>
struct Row {
    const char16_t* m_ending;
    Action m_action;
};

// Longer endings first: ".xml.scrivo" before ".scrivo".
const Row<Reader> kReaders[] = {
    {u".xml", &importForeign},     {u".musicxml", &importForeign}, {u".mxl", &importForeign},
    {u".gp3", &importForeign},     {u".gp4", &importForeign},      {u".gp5", &importForeign},
    {u".mid", &importForeign},     {u".midi", &importForeign},     {u".scrivex", &importForeign},
    {u".tapelog", &importForeign}, {u".scrivo", &openScore},
};
// Inputs whose import reads the built-in instruments and the import glyph set.
const char16_t* const kMusicXmlEndings[] = {u".xml", u".musicxml", u".mxl"};
const Row<Writer> kWriters[] = {
    {u".xml.scrivo", &writeScoreXml}, {u".scrivo", &writeScoreBinary}, {u".pdf", &writePdf},
    {u".musicxml", &writeMusicXml},   {u".xml", &writeMusicXml},
};

bool endsWith(const ustring& path, ustring_view ending)
{
    if (path.size() < ending.size())
        return false;
    const ustring tail = asciiLower(ustring_view(path).substr(path.size() - ending.size()));
    return tail == ending;
}

template <class Action, std::size_t N>
const Row<Action>* rowFor(const Row<Action> (&rows)[N], const ustring& path)
{
    for (const Row<Action>& row : rows) {
        if (endsWith(path, row.m_ending))
            return &row;
    }
    return nullptr;
}

}  // namespace

bool readScoreForConvert(const ustring& in, Score_model& model, Convert_outcome& outcome)
{
    const Row<Reader>* reader = rowFor(kReaders, in);
    outcome.m_file = in;
    // A named pipe or a device would block the reader's open or its reads.
    if (const ustring reason = notRegularFileReason(in); !reason.empty()) {
        outcome.m_message = reason;
        return false;
    }
    // A reader of the import factory that the table does not name still reads.
    const Reader read = reader != nullptr ? reader->m_action : canConvert(in) ? &importForeign : nullptr;
    if (read == nullptr) {
        // The import's own refusal names the extension.
        Conv_import_result result;
        convert(in, model, result);
        outcome.m_message = result.m_message;
        if (outcome.m_message.empty())
            outcome.m_message = u"No converter reads files with the extension \"" + pathExtension(in) + u"\".";
        return false;
    }
    const bool ok = read(in, model, outcome);
    if (!ok && outcome.m_message.empty())
        outcome.m_message = kUnnamedImportFailure;
    return ok;
}

bool convertFile(const ustring& in, const ustring& out, Convert_outcome& outcome, const Convert_options& options)
{
    Score_model document;
    return convertFile(in, out, outcome, options, document);
}

bool convertFile(const ustring& in, const ustring& out, Convert_outcome& outcome, const Convert_options& options,
                 Score_model& document)
{
    outcome = Convert_outcome();
    if (isRenderPath(out))
        return renderScoreFile(in, out, options, outcome);
    const Row<Writer>* writer = rowFor(kWriters, out);
    if (writer == nullptr) {
        outcome.m_file = out;
        outcome.m_message = u"No converter writes files with the extension \"" + pathExtension(out) + u"\".";
        return false;
    }
    Read_ahead ahead;
    // Every page layout matches fonts, and fontconfig's set-up parses its
    // configuration files first.
    if (writer->m_action == &writePdf) {
        ahead.add(&platform::gfx::prepareFontConfiguration);
        ahead.add(&openMusicFontAhead);
    }
    if (std::any_of(std::begin(kMusicXmlEndings), std::end(kMusicXmlEndings),
                    [&in](const char16_t* ending) { return endsWith(in, ending); })) {
        ahead.add(&readInstrumentsThenExpressionsAhead);
        ahead.add(&readImportGlyphsetAhead);
        if (writer->m_action == &writePdf) {
            ahead.add(&readImportGlyphRecordAhead);
            ahead.add(&readImportSmallGlyphRecordAhead);
        }
    }
    ahead.start();
    if (!readScoreForConvert(in, document, outcome))
        return false;
    // Sequence parts are written as notation, converted with the import
    // preferences' defaults as the program's import converts them.
    if (outcome.m_needs_transcription) {
        std::size_t merged = 0;
        convertSequencePartsAfterImport(document, kImportQuantizeDefaults, &merged);
        if (merged != 0) {
            outcome.m_warnings.push_back(mergedNotesWarning(merged));
            outcome.m_dropped += merged;
        }
    }
    outcome.m_file = out;
    const bool ok = writer->m_action(out, document, options, outcome);
    if (!ok && outcome.m_message.empty())
        outcome.m_message = u"The file could not be written.";
    return ok;
}

bool canWritePath(const ustring& out)
{
    return isRenderPath(out) || rowFor(kWriters, out) != nullptr;
}

ustring convertInputStem(const ustring& in)
{
    const ustring name = utf8StringToWide(std::filesystem::path(toUtf8(in)).filename().string());
    for (const ustring_view ending : {ustring_view(u".xml.scrivo"), ustring_view(u".scrivo")})
        if (name.size() > ending.size() && endsWith(name, ending))
            return name.substr(0, name.size() - ending.size());
    const std::size_t dot = name.rfind(u'.');
    return dot == ustring::npos || dot == 0 ? name : name.substr(0, dot);
}
