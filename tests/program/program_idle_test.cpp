// The program on the demo, left alone, sleeps: every thread (the main one, the
// window's once it has rested, the audio output and its clock, the sample
// loader, the threads that wait for other processes) wakes only for work,
// counted as voluntary context switches in /proc over two idle seconds. A
// remote-control peer that starts later, and one that connects, are still
// taken at once, with no poll on a clock to wait for.
#include "platform/graphics/gfx_surfaces.h"
#include "platform/local_socket.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace program_idle_test {

namespace fs = std::filesystem;
using test_support::ProgramSession;

// The window over which wake-ups are counted.
constexpr auto kIdleWindow = std::chrono::seconds(2);
// What the whole idle program may wake, across all its threads, per second
// (a late paint request, a log flush).
constexpr double kWakesPerSecond = 2.0;
// Threads that must run for the count to cover them: those that sleep on
// other processes' descriptors, the audio output and the sample loader.
const char* const kCountedThreads[] = {"RemoteControl", "HandOff", "DirectSound", "Loader"};
#ifdef SCRIVO_TSAN
// The thread sanitizer's runtime starts a thread of its own before main (the
// first after the main thread, with the program's name) that wakes ten times
// a second: not the program's.
constexpr bool kSanitizerThread = true;
#else
constexpr bool kSanitizerThread = false;
#endif
// The cloud library gets no idle call before this much of the run.
constexpr auto kCloudFirstIdle = std::chrono::seconds(5);
constexpr char kWindowThread[] = "ScoreWindow";

struct Thread_figures {
    std::string name;
    std::uint64_t voluntary = 0;
};

// Per thread id. Voluntary switches are the thread's own sleeps, so each
// counts a wake-up; involuntary ones are the machine's load and are left out.
std::map<int, Thread_figures> threadFigures(int pid)
{
    std::map<int, Thread_figures> figures;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        Thread_figures thread;
        std::getline(std::ifstream(task.path() / "comm"), thread.name);
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                thread.voluntary = std::stoull(line.substr(line.find(':') + 1));
        figures[std::stoi(task.path().filename().string())] = thread;
    }
    return figures;
}

// How long the process has run, from its start time in /proc.
std::chrono::duration<double> processAge(int pid)
{
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis; start time is the 22nd.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index) {
    }
    double uptime = 0.0;
    std::ifstream("/proc/uptime") >> uptime;
    return std::chrono::duration<double>(uptime - std::stod(field) / double(sysconf(_SC_CLK_TCK)));
}

// The program's listening socket in the remote-control folder.
fs::path programSocket(const fs::path& folder)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".sock" && entry.path().filename().string()[0] != '~')
            return entry.path();
    return {};
}

TEST(ProgramIdle, SleepsWhenIdleAndStillTakesPeersAtOnce)
{
    test_support::ProgramOptions options;
    options.scores = {test_support::demoScore()};
    std::string error;
    std::unique_ptr<ProgramSession> session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    ASSERT_TRUE(session->settledPicture());

    const fs::path folder = session->folder() / "runtime" / "farconnet";
    fs::path programPath;
    ASSERT_TRUE(test_support::waitUntil([&] { return !(programPath = programSocket(folder)).empty(); }))
        << "the program never listened in " << folder;

    // A peer that connects: the program takes it and sends its server list
    // (and has looked through its folder by then).
    auto toProgram = platform::Local_socket::connect(programPath, error);
    ASSERT_TRUE(toProgram) << error;
    std::uint8_t bytes[256];
    EXPECT_TRUE(test_support::waitUntil([&] { return toProgram->receive(bytes, sizeof(bytes)) > 0; }))
        << "the program never answered a peer that connected";

    // A peer that starts later: its name sorts after the program's, so the
    // program is the one that connects, once it sees the socket appear.
    auto peer = platform::Local_listener::listen(folder / "~peer.sock", error);
    ASSERT_TRUE(peer) << error;
    std::unique_ptr<platform::Local_socket> fromProgram;
    ASSERT_TRUE(test_support::waitUntil([&] { return (fromProgram = peer->accept()) != nullptr; }))
        << "the program never connected to a peer that appeared in its folder";
    // Whatever it sent the second peer is taken too, so that both lie quiet.
    while (fromProgram->receive(bytes, sizeof(bytes)) > 0) {
    }

    // The window's panel timers rest once nothing has come for a while: wait
    // for the window's thread to go quiet (it wakes at least thirty times a
    // second while they run).
    const int pid = session->pid();
    const auto windowWakes = [&] {
        std::uint64_t count = 0;
        for (const auto& [tid, thread] : threadFigures(pid))
            if (thread.name == kWindowThread)
                count += thread.voluntary;
        return count;
    };
    std::uint64_t lastWakes = windowWakes();
    auto lastTime = std::chrono::steady_clock::now();
    const bool rested = test_support::waitUntil([&] {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastTime < std::chrono::milliseconds(500))
            return false;
        const std::uint64_t wakes = windowWakes();
        const bool quiet = wakes - lastWakes <= 1;
        lastWakes = wakes;
        lastTime = now;
        return quiet;
    });
    EXPECT_TRUE(rested) << "the window's thread never stopped waking while the program was idle";
    // Counted past the time the cloud library's idle call would begin.
    ASSERT_TRUE(test_support::waitUntil([&] { return processAge(pid) > kCloudFirstIdle; }))
        << "the program has not run for " << kCloudFirstIdle.count() << " s";

    // The peers stay connected and silent: an idle connection is no work.
    const auto before = threadFigures(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kIdleWindow);
    const auto after = threadFigures(pid);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    int sanitizerTid = 0;
    if (kSanitizerThread && after.count(pid) != 0)
        for (const auto& [tid, thread] : after)
            if (tid != pid && thread.name == after.at(pid).name) {
                sanitizerTid = tid;
                break;
            }
    std::ostringstream all;
    std::map<std::string, std::uint64_t> wakes;
    for (const auto& [tid, thread] : after) {
        const auto earlier = before.find(tid);
        const std::uint64_t count = thread.voluntary - (earlier != before.end() ? earlier->second.voluntary : 0);
        all << thread.name << " (" << tid << "): " << count << (tid == sanitizerTid ? " (sanitizer, left out)" : "")
            << "\n";
        if (tid != sanitizerTid)
            wakes[tid == pid ? std::string("main") : thread.name] += count;
    }
    std::uint64_t total = 0;
    for (const auto& [name, count] : wakes)
        total += count;
    EXPECT_LE(double(total), kWakesPerSecond * seconds) << "wake-ups over " << seconds << " s:\n" << all.str();
    for (const char* name : kCountedThreads)
        EXPECT_TRUE(wakes.count(name) != 0) << name << " does not run:\n" << all.str();
}

}  // namespace program_idle_test
