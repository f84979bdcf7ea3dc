// The built program on the demo, on a private X server: File > Save As
// through the drawn file dialog, File > Print to PDF, and File > Print to
// the fake printer (SCRIVO_PRINT_FOLDER), each typed and clicked through
// the test extension; the dialogs and the written pages against goldens.
#include "platform/graphics/gfx_image.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/graphics/run_tool.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/fixed_path_lock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/support/window/xdnd_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::ProgramSession;
using test_support::ProgramWindow;

// Window pixels of the menu bar's File title and of its items.
constexpr platform::window::Point kFileTestMenuTitle{16, 10};
constexpr int kFileItemX = 60;
constexpr int kSaveAsItemY = 189;
constexpr int kRevertItemY = 211;
constexpr int kPrintToPdfItemY = 387;
constexpr int kPrintItemY = 431;
constexpr std::uint32_t kFileTestKeyReturn = 0xff0d;
constexpr std::uint32_t kFileTestKeySpace = 0x20;
// The print dialog's "All pages" and "Pages" boxes.
constexpr platform::window::Point kAllPagesBox{27, 69};
constexpr platform::window::Point kPagesBox{27, 98};

// Measured at channel 24 (channel 32 for the pages pdftoppm antialiases)
// against each golden's twin, the picture without the change it guards; each
// allows a third of that change at most.
const test_support::PixelTolerance kNameProposed = program_tests::atMost(100, 24, 450.0 * 325.0);
const test_support::PixelTolerance kAllPagesChosen = program_tests::atMost(59, 24, 360.0 * 215.0);
const test_support::PixelTolerance kFifoNamed = program_tests::atMost(14, 24, 366.0 * 115.0);
const test_support::PixelTolerance kRevertAsked = program_tests::atMost(200, 24, 366.0 * 115.0);
const test_support::PixelTolerance kPagePrinted = program_tests::atMost(740, 32, 340.0 * 440.0);
// The Save As dialog's first row names the session's folder, which differs
// from run to run.
constexpr platform::window::Rect kSaveAsFolderRow{0, 0, 450, 30};
// The flute's second note, which the twin pages lack.
constexpr platform::window::Point kFileTestFluteNote = program_tests::inScoreView(165, 206);

// Waits for the file to appear whole (writers rename it into place).
bool waitForWrittenFile(const fs::path& path, int timeoutMs = ProgramSession::kWaitMs)
{
    return test_support::waitUntil(
        [&] {
            std::error_code error;
            return fs::is_regular_file(path, error) && fs::file_size(path, error) > 0;
        },
        timeoutMs / 1000.0);
}

// Page 1 of a PDF at 40 dots per inch: the pixels and a surface over them.
struct Pdf_page_picture {
    std::vector<std::uint32_t> pixels;
    std::unique_ptr<platform::gfx::RasterSurface> surface;
};

std::unique_ptr<Pdf_page_picture> pdfFirstPage(const fs::path& pdf, const fs::path& folder)
{
    const fs::path prefix = folder / (pdf.stem().string() + "-page");
    std::string ignored;
    if (!runTool({"pdftoppm", "-png", "-r", "40", "-f", "1", "-l", "1", "-singlefile", pdf.string(), prefix.string()},
                 ignored))
        return nullptr;
    std::ifstream in(prefix.string() + ".png", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = platform::gfx::decodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!image)
        return nullptr;
    auto picture = std::make_unique<Pdf_page_picture>();
    picture->pixels = image->pixels();
    picture->surface =
        platform::gfx::RasterSurface::createOver(picture->pixels.data(), image->width(), image->height());
    return picture->surface ? std::move(picture) : nullptr;
}

// A copy of the picture with the rectangle blanked.
std::unique_ptr<platform::gfx::RasterSurface> blanked(platform::gfx::RasterSurface& shot, platform::window::Rect r)
{
    return test_support::blankedCopy(shot, r.x, r.y, r.width, r.height);
}

