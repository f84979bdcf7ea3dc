// Score files: recognition, the save through a temporary file and a backup,
// and the helpers the two forms share.
#include "score/storage/score_storage.h"

#include "platform/safe_file.h"
#include "score/storage/score_storage_internal.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/path_text.h"
#include "util/regular_file.h"
#include "util/util_localization.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kCopyBlockBytes = 16384;
constexpr char16_t kTempMark = u'~';
constexpr char16_t kBackupMark = u'_';

// The path's bytes as the system calls take them; false for an empty path
// or one that holds a zero byte.
bool pathBytes(const std::filesystem::path& path, std::string& out)
{
    out = path.native();
    return !out.empty() && out.find('\0') == std::string::npos;
}

bool beginsWith(const std::uint8_t* bytes, std::size_t size, const char* text)
{
    const std::size_t length = std::strlen(text);
    return size >= length && std::memcmp(bytes, text, length) == 0;
}

// The second version wrote its product name in UTF-16 at bytes 4 to 15.
bool hasLegacySignature(const std::uint8_t* bytes, std::size_t size)
{
    static const char kName[] = "Scrivo";
    if (size < 16)
        return false;
    for (std::size_t i = 0; i < 6; ++i) {
        if (bytes[4 + 2 * i] != static_cast<std::uint8_t>(kName[i]))
            return false;
    }
    return true;
}

ustring markedName(const ustring& file_name, char16_t mark)
{
    if (file_name.empty())
        return file_name;
    ustring name = file_name;
    name.back() = mark;
    if (name == file_name)
        name = file_name + mark;
    return name;
}

// The same on a file name's bytes: its last character (a whole UTF-8
// sequence, else its last byte) gives way to the mark.
std::string markedNativeName(const std::string& file_name, char mark)
{
    if (file_name.empty())
        return file_name;
    const std::size_t last = file_name.size() - 1;
    const auto continuation = [&](std::size_t at) {
        return (static_cast<unsigned char>(file_name[at]) & 0xC0) == 0x80;
    };
    std::size_t start = last;
    while (start > 0 && last - start < 3 && continuation(start))
        --start;
    if (static_cast<unsigned char>(file_name[start]) < 0xC0)
        start = last;
    std::string name = file_name.substr(0, start) + mark;
    if (name == file_name)
        name = file_name + mark;
    return name;
}

// The marks are ASCII.
std::filesystem::path markedPath(const std::filesystem::path& path, char16_t mark)
{
    return path.parent_path() / markedNativeName(path.filename().native(), static_cast<char>(mark));
}

// Removes a file that the save made; a failure is logged and does not undo
// the save or the open (`after` names which).
void removeLeftover(const std::filesystem::path& path, const char16_t* after = u"saving")
{
    std::string name;
    if (!pathBytes(path, name) || access(name.c_str(), F_OK) != 0)
        return;
    const auto remover = g_score_file_remover != nullptr ? g_score_file_remover : unlink;
    // ENOENT: another instance's save or open removed it first.
    if (remover(name.c_str()) != 0 && errno != ENOENT) {
        const std::string reason = std::strerror(errno);
        logMessage(kLogErrors, u"Could not remove '%s' after %s: %S", pathDisplayText(path).c_str(), after,
                   reason.c_str());
    }
}

