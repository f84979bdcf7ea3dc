// The built program on a private X server as a remote-control server: a
// sending program (this test, over the local transport on the program's
// runtime folder) finds it as "Scrivo"/"DAW", pushes a generated score and
// serves it; a window opens showing it. With Preferences > General's "Allow
// Network Discovery:" box cleared the sender sees the server go.
#include "platform/farcon/farcon.h"
#include "platform/graphics/gfx_surfaces.h"
#include "platform/registry.h"
#include "tests/platform/farcon/farcon_test_access.h"
#include "tests/support/quarters_midi_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/ui/services/farcon_bytes_reader.h"
#include "tests/ui/services/program_own_folders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace program_remote_control_test {
namespace {

namespace fs = std::filesystem;
namespace win = platform::window;
using namespace Korvanta::Farcon;
using test_support::ProgramSession;
using test_support::ProgramWindow;
using test_support::TempFolder;

// The window's picture: 984 x 728 pixels.
constexpr double kWindowPixels = 984.0 * 728.0;
// The four pushed notes with the staff lines under them are several hundred
// pixels: the golden allows 80, and each twin (the page band, or only the
// notes, painted over) must fail it.
const test_support::PixelTolerance kPushTolerance{24, 80 / kWindowPixels};
struct Band {
    int left, top, width, height;
};
// Inside the page: its title and first systems (below the menu bar and the
// toolbar); the first measure's notes, right of the cursor.
constexpr Band kPageBand{40, 110, 500, 330}, kNotesBand{145, 228, 46, 34};
// The General page's "Allow Network Discovery:" box, in dialog pixels.
constexpr win::Point kAllowDiscoveryBox{203, 130};
// The service polls first five seconds after the start.
constexpr double kFindSeconds = 40.0;

// The quarters C E G and the high C.
std::string generatedScore()
{
    return test_support::quartersMidiFile({60, 64, 67, 72});
}

// The sending program on a thread of its own, which registers it and pumps
// the library (messages reach only the thread that registered them).
class Sender final : IEventHandler, INetworkListener {
public:
    Sender(std::string content) : m_content(std::move(content))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~Sender()
    {
        m_stop = true;
        m_thread.join();
    }
    bool started()
    {
        return waitFor([&] { return m_state != State::starting; }) && m_state == State::running;
    }
    // Waits until Scrivo is found (or gone).
    bool waitForScrivo(bool found)
    {
        return waitFor([&] { return (m_scrivo != 0) == found; });
    }
    void push(const std::string& json)
    {
        std::lock_guard lock(m_lock);
        m_pushes.push_back(json);
    }
    std::vector<std::string> requested()
    {
        std::lock_guard lock(m_lock);
        return m_requested;
    }
    bool waitForRequests(std::size_t count)
    {
        return waitFor([&] { return requested().size() >= count; });
    }

private:
    enum class State { starting, running, failed };

    bool waitFor(const std::function<bool()>& done) { return test_support::waitUntil(done, kFindSeconds); }