// A picture decoded from a PNG, as a surface.
struct Png_picture {
    std::vector<std::uint32_t> pixels;
    std::unique_ptr<platform::gfx::RasterSurface> surface;
};

std::unique_ptr<Png_picture> readPng(const fs::path& path)
{
    const auto image = test_support::readGolden(path);
    if (!image)
        return nullptr;
    auto picture = std::make_unique<Png_picture>();
    picture->pixels = image->pixels();
    picture->surface =
        platform::gfx::RasterSurface::createOver(picture->pixels.data(), image->width(), image->height());
    return picture->surface ? std::move(picture) : nullptr;
}

class ProgramFile : public testing::Test {
protected:
    void start(std::map<std::string, std::string> environment = {})
    {
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore()};
        options.environment = std::move(environment);
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        main = session->window();
    }
    void TearDown() override
    {
        if (!session)
            return;
        session->useWindow(main);
        session->requestClose();
        EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
    }
    // The window that matches, which becomes the current one once it has
    // the keyboard focus.
    std::optional<ProgramWindow> useBox(const std::function<bool(const ProgramWindow&)>& match)
    {
        auto box = session->waitForWindow(match);
        EXPECT_TRUE(box) << session->errorOutput();
        if (!box)
            return std::nullopt;
        session->useWindow(box->id);
        EXPECT_TRUE(session->waitForFocus(box->id));
        return box;
    }
    // Until no window but the score's is on the screen.
    bool boxesGone()
    {
        return session
            ->waitForWindow([&](const ProgramWindow&) {
                for (const ProgramWindow& w : session->windows())
                    if (w.id != main)
                        return false;
                return true;
            })
            .has_value();
    }
    // Opens the File menu (its pop-up mapped) and clicks the item at y; the
    // dialog it opens becomes the current window.
    std::optional<ProgramWindow> chooseFileItem(int y, const std::string& caption)
    {
        session->useWindow(main);
        session->click(kFileTestMenuTitle.x, kFileTestMenuTitle.y);
        EXPECT_TRUE(session->waitForWindow([](const ProgramWindow& w) { return !w.normal && w.title.empty(); }))
            << "the menu opens";
        session->click(kFileItemX, y);
        return useBox([&](const ProgramWindow& w) { return !w.normal && w.title == caption; });
    }
    // Replaces the file dialog's name (focused, selected) and saves.
    void typeNameAndSave(const std::u32string& name)
    {
        ASSERT_TRUE(session->type(name));
        ASSERT_TRUE(session->key(kFileTestKeyReturn));
        session->useWindow(main);
    }
    // The score with its flute's second note deleted (one undo takes it back).
    void deleteANote()
    {
        session->useWindow(main);
        session->click(kFileTestFluteNote.x, kFileTestFluteNote.y);
        ASSERT_TRUE(session->key(platform::window::kKeyDelete));
        ASSERT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->title();
    }
    void undoTheDelete()
    {
        session->useWindow(main);
        ASSERT_TRUE(session->key('z', platform::window::kControl));
        ASSERT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->title();
    }
    // Page 1 of the score printed to a PDF named `name` in the session's folder.
    std::unique_ptr<Pdf_page_picture> printToPdf(const std::u32string& name, const std::string& file)
    {
        if (!chooseFileItem(kPrintToPdfItemY, "Save As"))
            return nullptr;
        typeNameAndSave(name);
        const fs::path pdf = session->folder() / file;
        EXPECT_TRUE(waitForWrittenFile(pdf)) << session->errorOutput();
        return pdfFirstPage(pdf, session->folder());
    }

    std::unique_ptr<ProgramSession> session;
    std::uint32_t main = 0;
};

