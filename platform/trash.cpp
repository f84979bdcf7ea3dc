/*
 * Moves an entry into the user's trash as a pair: the entry itself under "files" and a small text
 * record of the same name under "info". The record is created first and reserves the name; only
 * then is the entry renamed into place. If the rename fails the record is removed again, so the
 * two stay paired. A name already taken in either folder leads to the next numbered one.
 */
#include "platform/trash.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace platform {

namespace {

// Keeps ASCII letters, digits and a few path characters, and writes other bytes as a percent sign
// with two hex digits: "/a b" becomes "/a%20b", as the space is byte 0x20.
std::string percentEncoded(const std::string& path)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        // Without the unsigned cast a byte above 127 could be negative and index outside the
        // digits.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            std::strchr("/-._~", c) != nullptr) {
            out += c;
        } else {
            out += '%';
            out += kDigits[byte >> 4];
            out += kDigits[byte & 15];
        }
    }
    return out;
}

}  // namespace

// The user's trash folder ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash), or "".
std::string trashFolder()
{
    // A relative value is passed over like a missing one, and HOME is tried next.
    const char* data = ::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/Trash";
    const char* home = ::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share/Trash";
    return std::string();
}

// Moves a file or folder into the trash, with the record that lets it be
// restored. Only within one file system: otherwise it fails and stays.
bool moveToTrash(const std::string& path)
{
    const std::string trash = trashFolder();
    if (trash.empty())
        return false;
    for (const char* part : {"/files", "/info"}) {
        std::error_code error;
        // Folders that already exist are not an error here.
        std::filesystem::create_directories(trash + part, error);
        if (error)
            return false;
    }
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
    const std::string name = path.substr(path.rfind('/') + 1);
    char stamp[32] = {};
    const time_t now = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    ::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string record = "[Trash Info]\nPath=" + percentEncoded(path) + "\nDeletionDate=" + stamp + "\n";
    // Tries "notes.txt", then "notes.txt.1", up to "notes.txt.9999".
    for (int n = 0; n < 10000; ++n) {
        const std::string entry = n == 0 ? name : name + "." + std::to_string(n);
        const std::string info = trash + "/info/" + entry + ".trashinfo";
        // O_EXCL makes creation and the test for an existing record one step, so two processes
        // cannot claim the same name.
        const int descriptor = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = ::write(descriptor, record.data(), record.size()) == static_cast<ssize_t>(record.size());
        const bool closed = ::close(descriptor) == 0;
        const std::string target = trash + "/files/" + entry;
        // RENAME_NOREPLACE keeps an entry already in "files" from being overwritten, even when it
        // has no record.
        if (written && closed && ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        ::unlink(info.c_str());
        if (written && closed && errno == EEXIST)
            continue;
        return false;
    }
    return false;
}

}  // namespace platform
