// The built program on a private X server sending to the audio workstation:
// Ctrl+Shift+U opens the link's panel; with no workstation it shows the
// information panel, with two workstations on this computer (this test,
// over the local transport on the program's runtime folder) the send panel,
// and Send Audio goes through the location query into the bounce, then asks
// the workstation to take the files and closes.
#include "platform/farcon/farcon.h"
#include "platform/graphics/gfx_surfaces.h"
#include "platform/registry.h"
#include "tests/platform/farcon/farcon_test_access.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/ui/services/program_own_folders.h"
#include "ui/services/farcon_message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/fanotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace program_arrangio_link_test {
namespace {

namespace fs = std::filesystem;
namespace win = platform::window;
using namespace Korvanta::Farcon;
using test_support::ProgramSession;
using test_support::ProgramWindow;
using test_support::TempFolder;
using Surface = platform::gfx::RasterSurface;

// The panel's picture: 540 x 400 pixels. Each state change redraws most of
// it (thousands of pixels); a golden allows 150.
const test_support::PixelTolerance kPanelTolerance{24, 150.0 / (540.0 * 400.0)};
// The Send Audio button, in panel pixels.
constexpr win::Point kSendAudio{310, 70};
// The send panel's merge box.
constexpr win::Point kMergeBox{32, 316};
// The information panel's Cancel button, centred in its row.
constexpr win::Point kInfoCancel{270, 296};
constexpr double kFindSeconds = 40.0;

// Two workstations on a thread of their own (messages reach only the thread
// that registered them): each announces itself; the first answers a
// location query with the reply folder; the ids of the messages they had
// and their senders' names are kept.
class Workstations final {
public:
    explicit Workstations(fs::path replyFolder) : m_reply_folder(std::move(replyFolder))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~Workstations()
    {
        m_stop = true;
        m_thread.join();
    }
    bool started()
    {
        return test_support::waitUntil([&] { return m_state != State::starting; }, kFindSeconds) &&
               m_state == State::running;
    }
    std::vector<std::string> received()
    {
        std::lock_guard lock(m_lock);
        return m_received;
    }
    // The "senderName" of each, in the same order.
    std::vector<std::string> senders()
    {
        std::lock_guard lock(m_lock);
        return m_senders;
    }
    bool waitForMessage(const std::string& id)
    {
        return test_support::waitUntil(
            [&] {
                for (const std::string& received_id : received())
                    if (received_id == id)
                        return true;
                return false;
            },
            kFindSeconds);
    }

private:
    enum class State { starting, running, failed };

    struct Handler final : IEventHandler {
        Workstations* owner = nullptr;
        std::int32_t id = 0;
        std::int32_t handleEvent(void*, const MessageHeader& m) override { return owner->handle(*this, m); }
    };