    void run()
    {
        INetworkManager& net = *FarconGetNetworkManager();
        setTransport(Transport::local);
        if (net.startup(0) != kResultOk || net.registerEventHandler(&m_id, this) != kResultOk) {
            m_state = State::failed;
            return;
        }
        net.addListener(this);
        m_state = State::running;
        while (!m_stop) {
            net.process();
            for (std::string json; takePush(json);)
                send(net, json);
            // The manager has no blocking wait: the fake peer's pump pauses between
            // polls so as not to spin a core; the tests wait on states, never on it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        net.removeListener(this);
        net.unregisterEventHandler(this);
        net.shutdown();
    }
    bool takePush(std::string& json)
    {
        std::lock_guard lock(m_lock);
        if (m_pushes.empty())
            return false;
        json = std::move(m_pushes.front());
        m_pushes.pop_front();
        return true;
    }
    void send(INetworkManager& net, const std::string& json)
    {
        AttributeMessageRecord m;
        m.header = makeHeader(kTypeJsonMessage, m_id, m_scrivo);
        m.payload = reinterpret_cast<const std::uint8_t*>(json.data());
        m.length = std::int32_t(json.size());
        net.sendMessage(m.header, 0);
    }

    void serverAvailable(std::int32_t server, const ServerDescription& d) override
    {
        if (d.name && d.cat && std::strcmp(d.name, "Scrivo") == 0 && std::strcmp(d.cat, "DAW") == 0)
            m_scrivo = server;
    }
    void serverUnavailable(std::int32_t server) override
    {
        if (server == m_scrivo)
            m_scrivo = 0;
    }
    void serverChanged(std::int32_t) override {}
    std::int32_t handleEvent(void*, const MessageHeader& m) override
    {
        if (m.type == kTypeFileRequest) {
            const auto& request = reinterpret_cast<const FileRequestRecord&>(m);
            {
                std::lock_guard lock(m_lock);
                m_requested.emplace_back(request.path);
            }
            auto* reader = new test_fakes::Bytes_reader;
            reader->bytes = m_content;
            FarconGetFileTransferManager()->startTransfer(reader, kTransferSend, request);
        } else if (m.type == kTypeFileStatus) {
            FarconGetFileTransferManager()->handleEvent(nullptr, m);
        }
        return 0;
    }

    std::string m_content;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<State> m_state{State::starting};
    std::int32_t m_id = 0;
    std::atomic<std::int32_t> m_scrivo{0};
    std::mutex m_lock;
    std::deque<std::string> m_pushes;
    std::vector<std::string> m_requested;
};

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The received main files under the folder's application level.
std::vector<fs::path> receivedFiles(const fs::path& folder, const std::string& name)
{
    std::vector<fs::path> found;
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator(folder / "org.scrivo.Scrivo", failed))
        if (fs::exists(entry.path() / name))
            found.push_back(entry.path() / name);
    return found;
}

// The picture matches the golden, and the same picture with the page band,
// or only the notes, painted white (its twins) does not.
testing::AssertionResult showsPushedScore(ProgramSession& session, const char* golden)
{
    using Surface = platform::gfx::RasterSurface;
    const fs::path path = testDataFolder() / golden;
    const auto expected = test_support::readGolden(path);
    std::unique_ptr<Surface> shot;
    if (expected && !test_support::updatingGoldens())
        shot = session.waitForPicture(
            [&](Surface& s) { return test_support::withinTolerance(s, *expected, kPushTolerance); });
    if (!shot)
        shot = session.settledPicture();
    if (!shot)
        return testing::AssertionFailure() << "no screenshot";
    auto result = test_support::matchesGolden(*shot, path, kPushTolerance);
    if (!result)
        return result;
    for (const Band& band : {kPageBand, kNotesBand}) {
        auto twin = test_support::croppedPicture(*shot, 0, 0, shot->width(), shot->height());
        if (!twin)
            return testing::AssertionFailure() << "no twin";
        test_support::blankRect(*twin, band.left, band.top, band.width, band.height, 0xFFFFFFFF);
        if (auto twinResult = test_support::differsFromGolden(*twin, path, kPushTolerance); !twinResult)
            return twinResult << " (the band at " << band.left << ", " << band.top << ")";
    }
    return testing::AssertionSuccess();
}

TEST(ProgramRemoteControl, APushedScoreOpensAndClearingDiscoveryHidesTheServer)
{
    TempFolder temp("scrivo-remote");
    ASSERT_FALSE(temp.path().empty());
    const fs::path runtime = temp.path() / "runtime";
    std::string error;
    auto session = test_support::startOnOwnFolders(temp.path(), error);
    ASSERT_TRUE(session) << error;
    const std::uint32_t demo = session->window();

    // The sender looks in the program's runtime folder.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::string score = generatedScore();
    Sender sender(score);
    ASSERT_TRUE(sender.started());
    ASSERT_TRUE(sender.waitForScrivo(true)) << "Scrivo was not found; " << session->errorOutput();
    // Each push asks before it opens: the first is declined, the second taken.
    // The question box (the main thread's, owned by no window) is answered
    // with the key; true once it is gone.
    const auto answer = [&](std::uint32_t key) {
        const auto question = session->waitForWindow([](const ProgramWindow& w) { return w.title == "Scrivo"; }, 40000);
        if (!question) {
            for (const ProgramWindow& w : session->windows())
                std::fprintf(stderr, "window %u '%s' normal %d\n", w.id, w.title.c_str(), int(w.normal));
            return false;
        }
        session->useWindow(question->id);
        if (!session->waitForFocus(question->id))
            return false;
        session->key(key);
        return test_support::waitUntil(
            [&] {
                for (const ProgramWindow& w : session->windows())
                    if (w.id == question->id)
                        return false;
                return true;
            },
            kFindSeconds);
    };
    sender.push("{\"id\":\"PushFiles\",\"primaryFile\":\"Declined.scrivex\",\"usage\":\"Declined Song\"}");
    ASSERT_TRUE(sender.waitForRequests(1));
    ASSERT_TRUE(answer(win::kKeyEscape)) << "no question for the first push; " << session->errorOutput();
    sender.push("{\"id\":\"PushFiles\",\"primaryFile\":\"Pushed.scrivex\",\"usage\":\"Pushed Song\","
                "\"assetList\":[\"Media/take.wav\"]}");
    ASSERT_TRUE(sender.waitForRequests(3));
    EXPECT_EQ(sender.requested(), (std::vector<std::string>{"Declined.scrivex", "Pushed.scrivex", "Media/take.wav"}));
    ASSERT_TRUE(answer(win::kKeyReturn)) << "no question for the second push; " << session->errorOutput();

    const auto opened = session->waitForWindow([&](const ProgramWindow& w) { return w.normal && w.id != demo; }, 40000);
    ASSERT_TRUE(opened) << "no window for the pushed score; " << session->errorOutput();
    EXPECT_EQ(opened->title, "Pushed Song* - Scrivo");
    // The document: the file as served, in a fresh folder under the
    // program's runtime folder; the asset beside it is not opened.
    const std::vector<fs::path> received = receivedFiles(runtime, "Pushed.scrivex");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(readAll(received[0]), score);
    EXPECT_EQ(readAll(received[0].parent_path() / "Media/take.wav"), score);
    session->useWindow(opened->id);
    // The piano's staves with the quarters C E G C, quantized by the import.
    EXPECT_TRUE(showsPushedScore(*session, "program_remote_pushed.png"));
    std::size_t normal = 0;
    for (const ProgramWindow& w : session->windows())
        normal += w.normal ? 1 : 0;
    EXPECT_EQ(normal, 2u) << "one window for the push taken, none for the one declined";

    // Preferences > General: clearing the box takes the server off the
    // network at once; the sender sees it go.
    session->key(',', win::kControl);
    const auto dialog = session->waitForWindow([](const ProgramWindow& w) { return !w.normal && w.title == "Scrivo"; });
    ASSERT_TRUE(dialog) << session->errorOutput();
    session->useWindow(dialog->id);
    ASSERT_TRUE(session->waitForFocus(dialog->id));
    ASSERT_TRUE(session->settledPicture());
    session->click(kAllowDiscoveryBox.x, kAllowDiscoveryBox.y);
    EXPECT_TRUE(sender.waitForScrivo(false)) << "the sender still finds Scrivo";
    session->key(win::kKeyEscape);
}

}  // namespace
}  // namespace program_remote_control_test
