/*
 * Makes private folders with mkdir(), which fails on an existing name. ownerOnlyFolder() accepts
 * an existing folder after checking it, while makeUniqueFolder() picks another name.
 */
#include "ui/services/exchange_folders.h"

#include "platform/random_id.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool ownerOnlyFolder(const std::filesystem::path& folder, std::string& error)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "the folder " + folder.string() + " could not be made: " + std::strerror(errno);
        return false;
    }
    // lstat() does not follow a symbolic link, so a link to a folder fails S_ISDIR. Mode 0750
    // fails too, since 0750 & 077 leaves 050.
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & 077) != 0) {
        error = "the folder " + folder.string() + " is not this user's own";
        return false;
    }
    return true;
}

bool makeUniqueFolder(const std::filesystem::path& parent, std::filesystem::path& out, std::string& error)
{
    static const char kHex[] = "0123456789abcdef";
    for (int attempt = 0; attempt < 16; ++attempt) {
        platform::RandomId id;
        if (!platform::makeRandomId(id)) {
            error = "no random source";
            return false;
        }
        const auto bytes = platform::randomIdBytes(id);
        std::string name;
        for (int k = 0; k < 16; ++k) {
            if (k > 0 && k % 4 == 0)
                name += '-';
            // The low four bits of each byte pick one digit: 0x3f gives 'f'.
            name += kHex[bytes[std::size_t(k)] & 15];
        }
        out = parent / name;
        if (mkdir(out.c_str(), 0700) == 0)
            return true;
        // Only a taken name is worth another try. After another failure, or 16 taken names, the
        // last errno goes into the error.
        if (errno != EEXIST)
            break;
    }
    error = "the folder in " + parent.string() + " could not be made: " + std::strerror(errno);
    return false;
}
