#include "cloud/system/native_file_system.h"

#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/object_list.h"
#include "cloud/base/stream.h"
#include "cloud/io/url.h"
#include "text/text_convert.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <filesystem>
#include <new>
#include <string>
#include <system_error>

namespace Zyn {

namespace {

// An absolute POSIX path for a file url, else "".
std::string pathOf(const IUrl& url)
{
    if (!url.isNativePath() || !url.getHostName().isEmpty() || url.isRelative())
        return std::string();
    const Url copy(url);
    return copy.getPosixPathString();
}

class FileStream final : public Unknown, public IStream, public INativeStream {
public:
    explicit FileStream(int descriptor) : m_descriptor(descriptor) {}
    ~FileStream() override { ::close(m_descriptor); }

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidStream || iid == kIidUnknown) {
            retain();
            *object = static_cast<IStream*>(this);
            return kResultOk;
        }
        if (iid == kIidNativeStream) {
            retain();
            *object = static_cast<INativeStream*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::intptr_t getNativeHandle() override { return m_descriptor; }

    std::int32_t read(void* buffer, std::int32_t size) override
    {
        if (size < 0)
            return -1;
        for (;;) {
            const ssize_t got = ::read(m_descriptor, buffer, static_cast<std::size_t>(size));
            if (got >= 0 || errno != EINTR)
                return static_cast<std::int32_t>(got);
        }
    }
    std::int32_t write(const void* buffer, std::int32_t size) override
    {
        if (size < 0)
            return -1;
        const auto* bytes = static_cast<const char*>(buffer);
        std::int32_t done = 0;
        while (done < size) {
            const ssize_t put = ::write(m_descriptor, bytes + done, static_cast<std::size_t>(size - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return done > 0 ? done : -1;
            done += static_cast<std::int32_t>(put);
        }
        return done;
    }
    std::int64_t tell() override { return ::lseek(m_descriptor, 0, SEEK_CUR); }
    bool isSeekable() override { return ::lseek(m_descriptor, 0, SEEK_CUR) >= 0; }
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override
    {
        const int whence = mode == kSeekCurrent ? SEEK_CUR : mode == kSeekEnd ? SEEK_END : SEEK_SET;
        const off_t reached = ::lseek(m_descriptor, static_cast<off_t>(offset), whence);
        return reached < 0 ? -1 : static_cast<std::int64_t>(reached);
    }

private:
    int m_descriptor;
};

bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Copies the regular file's bytes and permissions into the open target.
bool copyBytes(const std::string& from, int target)
{
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;
    struct stat info {};
    if (::fstat(source, &info) != 0 || !S_ISREG(info.st_mode) || ::fchmod(target, info.st_mode & 0777) != 0) {
        ::close(source);
        return false;
    }
    bool good = true;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            good = got == 0;
            break;
        }
        ssize_t done = 0;
        while (good && done < got) {
            const ssize_t put = ::write(target, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            good = put > 0;
            done += put > 0 ? put : 0;
        }
        if (!good)
            break;
    }
    ::close(source);
    return good;
}

// Copies into a new temporary file beside the destination, then puts the
// copy in its place: a failed copy leaves neither a partial file nor a
// changed destination.
bool copyInto(const std::string& from, const std::string& to)
{
    std::string temporary = to + ".partial-XXXXXX";
    const int target = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (target < 0)
        return false;
    const bool copied = copyBytes(from, target);
    const bool closed = ::close(target) == 0;
    if (!copied || !closed || ::rename(temporary.c_str(), to.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool removeTree(const std::string& path)
{
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr)
        return false;
    bool good = true;
    while (dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string child = path + "/" + name;
        struct stat info {};
        if (::lstat(child.c_str(), &info) != 0) {
            good = false;
            continue;
        }
        if (S_ISDIR(info.st_mode))
            good = removeTree(child) && good;
        else
            good = ::unlink(child.c_str()) == 0 && good;
    }
    ::closedir(folder);
    return ::rmdir(path.c_str()) == 0 && good;
}

std::string percentEncoded(const std::string& path)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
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

// The user's trash folder ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash), or "".
std::string trashFolder()
{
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
        std::filesystem::create_directories(trash + part, error);
        if (error)
            return false;
    }
    const std::string name = path.substr(path.rfind('/') + 1);
    char stamp[32] = {};
    const time_t now = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    ::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string record = "[Trash Info]\nPath=" + percentEncoded(path) + "\nDeletionDate=" + stamp + "\n";
    for (int n = 0; n < 10000; ++n) {
        const std::string entry = n == 0 ? name : name + "." + std::to_string(n);
        const std::string info = trash + "/info/" + entry + ".trashinfo";
        const int descriptor = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = ::write(descriptor, record.data(), record.size()) == static_cast<ssize_t>(record.size());
        const bool closed = ::close(descriptor) == 0;
        const std::string target = trash + "/files/" + entry;
        if (written && closed && ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        ::unlink(info.c_str());
        if (written && closed && errno == EEXIST)
            continue;
        return false;
    }
    return false;
}

}  // namespace

NativeFileSystem& NativeFileSystem::instance()
{
    static NativeFileSystem fileSystem;
    return fileSystem;
}

Result NativeFileSystem::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidFileSystem || iid == kIidUnknown) {
        *object = static_cast<IFileSystem*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

IStream* NativeFileSystem::openStream(const IUrl& url, std::int32_t mode, IUnknown*)
{
    const std::string path = pathOf(url);
    if (path.empty() || (mode & (kOpenRead | kOpenWrite)) == 0)
        return nullptr;
    int flags = O_CLOEXEC;
    if ((mode & kOpenRead) != 0 && (mode & kOpenWrite) != 0)
        flags |= O_RDWR;
    else if ((mode & kOpenWrite) != 0)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if ((mode & kOpenCreate) != 0)
        flags |= O_CREAT | O_TRUNC;
    const int descriptor = ::open(path.c_str(), flags, 0666);
    if (descriptor < 0)
        return nullptr;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    auto* stream = new (std::nothrow) FileStream(descriptor);
    if (stream == nullptr)
        ::close(descriptor);
    return stream;
}

bool NativeFileSystem::fileExists(const IUrl& url)
{
    const std::string path = pathOf(url);
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool NativeFileSystem::removeFile(const IUrl& url, std::int32_t flags)
{
    const std::string path = pathOf(url);
    if (path.empty())
        return false;
    if ((flags & kRemoveToTrash) != 0)
        return moveToTrash(path);
    return ::unlink(path.c_str()) == 0;
}

IUnknownIterator* NativeFileSystem::newIterator(const IUrl& folderUrl, std::int32_t mode)
{
    const std::string path = pathOf(folderUrl);
    if (path.empty())
        return nullptr;
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr)
        return nullptr;
    AutoPtr<ObjectList> list(static_cast<ObjectList*>(newObjectList()));
    if (!list) {
        ::closedir(folder);
        return nullptr;
    }
    list->setOwnsObjects(true);
    while (dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        if (::stat((path + "/" + name).c_str(), &info) != 0)
            continue;
        const std::int32_t type = S_ISDIR(info.st_mode) ? kUrlFolder : kUrlFile;
        if ((type == kUrlFile && (mode & kIterateFiles) == 0) || (type == kUrlFolder && (mode & kIterateFolders) == 0))
            continue;
        auto* child = new (std::nothrow) Url(folderUrl);
        if (child == nullptr)
            continue;
        String childName;
        const std::u16string wide = utf8StringToWide(name);
        childName.append(wide.data(), static_cast<std::int32_t>(wide.size()));
        child->descend(childName, type);
        list->add(child);
    }
    ::closedir(folder);
    HoldingIterator* iterator = HoldingIterator::create(*list.get());
    if (iterator == nullptr)
        return nullptr;
    return static_cast<IUnknownIterator*>(iterator);
}

bool NativeFileSystem::removeFolder(const IUrl& url, std::int32_t flags)
{
    const std::string path = pathOf(url);
    if (path.empty() || path == "/")
        return false;
    if ((flags & kRemoveToTrash) != 0)
        return moveToTrash(path);
    if ((flags & kRemoveRecursive) != 0)
        return removeTree(path);
    return ::rmdir(path.c_str()) == 0;
}

bool NativeFileSystem::renameFile(const IUrl& url, const String& newName, std::int32_t)
{
    const std::string path = pathOf(url);
    const std::string name = toUtf8(newName.view());
    if (path.empty() || !isPlainName(name))
        return false;
    const std::size_t slash = path.rfind('/');
    const std::string target = path.substr(0, slash + 1) + name;
    return ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
}

bool NativeFileSystem::moveFile(const IUrl& destination, const IUrl& source, std::int32_t, IUnknown*)
{
    const std::string from = pathOf(source);
    const std::string to = pathOf(destination);
    if (from.empty() || to.empty())
        return false;
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != EXDEV || !copyInto(from, to))
        return false;
    return ::unlink(from.c_str()) == 0;
}

bool NativeFileSystem::copyFile(const IUrl& destination, const IUrl& source, std::int32_t, IUnknown*)
{
    const std::string from = pathOf(source);
    const std::string to = pathOf(destination);
    return !from.empty() && !to.empty() && from != to && copyInto(from, to);
}

}  // namespace Zyn
