// The built program on the demo, on a private X server: File > Save As
// through the drawn file dialog, File > Print to PDF, and File > Print to
// the fake printer (SCRIVO_PRINT_FOLDER), each typed and clicked through
// the test extension; the dialogs and the written pages against goldens.
#include "platform/graphics/gfx_image.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/graphics/run_tool.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/support/window/xdnd_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <thread>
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

const test_support::PixelTolerance kFileTestDialogTolerance{24, 0.02};
const test_support::PixelTolerance kFileTestPageTolerance{32, 0.01};

// Waits for the file to appear whole (writers rename it into place).
bool waitForWrittenFile(const fs::path& path, int timeoutMs = 30000)
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        std::error_code error;
        if (fs::is_regular_file(path, error) && fs::file_size(path, error) > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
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
        ASSERT_TRUE(session->waitUntilStable(500, 15000));
    }
    void TearDown() override
    {
        if (!session)
            return;
        session->useWindow(main);
        session->requestClose();
        EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
    }
    // Opens the File menu and clicks the item at y; the dialog it opens
    // becomes the current window.
    std::optional<ProgramWindow> chooseFileItem(int y, const std::string& caption)
    {
        auto before = session->screenshot();
        EXPECT_TRUE(before);
        if (!before)
            return std::nullopt;
        session->click(kFileTestMenuTitle.x, kFileTestMenuTitle.y);
        EXPECT_TRUE(session->waitForChange(*before));
        session->click(kFileItemX, y);
        auto dialog = session->waitForWindow([&](const ProgramWindow& w) { return !w.normal && w.title == caption; });
        EXPECT_TRUE(dialog) << caption << ": " << session->errorOutput();
        if (dialog) {
            session->useWindow(dialog->id);
            EXPECT_TRUE(session->waitUntilStable());
        }
        return dialog;
    }
    // Replaces the file dialog's name (focused, selected) and saves.
    void typeNameAndSave(const std::u32string& name)
    {
        ASSERT_TRUE(session->type(name));
        ASSERT_TRUE(session->key(kFileTestKeyReturn));
        session->useWindow(main);
    }

    std::unique_ptr<ProgramSession> session;
    std::uint32_t main = 0;
};

TEST_F(ProgramFile, SaveAsThroughTheFileDialogRenamesTheScore)
{
    start();
    const auto dialog = chooseFileItem(kSaveAsItemY, "Save As");
    ASSERT_TRUE(dialog);
    auto shot = session->screenshot();
    ASSERT_TRUE(shot);
    // The session's folder with the demo's copy listed, "etude-for-two.scrivo" proposed.
    EXPECT_TRUE(
        test_support::matchesGolden(*shot, testDataFolder() / "program_save_as_dialog.png", kFileTestDialogTolerance));
    typeNameAndSave(U"Copy of the etude");
    EXPECT_TRUE(session->waitForTitle("Copy of the etude - Scrivo")) << session->title();
    EXPECT_TRUE(waitForWrittenFile(session->folder() / "Copy of the etude.scrivo"));
}

TEST_F(ProgramFile, PrintToPdfWritesTheScoresPages)
{
    start();
    ASSERT_TRUE(chooseFileItem(kPrintToPdfItemY, "Save As"));
    typeNameAndSave(U"Printed");
    const fs::path pdf = session->folder() / "Printed.pdf";
    ASSERT_TRUE(waitForWrittenFile(pdf)) << session->errorOutput();
    auto page = pdfFirstPage(pdf, session->folder());
    ASSERT_TRUE(page);
    // Page 1 of the etude: its title and the two staves, on white.
    EXPECT_TRUE(
        test_support::matchesGolden(*page->surface, testDataFolder() / "program_pdf_page.png", kFileTestPageTolerance));
    EXPECT_FALSE(fs::exists(session->folder() / "Printed.pdf.pdf"));
}

