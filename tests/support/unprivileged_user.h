#pragma once
// Checks that need a user without root's rights (a file it may not read, a
// folder it may not write): as root, the check runs in a forked child that
// becomes the user nobody, and its GoogleTest failures come back to the
// parent's test through a pipe; as an ordinary user it runs in the test
// itself. What the child must reach is given to nobody first
// (giveToUnprivileged), below a folder that others may enter (/tmp).

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace test_support {

// nobody and nogroup on Debian.
inline constexpr uid_t kUnprivilegedUid = 65534;
inline constexpr gid_t kUnprivilegedGid = 65534;

// As root, makes nobody the owner of path and of everything below it, so that
// the owner's permission bits are the ones the child meets. As an ordinary
// user, does nothing: its files are its own already.
inline void giveToUnprivileged(const std::filesystem::path& path)
{
    if (::geteuid() != 0)
        return;
    const auto give = [](const std::filesystem::path& one) {
        if (::lchown(one.c_str(), kUnprivilegedUid, kUnprivilegedGid) != 0)
            ADD_FAILURE() << "could not give " << one << " to the unprivileged user";
    };
    give(path);
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
            give(entry.path());
}

namespace unprivileged_detail {

// Exit statuses of the child that are not the body's.
inline constexpr int kDropFailed = 120;
inline constexpr int kPipeFailed = 121;

inline bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

inline bool writeString(int fd, const std::string& text)
{
    const std::uint32_t size = static_cast<std::uint32_t>(text.size());
    return writeAll(fd, &size, sizeof size) && writeAll(fd, text.data(), text.size());
}

// One result as the child wrote it: type, line, file, message.
inline bool writeResult(int fd, const testing::TestPartResult& result)
{
    const std::int32_t head[2] = {static_cast<std::int32_t>(result.type()), result.line_number()};
    return writeAll(fd, head, sizeof head) &&
           writeString(fd, result.file_name() != nullptr ? result.file_name() : "") &&
           writeString(fd, result.message() != nullptr ? result.message() : "");
}

// Takes `size` bytes from the front of `bytes`; false when fewer are left.
inline bool take(std::string& bytes, std::size_t& at, void* into, std::size_t size)
{
    if (bytes.size() - at < size)
        return false;
    bytes.copy(static_cast<char*>(into), size, at);
    at += size;
    return true;
}

inline bool takeString(std::string& bytes, std::size_t& at, std::string& text)
{
    std::uint32_t size = 0;
    if (!take(bytes, at, &size, sizeof size) || bytes.size() - at < size)
        return false;
    text = bytes.substr(at, size);
    at += size;
    return true;
}

// The child's side: drops root's rights for good, runs body with every
// result intercepted, writes the results and leaves without running the
// parent's destructors (its temporary folders are the parent's to remove).
[[noreturn]] inline void runChild(int fd, const std::function<void()>& body)
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGid) != 0 || ::setuid(kUnprivilegedUid) != 0 ||
        ::setuid(0) == 0)
        ::_exit(kDropFailed);
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        try {
            body();
        } catch (const std::exception& thrown) {
            ADD_FAILURE() << "the unprivileged check threw: " << thrown.what();
        } catch (...) {
            ADD_FAILURE() << "the unprivileged check threw";
        }
    }
    for (int i = 0; i < results.size(); ++i)
        if (!writeResult(fd, results.GetTestPartResult(i)))
            ::_exit(kPipeFailed);
    std::fflush(nullptr);
    ::_exit(0);
}

}  // namespace unprivileged_detail

// Runs body as a user without root's rights; its failures, fatal or not, and
// a skip are the calling test's. body must not leave threads of its own.
inline void runAsUnprivileged(const std::function<void()>& body)
{
    namespace detail = unprivileged_detail;
    if (::geteuid() != 0) {
        body();
        return;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe to an unprivileged child";
        return;
    }
    // What the parent has buffered is written once, not again by the child.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        ADD_FAILURE() << "could not fork an unprivileged child";
        return;
    }
    if (child == 0) {
        ::close(ends[0]);
        detail::runChild(ends[1], body);
    }
    ::close(ends[1]);
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    std::size_t at = 0;
    while (at < bytes.size()) {
        std::int32_t head[2] = {};
        std::string file;
        std::string message;
        if (!detail::take(bytes, at, head, sizeof head) || !detail::takeString(bytes, at, file) ||
            !detail::takeString(bytes, at, message)) {
            ADD_FAILURE() << "the unprivileged child's report is cut short";
            break;
        }
        const auto type = static_cast<testing::TestPartResult::Type>(head[0]);
        GTEST_MESSAGE_AT_(file.empty() ? nullptr : file.c_str(), head[1], message.c_str(), type);
    }
    if (WIFSIGNALED(status))
        ADD_FAILURE() << "the unprivileged child died of signal " << WTERMSIG(status);
    else if (WIFEXITED(status) && WEXITSTATUS(status) == detail::kDropFailed)
        ADD_FAILURE() << "the child could not become the unprivileged user " << kUnprivilegedUid;
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the unprivileged child ended with status " << status;
}

}  // namespace test_support