TEST_F(ProgramFile, SaveAsThroughTheFileDialogRenamesTheScore)
{
    start();
    const auto dialog = chooseFileItem(kSaveAsItemY, "Save As");
    ASSERT_TRUE(dialog);
    // The session's folder with the demo's copy listed, "etude-for-two.scrivo" proposed.
    const fs::path golden = testDataFolder() / "program_save_as_dialog.png";
    const auto expected = test_support::readGolden(golden);
    auto proposed = session->waitForPicture([&](platform::gfx::RasterSurface& shot) {
        auto masked = blanked(shot, kSaveAsFolderRow);
        return expected && masked && test_support::withinTolerance(*masked, *expected, kNameProposed);
    });
    if (!proposed)
        proposed = session->screenshot();
    ASSERT_TRUE(proposed);
    auto maskedProposed = blanked(*proposed, kSaveAsFolderRow);
    ASSERT_TRUE(maskedProposed);
    EXPECT_TRUE(test_support::matchesGolden(*maskedProposed, golden, kNameProposed)) << "the demo's name proposed";

    ASSERT_TRUE(session->type(U"Copy of the etude"));
    auto typed = session->waitForChange(*proposed);
    ASSERT_TRUE(typed);
    auto maskedTyped = blanked(*typed, kSaveAsFolderRow);
    ASSERT_TRUE(maskedTyped);
    EXPECT_TRUE(test_support::differsFromGolden(*maskedTyped, golden, kNameProposed)) << "the twin: a name typed";

    ASSERT_TRUE(session->key(kFileTestKeyReturn));
    session->useWindow(main);
    EXPECT_TRUE(session->waitForTitle("Copy of the etude - Scrivo")) << session->title();
    const fs::path saved = session->folder() / "Copy of the etude.scrivo";
    ASSERT_TRUE(waitForWrittenFile(saved));
    // The notes written are the demo's.
    const std::string demo = program_tests::dumpScore(session->scorePath());
    const std::string copy = program_tests::dumpScore(saved);
    const auto notesOf = [](const std::string& dump) {
        std::string notes;
        for (std::size_t at = dump.find("[Notes"); at != std::string::npos; at = dump.find("[Notes", at + 1))
            notes += dump.substr(at, dump.find(']', at) - at + 1);
        return notes;
    };
    EXPECT_FALSE(notesOf(demo).empty()) << demo;
    EXPECT_EQ(notesOf(copy), notesOf(demo));
}

TEST_F(ProgramFile, PrintToPdfWritesTheScoresPages)
{
    start();
    auto page = printToPdf(U"Printed", "Printed.pdf");
    ASSERT_TRUE(page);
    EXPECT_FALSE(fs::exists(session->folder() / "Printed.pdf.pdf"));
    // The twin: the page once the flute's second note is deleted.
    deleteANote();
    auto edited = printToPdf(U"Edited", "Edited.pdf");
    ASSERT_TRUE(edited);
    undoTheDelete();
    // Page 1 of the etude: its title and the two staves, on white; and the
    // twin kept as a golden of its own for the printer's test.
    EXPECT_TRUE(test_support::matchesGolden(*page->surface, testDataFolder() / "program_pdf_page.png", kPagePrinted));
    EXPECT_TRUE(
        test_support::differsFromGolden(*edited->surface, testDataFolder() / "program_pdf_page.png", kPagePrinted))
        << "the page lacking a note";
    EXPECT_TRUE(test_support::matchesGolden(*edited->surface, testDataFolder() / "program_pdf_page_note_deleted.png",
                                            kPagePrinted));
    EXPECT_TRUE(test_support::differsFromGolden(*page->surface, testDataFolder() / "program_pdf_page_note_deleted.png",
                                                kPagePrinted))
        << "the page with the note";
}