    void run()
    {
        INetworkManager& net = *FarconGetNetworkManager();
        setTransport(Transport::local);
        if (net.startup(0) != kResultOk) {
            m_state = State::failed;
            return;
        }
        const char* pids[] = {"ar-one", "ar-two"};
        for (int k = 0; k < 2; ++k) {
            m_handlers[k].owner = this;
            ServerDescription description;
            description.name = "Arrangio/Main";
            description.cat = "DAW";
            description.pid = pids[k];
            if (net.registerServer(&m_handlers[k].id, &m_handlers[k], description, 0) != kResultOk) {
                m_state = State::failed;
                return;
            }
        }
        m_state = State::running;
        while (!m_stop) {
            net.process();
            // The manager has no blocking wait: the fake peer's pump pauses between
            // polls so as not to spin a core; the tests wait on states, never on it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (Handler& handler : m_handlers)
            net.unregisterServer(&handler);
        net.shutdown();
    }
    std::int32_t handle(Handler& handler, const MessageHeader& m)
    {
        if (!isAttributeMessageType(m.type))
            return 0;
        MessageAttributes attributes;
        std::string error;
        if (!attributes.decode(m, error))
            return 0;
        const std::string id = attributes.id() ? attributes.id() : "";
        {
            std::lock_guard lock(m_lock);
            m_received.push_back(id);
            const char* sender = attributes.getString("senderName");
            m_senders.push_back(sender ? sender : "");
        }
        if (id == "FileLocationQuery") {
            MessageAttributes reply("FileLocationReply");
            reply.getOrAdd("targetFolder")->setString(m_reply_folder.c_str());
            reply.sender = handler.id;
            reply.receiver = m.sender;
            AttributeMessage message(reply, kTypeJsonMessage);
            FarconGetNetworkManager()->sendMessage(message.header(), 0);
        }
        return 0;
    }

    fs::path m_reply_folder;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<State> m_state{State::starting};
    Handler m_handlers[2];
    std::mutex m_lock;
    std::vector<std::string> m_received;
    std::vector<std::string> m_senders;
};

// Holds every opening of a file in one folder until release(): the bounce
// writes its audio there from the program's render, so the panel stays in
// its bounce state, which the test controls. Needs the right to watch
// openings (fanotify's permission events); available() says whether it has.
class OpenGate final {
public:
    explicit OpenGate(const fs::path& folder)
    {
        m_fd = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY);
        if (m_fd < 0)
            return;
        if (fanotify_mark(m_fd, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, folder.c_str()) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_thread = std::thread([this] { run(); });
    }
    ~OpenGate()
    {
        release();
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool available() const { return m_fd >= 0; }
    // An opening is held (a wait on that state).
    bool waitForHeld(double seconds) const
    {
        return test_support::waitUntil([&] { return m_held.load() > 0; }, seconds);
    }
    void release() { m_released = true; }

private:
    void run()
    {
        std::vector<int> held;
        const auto answer = [&](int fd) {
            fanotify_response response{fd, FAN_ALLOW};
            (void)::write(m_fd, &response, sizeof response);
            ::close(fd);
        };
        while (!m_stop) {
            pollfd ready{m_fd, POLLIN, 0};
            if (::poll(&ready, 1, 5) > 0) {
                alignas(fanotify_event_metadata) char buffer[4096];
                const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
                auto* event = reinterpret_cast<const fanotify_event_metadata*>(buffer);
                for (ssize_t left = length; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left))
                    if (event->fd >= 0 && (event->mask & FAN_OPEN_PERM) != 0)
                        held.push_back(event->fd);
                m_held = int(held.size());
            }
            if (m_released) {
                for (int fd : held)
                    answer(fd);
                held.clear();
            }
        }
        for (int fd : held)
            answer(fd);
    }