bool isRegularFile(const std::string& name, struct stat& info)
{
    return lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A descriptor closed when it goes.
class Held_descriptor {
public:
    explicit Held_descriptor(int fd = -1) : m_fd(fd) {}
    ~Held_descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Held_descriptor(const Held_descriptor&) = delete;
    Held_descriptor& operator=(const Held_descriptor&) = delete;
    void reset(int fd)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A save holds an exclusive lock on its temporary file from just after
// making it to its end (a duplicate of the descriptor keeps it past the
// close before the rename). The lock is per open file, so it keeps off an
// open in this process and in any other instance alike. Blocks only while
// an open removes a leftover; false with errno when the file was removed
// before the lock was taken.
bool lockSaveTemporary(std::FILE* out, Held_descriptor& held)
{
    held.reset(dup(fileno(out)));
    struct stat info {};
    if (held.get() < 0 || flock(held.get(), LOCK_EX) != 0 || fstat(held.get(), &info) != 0)
        return false;
    if (info.st_nlink == 0) {
        errno = ENOENT;
        return false;
    }
    return true;
}

// Outcome of trying to take the lock of a save's temporary file.
enum class Temporary_state { none, removable, in_use };

// The temporary file beside a target: none (absent, or not a regular file,
// which no save of ours made), in use by a save, or removable, with its lock
// then held in `held` so that no save starts on it until it is gone.
Temporary_state lockLeftoverTemporary(const std::string& name, Held_descriptor& held)
{
    held.reset(open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat info {};
    if (held.get() < 0 || fstat(held.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return Temporary_state::none;
    if (flock(held.get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Temporary_state::in_use : Temporary_state::none;
    return Temporary_state::removable;
}

// The error texts of one replacement: write_prefix and temporary for
// creating and writing the temporary file, replace_prefix and target for
// replacing the target, and the backup's name.
struct Save_texts {
    ustring_view write_prefix;
    const std::filesystem::path& temporary;
    ustring_view replace_prefix;
    const std::filesystem::path& target;
    const std::filesystem::path& backup;
};

bool saveThrough(Core_storage& context, platform::SafeFileWriter& writer, const Save_texts& texts,
                 const std::function<bool(std::FILE*)>& write)
{
    using Step = platform::SafeFileWriter::Step;
    if (writer.open() && write(writer.file()) && writer.commit())
        return true;
    switch (writer.failedStep()) {
    case Step::none:  // write() set its text
        return false;
    case Step::target:
    case Step::replace:
    case Step::syncFolder:
        context.setErrorText(scorePathError(texts.replace_prefix, texts.target, writer.error()));
        return false;
    case Step::backup:
        context.setErrorText(scorePathError(u"Error copying to", texts.backup, writer.error()));
        return false;
    case Step::open:
    case Step::write:
        break;
    }
    context.setErrorText(scorePathError(texts.write_prefix, texts.temporary, writer.error()));
    return false;
}

// Replaces path with what write puts in its file, without a backup; every
// failure is reported with prefix.
bool replaceThrough(Core_storage& context, const std::filesystem::path& path, ustring_view prefix,
                    const std::function<bool(std::FILE*)>& write)
{
    std::string name;
    if (!pathBytes(path, name)) {
        context.setErrorText(scorePathError(prefix, path, path.empty() ? ENOENT : EINVAL));
        return false;
    }
    platform::SafeFileWriter writer(name);
    const std::filesystem::path no_backup;
    const Save_texts texts{prefix, path, prefix, path, no_backup};
    return saveThrough(context, writer, texts, write);
}

}  // namespace

// ---------------------------------------------------------------- helpers

int (*g_score_file_remover)(const char* path) = nullptr;

ustring scoreStorageText(ustring_view text)
{
    return translate(text, __FILE__);
}

ustring scorePathError(ustring_view prefix, const std::filesystem::path& path, int error_number)
{
    return scoreStorageText(prefix) + u" '" + pathDisplayText(path) + u"': " +
           utf8CStringToWide(std::strerror(error_number));
}

std::FILE* openScoreFile(const std::filesystem::path& path, bool for_writing, int& error_number)
{
    std::string name;
    if (!pathBytes(path, name)) {
        error_number = path.empty() ? ENOENT : EINVAL;
        return nullptr;
    }
    if (for_writing) {
        std::FILE* file = std::fopen(name.c_str(), "wb");
        error_number = file == nullptr ? errno : 0;
        return file;
    }
    // Non-blocking open, so a FIFO cannot hang it; only regular files are read.
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error_number = errno;
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_number = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        error_number = errno;
        close(fd);
    }
    return file;
}

Score_part* File_part_ids::addPart(std::uint32_t file_id)
{
    const bool taken = file_id != 0 && m_used_ids.count(file_id) != 0;
    const std::uint32_t id = taken ? 0 : file_id;
    if (id == 0 && m_document.partIdCounter() > kMaxFilePartId)
        return nullptr;
    if (taken) {
        const ustring format = scoreStorageText(u"Part ID %u occurs twice; the later part gets ID %u.");
        m_context.addWarning(formatWideString(format.c_str(), file_id, m_document.partIdCounter()));
    }
    Score_part* part = m_document.addPart(id);
    m_used_ids.insert(part->partId());
    if (file_id != 0)
        m_named[file_id].parts.push_back(m_document.partCount() - 1);
    return part;
}

Score_part* File_part_ids::partForTimeline(std::uint32_t file_id)
{
    const auto named = m_named.find(file_id);
    if (named != m_named.end()) {
        Named& entry = named->second;
        const std::size_t n = std::min(entry.timelines, entry.parts.size() - 1);
        ++entry.timelines;
        return m_document.partAt(entry.parts[n]);
    }
    if (file_id == 0 || m_used_ids.count(file_id) == 0)
        return nullptr;
    return m_document.findPartExceptScratch(static_cast<std::int32_t>(file_id));
}

ustring scoreTempFileName(const ustring& file_name)
{
    return markedName(file_name, kTempMark);
}

ustring scoreBackupFileName(const ustring& file_name)
{
    return markedName(file_name, kBackupMark);
}

// ---------------------------------------------------------------- reading

bool readScoreFile(Core_storage& context, const std::filesystem::path& path, Score_document& document,
                   bool wrapper_only)
{
    int error = 0;
    std::FILE* opened = openScoreFile(path, false, error);
    if (opened == nullptr) {
        // A pipe or a device: the reason says what it is, not "Invalid argument".
        const ustring reason = error == EINVAL ? notRegularFileReason(path.native()) : ustring();
        context.setErrorText(reason.empty() ? scorePathError(u"Error reading from", path, error)
                                            : scoreStorageText(u"Error reading from") + u" '" + pathDisplayText(path) +
                                                  u"': " + reason);
        return false;
    }
    std::uint8_t head[kRecognitionBytes];
    std::size_t size = 0;
    {
        Scoped_file file(opened);
        errno = 0;
        size = std::fread(head, 1, sizeof head, file.get());
        if (std::ferror(file.get())) {
            context.setErrorText(scorePathError(u"Error reading from", path, errno != 0 ? errno : EIO));
            return false;
        }
    }
    if (size == 0) {
        context.setErrorText(scoreStorageText(u"The file is empty."));
        return false;
    }
    if (size < kMinScoreFileBytes) {
        context.setErrorText(scoreStorageText(u"The file is too short."));
        return false;
    }
    static const std::uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
    if (beginsWith(head, size, "<?xml") ||
        (std::memcmp(head, kUtf8Mark, sizeof kUtf8Mark) == 0 && beginsWith(head + 3, size - 3, "<?xml")))
        return readScoreXml(context, path, document, wrapper_only);
    if (beginsWith(head, size, "qelb") || beginsWith(head, size, "qelz"))
        return readScoreBinary(context, path, document, wrapper_only);
    if (hasLegacySignature(head, size))
        return rejectLegacyScore(context, path);
    context.setErrorText(scoreStorageText(u"The data in this file could not be recognized."));
    return false;
}

bool loadScoreFile(Core_storage& context, const std::filesystem::path& path, Score_document& document)
{
    return readScoreFile(context, path, document, false);
}

bool readScoreWrapper(Core_storage& context, const std::filesystem::path& path, Score_document& document)
{
    return readScoreFile(context, path, document, true);
}

bool rejectLegacyScore(Core_storage& context, [[maybe_unused]] const std::filesystem::path& path)
{
    context.setErrorText(scoreStorageText(u"Scrivo 2 files cannot be opened by this version of Scrivo."));
    return false;
}

// ---------------------------------------------------------------- writing

bool writeScoreFileDirect(Core_storage& context, const std::filesystem::path& path, int format,
                          Score_document& document)
{
    const bool xml = format == kStorageFormatXml;
    document.setStorageFormat(xml ? kStorageFormatCodeXml : kStorageFormatCodeBinary);
    return xml ? writeScoreXml(context, path, document) : writeScoreBinary(context, path, document, format);
}

bool writeScoreFile(Core_storage& context, const std::filesystem::path& path, int format, Score_document& document)
{
    const bool xml = format == kStorageFormatXml;
    document.setStorageFormat(xml ? kStorageFormatCodeXml : kStorageFormatCodeBinary);
    if (path.filename().empty())
        return false;
    const std::filesystem::path temp = markedPath(path, kTempMark);
    const std::filesystem::path backup = markedPath(path, kBackupMark);
    std::string target_name, temp_name, backup_name;
    if (!pathBytes(path, target_name) || !pathBytes(temp, temp_name) || !pathBytes(backup, backup_name)) {
        context.setErrorText(scorePathError(u"Error writing to", temp, EINVAL));
        return false;
    }
    // The target is replaced by a rename, never rewritten in place: at every
    // moment it holds the old score or the new one.
    platform::SafeFileWriter writer(target_name, temp_name, backup_name);
    const Save_texts texts{u"Error writing to", temp, u"Error copying to", path, backup};
    Held_descriptor held;
    const bool saved = saveThrough(context, writer, texts, [&](std::FILE* out) {
        if (!lockSaveTemporary(out, held)) {
            context.setErrorText(scorePathError(u"Error writing to", temp, errno != 0 ? errno : EIO));
            return false;
        }
        return xml ? writeScoreXmlTo(context, out, temp, document) : writeScoreBinaryTo(context, out, document);
    });
    if (saved)
        removeLeftover(backup);
    return saved;
}

void removeSaveLeftovers(const std::filesystem::path& path)
{
    std::string target_name, temp_name, backup_name;
    const std::filesystem::path temp = markedPath(path, kTempMark);
    const std::filesystem::path backup = markedPath(path, kBackupMark);
    if (path.filename().empty() || !pathBytes(path, target_name) || !pathBytes(temp, temp_name) ||
        !pathBytes(backup, backup_name))
        return;
    struct stat target {};
    if (stat(target_name.c_str(), &target) != 0 || !S_ISREG(target.st_mode))
        return;
    // The save is over unless one holds its temporary file's lock. Without a
    // temporary file a save can only be past its rename, where the backup
    // has served.
    Held_descriptor held;
    const Temporary_state state = lockLeftoverTemporary(temp_name, held);
    if (state == Temporary_state::in_use)
        return;
    if (state == Temporary_state::removable)
        removeLeftover(temp, u"opening");
    struct stat leftover {};
    if (isRegularFile(backup_name, leftover))
        removeLeftover(backup, u"opening");
}

bool copyTempToTarget(Core_storage& context, const std::filesystem::path& source, const std::filesystem::path& target)
{
    int error = 0;
    std::FILE* opened = openScoreFile(source, false, error);
    if (opened == nullptr) {
        context.setErrorText(scorePathError(u"Error opening", source, error));
        return false;
    }
    Scoped_file in(opened);
    return replaceThrough(context, target, u"Error copying to", [&](std::FILE* out) {
        std::uint8_t block[kCopyBlockBytes];
        for (;;) {
            errno = 0;
            const std::size_t got = std::fread(block, 1, sizeof block, in.get());
            if (got < sizeof block && std::ferror(in.get())) {
                context.setErrorText(scorePathError(u"Error copying to", target, errno != 0 ? errno : EIO));
                return false;
            }
            if (got != 0 && std::fwrite(block, 1, got, out) != got) {
                context.setErrorText(scorePathError(u"Error copying to", target, errno != 0 ? errno : EIO));
                return false;
            }
            if (got < sizeof block)
                return true;
        }
    });
}

bool replaceScoreFile(Core_storage& context, const std::filesystem::path& path,
                      const std::function<bool(std::FILE*)>& write)
{
    return replaceThrough(context, path, u"Error writing to", write);
}