TEST_F(ProgramFile, PrintSendsTheScoreToThePrinter)
{
    std::string pattern = (fs::temp_directory_path() / "scrivo-printer-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path printer(pattern);
    start({{"SCRIVO_PRINT_FOLDER", printer.string()}});
    ASSERT_TRUE(chooseFileItem(kPrintItemY, "Print"));
    const fs::path golden = testDataFolder() / "program_print_dialog.png";
    const auto expected = test_support::readGolden(golden);
    // The test printer chosen, all pages, one copy; no selection to offer.
    auto dialog = session->waitForPicture([&](platform::gfx::RasterSurface& shot) {
        return expected && test_support::withinTolerance(shot, *expected, kAllPagesChosen);
    });
    if (!dialog)
        dialog = session->screenshot();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(test_support::matchesGolden(*dialog, golden, kAllPagesChosen)) << "all pages chosen";
    // The twin: "Pages" chosen in place of "All pages".
    session->click(kPagesBox.x, kPagesBox.y);
    auto pages = session->waitForChange(*dialog);
    ASSERT_TRUE(pages);
    EXPECT_TRUE(test_support::differsFromGolden(*pages, golden, kAllPagesChosen)) << "the twin: Pages chosen";
    session->click(kAllPagesBox.x, kAllPagesBox.y);
    ASSERT_TRUE(session->waitForChange(*pages)) << "All pages chosen again";
    ASSERT_TRUE(session->key(kFileTestKeyReturn));
    session->useWindow(main);
    fs::path job;
    test_support::waitUntil([&] {
        for (const auto& entry : fs::directory_iterator(printer))
            if (entry.path().extension() == ".txt")
                job = entry.path();
        return !job.empty();
    });
    ASSERT_FALSE(job.empty()) << session->errorOutput();
    std::ifstream in(job);
    const std::string options((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(options.find("printer=Scrivo Test Printer"), std::string::npos) << options;
    EXPECT_NE(options.find("title=etude-for-two"), std::string::npos) << options;
    fs::path pdf = job;
    pdf.replace_extension(".pdf");
    ASSERT_TRUE(waitForWrittenFile(pdf));
    auto page = pdfFirstPage(pdf, printer);
    ASSERT_TRUE(page);
    // The same page on the printer's paper; the twin is the page lacking
    // the flute's second note that the test of Print to PDF keeps.
    EXPECT_TRUE(
        test_support::matchesGolden(*page->surface, testDataFolder() / "program_printed_page.png", kPagePrinted));
    auto twin = readPng(testDataFolder() / "program_pdf_page_note_deleted.png");
    ASSERT_TRUE(twin);
    EXPECT_TRUE(
        test_support::differsFromGolden(*twin->surface, testDataFolder() / "program_printed_page.png", kPagePrinted))
        << "the page lacking a note";
    fs::remove_all(printer);
}

TEST_F(ProgramFile, ADropOfNoReadableFileIsRefusedWithAMessage)
{
    start();
    // A fixed place, so that the message names the same path each run.
    const fs::path place = "/tmp/scrivo-refused-drop";
    const test_support::FixedPathLock lock(place);
    fs::remove_all(place);
    fs::create_directories(place);
    const fs::path fifo = place / "pipe.scrivo", otherFifo = place / "pipa.scrivo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(otherFifo.c_str(), 0600), 0);
    std::string error;
    auto source = test_support::XdndSource::connect(session->displayName(), error);
    ASSERT_TRUE(source) << error;
    const platform::window::Rect frame = session->frame();
    const int x = frame.x + frame.width / 2, y = frame.y + frame.height / 2;
    ASSERT_EQ(source->awareWindowAt(x, y), main);
    const auto drop = [&](const fs::path& file) {
        source->setData("http://example.com/score.scrivo\r\nfile://" + file.string() + "\r\n");
        source->enter(main, {"text/uri-list"});
        source->position(x, y);
        EXPECT_TRUE(source->waitForStatus(5000));
        source->drop();
        EXPECT_TRUE(source->waitForFinished(5000));
        return useBox([](const ProgramWindow& w) { return !w.normal; });
    };
    // The twin: the box that names the other FIFO.
    ASSERT_TRUE(drop(otherFifo));
    auto other = session->settledPicture();
    ASSERT_TRUE(other);
    ASSERT_TRUE(session->key(kFileTestKeyReturn));
    session->useWindow(main);
    ASSERT_TRUE(boxesGone());

    ASSERT_TRUE(drop(fifo));
    // The FIFO named as no file that can be opened, and why the web address was not.
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_drop_refused.png", kFifoNamed, *other))
        << "the FIFO named";
    ASSERT_TRUE(session->key(kFileTestKeyReturn));
    session->useWindow(main);
    ASSERT_TRUE(boxesGone());
    for (const ProgramWindow& w : session->windows())
        EXPECT_FALSE(w.normal && w.id != main) << "nothing opened: " << w.title;
    fs::remove_all(place);
}

TEST_F(ProgramFile, RevertWhilePlayingReadsTheSavedScoreAndPlaysOn)
{
    start();
    const auto isBox = [](const ProgramWindow& w) { return !w.normal && w.title == "Scrivo"; };
    // A display toggle counts as a change; then the score plays.
    session->click(400, 400);
    ASSERT_TRUE(session->key('l', platform::window::kControl));
    ASSERT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->title();
    // The twin: the question that closing asks.
    session->requestClose();
    ASSERT_TRUE(useBox(isBox));
    auto closeQuestion = session->settledPicture();
    ASSERT_TRUE(closeQuestion);
    ASSERT_TRUE(session->key(platform::window::kKeyEscape));
    session->useWindow(main);
    ASSERT_TRUE(boxesGone());
    ASSERT_TRUE(session->running());

    auto idle = session->settledPicture();
    ASSERT_TRUE(idle);
    ASSERT_TRUE(session->key(kFileTestKeySpace));
    const auto differsFrom = [](platform::gfx::RasterSurface& picture) {
        return [&picture](platform::gfx::RasterSurface& shot) {
            return test_support::differingPixels(shot, picture, 0) > 0;
        };
    };
    auto playing = session->waitForFirstPicture(differsFrom(*idle));
    ASSERT_TRUE(playing) << "playback did not start";
    ASSERT_TRUE(session->waitForFirstPicture(differsFrom(*playing))) << "the play cursor does not move";

    session->click(kFileTestMenuTitle.x, kFileTestMenuTitle.y);
    ASSERT_TRUE(session->waitForWindow([](const ProgramWindow& w) { return !w.normal && w.title.empty(); }))
        << "the menu opens";
    session->click(kFileItemX, kRevertItemY);
    // The question box (the menu's pop-up has no title).
    ASSERT_TRUE(useBox(isBox));
    // "Do you want to revert to the most recently saved version of "etude-for-two"?" with Revert and Cancel.
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_revert_question.png", kRevertAsked, *closeQuestion))
        << "the revert question";
    ASSERT_TRUE(session->key(kFileTestKeyReturn)) << "\"Revert\" is the default button";
    session->useWindow(main);
    EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->title();
    ASSERT_TRUE(session->running()) << session->errorOutput();
    // Playback of the old document stopped before it went: the view holds
    // still for longer than any note of the demo lasts.
    EXPECT_TRUE(session->holdsStill(1500)) << "the play cursor still moves";
    // The reverted score plays again.
    session->click(400, 400);
    auto reverted = session->settledPicture();
    ASSERT_TRUE(reverted);
    ASSERT_TRUE(session->key(kFileTestKeySpace));
    auto again = session->waitForFirstPicture(differsFrom(*reverted));
    ASSERT_TRUE(again) << session->errorOutput();
    EXPECT_TRUE(session->waitForFirstPicture(differsFrom(*again))) << "the play cursor does not move";
    ASSERT_TRUE(session->key(kFileTestKeySpace));
    EXPECT_TRUE(session->running());
}

}  // namespace

// A score whose file name is not plain ASCII opens under that name, and Save
// writes back to the very same bytes: a name in UTF-8 with accents, and one
// that is no UTF-8 at all (a Linux file name is any bytes but '/' and zero),
// whose title shows what can be shown of it.
TEST(ProgramFileNames, OpenAndSaveKeepTheFileNamesBytes)
{
    struct Case {
        const char* name;
        const char* titleStart;
    };
    const Case cases[] = {
        {"\xc3\x89tude \xc3\xa0 deux.scrivo", "\xc3\x89tude \xc3\xa0 deux"},
        {"etude-\xff\xfe-latin1-\xe9.scrivo", "etude-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TempFolder source("scrivo-names");
        ASSERT_FALSE(source.path().empty());
        const fs::path named = source.path() / c.name;
        fs::copy_file(test_support::demoScore(), named);

        std::string error;
        test_support::ProgramOptions options;
        options.scores = {named};
        auto session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        const fs::path score = session->scorePath();
        ASSERT_EQ(score.filename(), fs::path(c.name).filename());
        // Read through a copy under a plain name: the inspector takes its
        // argument as text.
        const auto music = [&] {
            const fs::path copy = source.path() / "read.scrivo";
            fs::copy_file(score, copy, fs::copy_options::overwrite_existing);
            return program_tests::scoreMusic(program_tests::dumpScore(copy));
        };
        const std::string before = music();
        const auto titled = [&](bool changed) {
            return test_support::waitUntil([&] {
                const std::string title = session->title();
                const std::string end = changed ? "* - Scrivo" : " - Scrivo";
                return title.rfind(c.titleStart, 0) == 0 && title.size() > end.size() &&
                       title.compare(title.size() - end.size(), end.size(), end) == 0 &&
                       (changed || title.find('*') == std::string::npos);
            });
        };
        EXPECT_TRUE(titled(false)) << "opened under its own name: " << session->title();

        session->click(kFileTestFluteNote.x, kFileTestFluteNote.y);
        ASSERT_TRUE(session->key(platform::window::kKeyDelete));
        ASSERT_TRUE(titled(true)) << session->title();
        ASSERT_TRUE(session->key('s', platform::window::kControl));
        EXPECT_TRUE(titled(false)) << "saved: " << session->title() << "\n" << session->errorOutput();

        // The opened file itself holds the score with the note gone; nothing
        // was written beside it under another name.
        EXPECT_NE(music(), before);
        for (const fs::directory_entry& entry : fs::directory_iterator(score.parent_path())) {
            if (entry.path().extension() == ".scrivo") {
                EXPECT_EQ(entry.path().filename(), score.filename()) << "a stray score";
            }
        }

        session->requestClose();
        EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
    }
}

// The lock a fixed-path test holds is gone with its last holder, and a holder
// that waited on a file its predecessor removed takes the path's new one.
TEST(ProgramFileNames, TheFixedPathLockLeavesNoFileBehind)
{
    test_support::TempFolder folder("scrivo-lock");
    ASSERT_FALSE(folder.path().empty());
    const fs::path place = folder.path() / "place";
    const fs::path lockFile = folder.path() / "place.lock";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first holder: it gives the lock back once this process waits on its file.
        ::close(ready[0]);
        bool waited = false;
        {
            const test_support::FixedPathLock first(place);
            const char held = fs::exists(lockFile) ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            const fs::path fds = "/proc/" + std::to_string(parent) + "/fd";
            waited = test_support::waitUntil([&] {
                std::error_code ec;
                for (const fs::directory_entry& fd : fs::directory_iterator(fds, ec)) {
                    if (fs::read_symlink(fd.path(), ec) == lockFile)
                        return true;
                }
                return false;
            });
        }
        ::_exit(waited ? 0 : 3);
    }
    ::close(ready[1]);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(held, 'y') << "the first holder has no lock file";
    {
        const test_support::FixedPathLock second(place);
        EXPECT_TRUE(fs::exists(lockFile)) << "the waiting holder holds no file at the path";
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(lockFile)) << "the last holder left its lock file";
}