    int m_fd = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_released{false};
    std::atomic<int> m_held{0};
};

bool waitUntilGone(ProgramSession& session, std::uint32_t window)
{
    return test_support::waitUntil(
        [&] {
            for (const ProgramWindow& w : session.windows())
                if (w.id == window)
                    return false;
            return true;
        },
        kFindSeconds);
}

// The settled picture once it matches the golden (a wait on the panel's
// state); the last one when none did.
std::unique_ptr<Surface> pictureOf(ProgramSession& session, const fs::path& golden)
{
    const auto expected = test_support::readGolden(golden);
    std::unique_ptr<Surface> shot;
    if (expected && !test_support::updatingGoldens())
        shot = session.waitForPicture(
            [&](Surface& s) { return test_support::withinTolerance(s, *expected, kPanelTolerance); });
    return shot ? std::move(shot) : session.settledPicture();
}

TEST(ProgramArrangioLink, ThePanelFollowsTheWorkstationsAndTheSend)
{
    TempFolder temp("scrivo-arrangio");
    ASSERT_FALSE(temp.path().empty());
    const fs::path runtime = temp.path() / "runtime";
    const fs::path replyFolder = temp.path() / "workstation";
    fs::create_directories(replyFolder);
    std::string error;
    auto session = test_support::startOnOwnFolders(temp.path(), error);
    ASSERT_TRUE(session) << error;
    const std::uint32_t score = session->window();

    // State 0: no workstation runs, none is installed. Two panels open at
    // once; Cancel closes the second and nothing else.
    ASSERT_TRUE(session->key('u', win::kControl | win::kShift));
    const auto panel = session->waitForWindow([](const ProgramWindow& w) { return w.title == "Send to Arrangio"; });
    ASSERT_TRUE(panel) << "no panel; " << session->errorOutput();
    EXPECT_NE(panel->id, score);
    session->useWindow(score);
    ASSERT_TRUE(session->key('u', win::kControl | win::kShift));
    const auto second = session->waitForWindow(
        [&](const ProgramWindow& w) { return w.title == "Send to Arrangio" && w.id != panel->id; });
    ASSERT_TRUE(second) << "no second panel; " << session->errorOutput();
    session->useWindow(second->id);
    ASSERT_TRUE(session->settledPicture());
    session->click(kInfoCancel.x, kInfoCancel.y);
    ASSERT_TRUE(waitUntilGone(*session, second->id)) << "the second panel stayed open";
    EXPECT_EQ(session->windows().size(), 2u) << "the score window and the first panel";
    session->useWindow(panel->id);
    const fs::path infoGolden = testDataFolder() / "program_arrangio_info.png";
    auto info = pictureOf(*session, infoGolden);
    ASSERT_TRUE(info);
    EXPECT_TRUE(test_support::matchesGolden(*info, infoGolden, kPanelTolerance));

    // State 1: two workstations on this computer; the send panel.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    Workstations workstations(replyFolder);
    ASSERT_TRUE(workstations.started());
    const fs::path sendGolden = testDataFolder() / "program_arrangio_send.png";
    auto send = session->waitForChange(*info, kFindSeconds * 1000);
    ASSERT_TRUE(send) << "the panel did not change; " << session->errorOutput();
    send = pictureOf(*session, sendGolden);
    ASSERT_TRUE(send);
    EXPECT_TRUE(test_support::matchesGolden(*send, sendGolden, kPanelTolerance));
    // Each state's picture fails the other state's golden.
    EXPECT_TRUE(test_support::differsFromGolden(*info, sendGolden, kPanelTolerance));
    EXPECT_TRUE(workstations.received().empty()) << "nothing is sent before a click";

    // The bounce writes its audio into the reply folder's media folder: its
    // first opening there is held while the bounce state is checked.
    fs::create_directories(replyFolder / "Media");
    OpenGate gate(replyFolder / "Media");
    // Without the right to watch openings (root's) nothing holds the bounce,
    // which can end before its picture settles: its state goes unchecked.
    const bool held = gate.available();

    // The merge box cleared: the window keeps that once the send is done.
    session->click(kMergeBox.x, kMergeBox.y);
    ASSERT_TRUE(session->waitForChange(*send));

    // Send Audio to this computer's workstation: its location query, its
    // reply, then the bounce into the reply folder (state 3).
    session->click(kSendAudio.x, kSendAudio.y);
    ASSERT_TRUE(workstations.waitForMessage("FileLocationQuery")) << session->errorOutput();
    // The document: the reply moved the exchange folder into the workstation's.
    ASSERT_TRUE(test_support::waitUntil(
        [&] {
            for (const auto& entry : fs::directory_iterator(replyFolder))
                if (entry.path().extension() == ".tapelog")
                    return true;
            return false;
        },
        kFindSeconds))
        << "no session file in the workstation's folder";
    if (held) {
        ASSERT_TRUE(gate.waitForHeld(kFindSeconds)) << "the bounce wrote no audio; " << session->errorOutput();
        const fs::path bounceGolden = testDataFolder() / "program_arrangio_bounce.png";
        auto bounce = pictureOf(*session, bounceGolden);
        ASSERT_TRUE(bounce);
        EXPECT_TRUE(test_support::matchesGolden(*bounce, bounceGolden, kPanelTolerance));
        EXPECT_TRUE(test_support::differsFromGolden(*send, bounceGolden, kPanelTolerance));
        EXPECT_EQ(workstations.received(), std::vector<std::string>{"FileLocationQuery"})
            << "nothing is pushed while the bounce runs";
    }
    gate.release();

    // After the bounce the workstation is asked to take the files from its
    // own folder, and the panel closes.
    ASSERT_TRUE(workstations.waitForMessage("PushFiles")) << session->errorOutput();
    EXPECT_TRUE(waitUntilGone(*session, panel->id)) << "the panel stayed open";
    EXPECT_EQ(workstations.received(), (std::vector<std::string>{"FileLocationQuery", "PushFiles"}));
    EXPECT_EQ(workstations.senders(), (std::vector<std::string>{"Scrivo", "Scrivo"})) << "the product's name";
    // The document: the session file and an audio file per instrument stay
    // in the workstation's folder (a local exchange is kept).
    std::size_t sessions = 0, audio = 0;
    for (const auto& entry : fs::recursive_directory_iterator(replyFolder)) {
        sessions += entry.path().extension() == ".tapelog" ? 1 : 0;
        audio += entry.path().extension() == ".wav" && entry.file_size() > 44 ? 1 : 0;
    }
    EXPECT_EQ(sessions, 1u);
    EXPECT_GE(audio, 1u);

    // The window wrote the cleared merge back; closing it stores it.
    session->useWindow(score);
    session->requestClose();
    ASSERT_EQ(session->waitForExit(), 0) << session->errorOutput();
    const platform::RegistryHive stored =
        platform::RegistryHive::fromFile(session->home() / "config" / "Scrivo Music" / "registry", true);
    const platform::RegistryValue* merge =
        stored.value(u"Software/Scrivo Music/Scrivo 0/Preferences", u"MergeToArrangio");
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(platform::registryDword(*merge), 0u);
    if (!held)
        GTEST_SKIP() << "the panel's bounce state needs the right to watch openings (root's) to hold the bounce; "
                        "every other step ran";
}

}  // namespace
}  // namespace program_arrangio_link_test
