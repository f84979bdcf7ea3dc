#include "platform/local_socket.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

// A peer that finds a listener's path in the folder connects at once, as a
// scan does: the path must never name a socket that is not listening yet,
// which the scanner would take for one left behind and remove. So the path
// comes into the folder only by a rename, after listen(), never by bind().
TEST(LocalListener, ThePathComesIntoTheFolderOnlyOnceItListens)
{
    TempFolder temp("scrivo-listen");
    ASSERT_FALSE(temp.path().empty());
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, temp.path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
    std::string error;
    auto listener = platform::Local_listener::listen(temp.path() / "own.sock", error);
    ASSERT_TRUE(listener) << error;
    std::string created, moved_in;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t length; (length = read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            const std::string name = event->len > 0 ? event->name : "";
            if (event->mask & IN_CREATE)
                created += name + " ";
            if (event->mask & IN_MOVED_TO)
                moved_in += name + " ";
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    EXPECT_EQ(moved_in, "own.sock ");
    EXPECT_EQ(created.find("own.sock"), std::string::npos) << created;
    EXPECT_TRUE(platform::Local_socket::connect(temp.path() / "own.sock", error)) << error;
    // Nothing but the listener's own path is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"own.sock"});
}

// A file left at the path by a process that ended is replaced.
TEST(LocalListener, ListensOverAFileLeftAtItsPath)
{
    TempFolder temp("scrivo-listen");
    ASSERT_FALSE(temp.path().empty());
    const fs::path path = temp.path() / "left.sock";
    std::ofstream(path) << "left";
    std::string error;
    auto listener = platform::Local_listener::listen(path, error);
    ASSERT_TRUE(listener) << error;
    EXPECT_TRUE(fs::is_socket(path));
    EXPECT_TRUE(platform::Local_socket::connect(path, error)) << error;
}

}  // namespace