TEST_F(ProgramFile, PrintSendsTheScoreToThePrinter)
{
    std::string pattern = (fs::temp_directory_path() / "scrivo-printer-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path printer(pattern);
    start({{"SCRIVO_PRINT_FOLDER", printer.string()}});
    ASSERT_TRUE(chooseFileItem(kPrintItemY, "Print"));
    auto shot = session->screenshot();
    ASSERT_TRUE(shot);
    // The test printer chosen, all pages, one copy; no selection to offer.
    EXPECT_TRUE(
        test_support::matchesGolden(*shot, testDataFolder() / "program_print_dialog.png", kFileTestDialogTolerance));
    ASSERT_TRUE(session->key(kFileTestKeyReturn));
    session->useWindow(main);
    fs::path job;
    for (int waited = 0; waited < 30000 && job.empty(); waited += 50) {
        for (const auto& entry : fs::directory_iterator(printer))
            if (entry.path().extension() == ".txt")
                job = entry.path();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(job.empty()) << session->errorOutput();
    std::ifstream in(job);
    const std::string options((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(options.find("printer=Scrivo Test Printer"), std::string::npos) << options;
    EXPECT_NE(options.find("title=etude-for-two"), std::string::npos) << options;
    fs::path pdf = job;
    pdf.replace_extension(".pdf");
    auto page = pdfFirstPage(pdf, printer);
    ASSERT_TRUE(page);
    // The same page on the printer's paper.
    EXPECT_TRUE(test_support::matchesGolden(*page->surface, testDataFolder() / "program_printed_page.png",
                                            kFileTestPageTolerance));
    fs::remove_all(printer);
}

TEST_F(ProgramFile, ADropOfNoReadableFileIsRefusedWithAMessage)
{
    start();
    // A fixed place, so that the message names the same path each run.
    const fs::path place = "/tmp/scrivo-refused-drop";
    fs::remove_all(place);
    fs::create_directories(place);
    const fs::path fifo = place / "pipe.scrivo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    auto source = test_support::XdndSource::connect(session->displayName(), error);
    ASSERT_TRUE(source) << error;
    const platform::window::Rect frame = session->frame();
    const int x = frame.x + frame.width / 2, y = frame.y + frame.height / 2;
    ASSERT_EQ(source->awareWindowAt(x, y), main);
    source->setData("http://example.com/score.scrivo\r\nfile://" + fifo.string() + "\r\n");
    source->enter(main, {"text/uri-list"});
    source->position(x, y);
    ASSERT_TRUE(source->waitForStatus(5000));
    source->drop();
    ASSERT_TRUE(source->waitForFinished(5000));
    const auto box = session->waitForWindow([](const ProgramWindow& w) { return !w.normal; });
    ASSERT_TRUE(box) << session->errorOutput();
    session->useWindow(box->id);
    ASSERT_TRUE(session->waitUntilStable());
    auto shot = session->screenshot();
    ASSERT_TRUE(shot);
    // The FIFO named as no file that can be opened, and why the web address was not.
    EXPECT_TRUE(
        test_support::matchesGolden(*shot, testDataFolder() / "program_drop_refused.png", kFileTestDialogTolerance));
    ASSERT_TRUE(session->key(kFileTestKeyReturn));
    session->useWindow(main);
    for (const ProgramWindow& w : session->windows())
        EXPECT_FALSE(w.normal && w.id != main) << "nothing opened: " << w.title;
    fs::remove_all(place);
}

TEST_F(ProgramFile, RevertWhilePlayingReadsTheSavedScoreAndPlaysOn)
{
    start();
    // A display toggle counts as a change; then the score plays.
    session->click(400, 400);
    ASSERT_TRUE(session->waitUntilStable());
    ASSERT_TRUE(session->key('l', platform::window::kControl));
    ASSERT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->title();
    auto idle = session->screenshot();
    ASSERT_TRUE(idle);
    ASSERT_TRUE(session->key(kFileTestKeySpace));
    ASSERT_TRUE(session->waitForChange(*idle, 50, 10000)) << "playback did not start";

    auto before = session->screenshot();
    ASSERT_TRUE(before);
    session->click(kFileTestMenuTitle.x, kFileTestMenuTitle.y);
    ASSERT_TRUE(session->waitForChange(*before, 50));
    session->click(kFileItemX, kRevertItemY);
    // The question box (the menu's pop-up has no title).
    const auto question =
        session->waitForWindow([](const ProgramWindow& w) { return !w.normal && w.title == "Scrivo"; });
    ASSERT_TRUE(question) << session->errorOutput();
    session->useWindow(question->id);
    ASSERT_TRUE(session->waitUntilStable());
    auto asked = session->screenshot();
    ASSERT_TRUE(asked);
    // "Do you want to revert to the most recently saved version of "etude-for-two"?" with Revert and Cancel.
    EXPECT_TRUE(test_support::matchesGolden(*asked, testDataFolder() / "program_revert_question.png",
                                            kFileTestDialogTolerance));
    ASSERT_TRUE(session->key(kFileTestKeyReturn)) << "\"Revert\" is the default button";
    session->useWindow(main);
    EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->title();
    ASSERT_TRUE(session->running()) << session->errorOutput();
    // Playback of the old document stopped before it went: the view stays still.
    EXPECT_TRUE(session->waitUntilStable(1500, 15000)) << "the play cursor still moves";
    // The reverted score plays again.
    auto reverted = session->screenshot();
    ASSERT_TRUE(reverted);
    session->click(400, 400);
    ASSERT_TRUE(session->key(kFileTestKeySpace));
    EXPECT_TRUE(session->waitForChange(*reverted, 50, 10000)) << session->errorOutput();
    ASSERT_TRUE(session->key(kFileTestKeySpace));
    EXPECT_TRUE(session->running());
}

}  // namespace
