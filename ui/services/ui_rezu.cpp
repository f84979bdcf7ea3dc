/*
 * Installs a sound pack by checking it, choosing a subfolder from its name and copying it there
 * through a temporary file that is renamed into place. installRezuFile wraps the steps and turns
 * exceptions into the user's text, so the steps themselves may throw from file calls. The list of
 * waiting packs is separate state behind its own lock; queueing or taking a pack starts no
 * install, which is left to the caller.
 */
#include "ui/services/ui_rezu.h"

#include "platform/safe_file.h"
#include "playback/sampler/ply_sound_pack.h"
#include "text/placeholder.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char16_t kRezuExtension[] = u".rezu";
// Counts the extension without its terminating zero, so it has to change together with
// kRezuExtension.
constexpr std::size_t kRezuExtensionUnits = 5;
constexpr char kS2Folder[] = "S2";
constexpr char kExpansionFolder[] = "Expansion";
constexpr char kBundledFolder[] = "Bundled";
constexpr std::size_t kCopyChunkBytes = 1 << 20;

// Every access to g_queue takes this lock.
std::mutex g_queue_lock;
std::vector<ustring> g_queue;

ustring rezuText(const char16_t* text)
{
    return translate(text, __FILE__);
}

ustring rezuTextWith(const char16_t* text, ustring_view value, const char16_t* mark = u"%1%")
{
    return fillPlaceholder(rezuText(text), value, mark);
}

fs::path pathOf(const ustring& path)
{
    return fs::path(toUtf8(path));
}

ustring packName(const ustring& path)
{
    return utf8StringToWide(pathOf(path).filename().string());
}

// The name's first two units upper-cased are "S2"; otherwise a
// case-sensitive "Expansion" anywhere in it; otherwise the bundled folder.
const char* subfolderFor(const ustring& name)
{
    // The size test guards the two reads after it. This case is decided first, so "s2
    // Expansion.rezu" goes to "S2" and not to "Expansion".
    if (name.size() >= 2 && std::towupper(name[0]) == u'S' && name[1] == u'2')
        return kS2Folder;
    if (name.find(u"Expansion") != ustring::npos)
        return kExpansionFolder;
    return kBundledFolder;
}

ustring foldedCase(const fs::path& path)
{
    ustring text = utf8StringToWide(path.string());
    // Surrogate halves stay as they are, because half of a pair is no character that could be
    // folded on its own.
    for (char16_t& unit : text)
        if (unit < 0xD800 || unit > 0xDFFF)
            unit = static_cast<char16_t>(std::towlower(unit));
    return text;
}

// The folder as a whole absolute path without "." or ".." parts or a
// trailing separator.
fs::path wholeFolder(const fs::path& folder)
{
    // "/a/b/../c/" becomes "/a/c/", whose empty file name reveals the trailing separator;
    // parent_path then gives "/a/c". Without this step the same folder written with and without
    // the separator would compare as different. The root is kept whole.
    fs::path made = fs::absolute(folder).lexically_normal();
    if (!made.has_filename() && made.has_parent_path() && made != made.root_path())
        made = made.parent_path();
    return made;
}

// Whether the pack lies directly in folder: its parent and folder are one
// path, case ignored, or one folder on disk.
bool liesIn(const fs::path& pack, const fs::path& folder)
{
    const fs::path parent = wholeFolder(pack).parent_path();
    const fs::path target = wholeFolder(folder);
    if (foldedCase(parent) == foldedCase(target))
        return true;
    // Recognises one folder reached by two paths, for example through a link. With an error code,
    // a folder that cannot be examined counts as different instead of throwing.
    std::error_code failure;
    return fs::equivalent(parent, target, failure);
}

bool startsAsSoundPack(const fs::path& pack)
{
    std::FILE* in = std::fopen(pack.c_str(), "rb");
    if (in == nullptr)
        throw fs::filesystem_error("cannot open the sound file", pack, std::error_code(errno, std::generic_category()));
    // The bytes are joined most significant first, so the result does not depend on the machine's
    // byte order. A file shorter than four bytes fails through whole, whatever its bytes are.
    unsigned char head[4] = {};
    const bool whole = std::fread(head, 1, sizeof head, in) == sizeof head;
    std::fclose(in);
    const std::uint32_t magic = (std::uint32_t{head[0]} << 24) | (std::uint32_t{head[1]} << 16) |
                                (std::uint32_t{head[2]} << 8) | std::uint32_t{head[3]};
    return whole && magic == kSoundPackMagic;
}

// Copies source to a fresh temporary file beside target, syncs it and
// renames it over target; on failure the temporary file is gone and target
// is as it was. Throws with the C library's reason.
void replaceWithCopy(const fs::path& source, const fs::path& target)
{
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (in == nullptr)
        throw fs::filesystem_error("cannot open the sound file", source,
                                   std::error_code(errno, std::generic_category()));
    platform::SafeFileWriter writer(target);
    int error = 0;
    if (!writer.open()) {
        error = writer.error();
    } else {
        std::vector<char> buffer(kCopyChunkBytes);
        for (;;) {
            const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
            if (got > 0 && std::fwrite(buffer.data(), 1, got, writer.file()) != got) {
                // The C standard does not require errno to be set here, so EIO stands in for 0;
                // error must be non-zero, since that is what selects abandon and the throw below.
                error = errno != 0 ? errno : EIO;
                break;
            }
            // A short read means the end of the file or a read error, and ferror tells them apart.
            // A source of exactly 1 MiB fills the first read and ends on a second one that returns
            // 0 bytes.
            if (got < buffer.size()) {
                if (std::ferror(in))
                    error = errno != 0 ? errno : EIO;
                break;
            }
        }
        // The rename happens in commit, so it must not be reached after a failed read or write.
        // commit can fail too, and its reason then joins the shared throw below.
        if (error != 0)
            writer.abandon();
        else if (!writer.commit())
            error = writer.error();
    }
    std::fclose(in);
    if (error != 0)
        throw fs::filesystem_error("cannot copy the sound file", source, target,
                                   std::error_code(error, std::generic_category()));
}

// Expected refusals return false with a finished text in error; failing file calls throw, so the
// caller has to catch. The order matters: the source is checked in full before any folder is
// created.
bool installSteps(const ustring& packPath, const ustring& soundFolder, ustring& error)
{
    const ustring name = packName(packPath);
    const ustring prefix = rezuTextWith(u"The sound file '%1%' could not be installed", name) + u" ";
    const fs::path pack = pathOf(packPath);
    const fs::file_status status = fs::status(pack);
    if (!fs::exists(status)) {
        error = prefix + rezuText(u"because it could not be found.");
        return false;
    }
    // Tested before the file is opened, because opening something like a named pipe could block.
    // status follows links, so a link to a regular file passes.
    if (!fs::is_regular_file(status)) {
        error = prefix + rezuText(u"because it is not a regular file.");
        return false;
    }
    if (!startsAsSoundPack(pack)) {
        error = prefix + rezuText(u"because it is not a sound pack.");
        return false;
    }
    // Without a sound-library folder the pack would land beside the program.
    if (soundFolder.empty()) {
        error = prefix + rezuText(u"because the installation path is not valid.");
        return false;
    }
    // With "/sounds" as the library, "s2 Strings.rezu" goes to "/sounds/S2/s2 Strings.rezu": the
    // pack keeps its own spelling.
    const fs::path folder = pathOf(soundFolder) / subfolderFor(name);
    if (!fs::exists(folder))
        fs::create_directories(folder);
    if (!fs::is_directory(folder)) {
        error = prefix + rezuText(u"because the installation path is not valid.");
        return false;
    }
    const fs::path target = folder / pack.filename();
    // Runs once the folder exists, since comparing folders on disk needs both of them there. It
    // stops a pack from being copied over itself.
    if (liesIn(pack, folder)) {
        error = rezuText(u"This sound file is already installed.");
        return false;
    }
    // An installed pack is replaced only by a whole copy; anything other
    // than a file in its place is left alone.
    const fs::file_status installed = fs::symlink_status(target);
    // symlink_status does not follow links, so a link at the target is refused even when it points
    // to a regular file.
    if (fs::exists(installed) && !fs::is_regular_file(installed)) {
        error = rezuText(u"This sound file could not be removed.");
        return false;
    }
    replaceWithCopy(pack, target);
    if (!fs::exists(target)) {
        error = rezuText(u"This file could not be copied.") + u" " +
                rezuText(u"Check that you have the right directory permissions.");
        return false;
    }
    return true;
}

}  // namespace

bool isRezuFile(const ustring& path)
{
    // The length test comes first, because the subtraction is unsigned and would wrap for a path
    // shorter than the extension.
    return path.size() >= kRezuExtensionUnits &&
           ustring_view(path).substr(path.size() - kRezuExtensionUnits) == kRezuExtension;
}

ustring rezuInstallQuestion(const ustring& path)
{
    ustring text = rezuTextWith(u"Do you want to install the sound file %1%?", packName(path));
    text += u"\n\n";
    text += rezuText(u"Please be patient as the install may take a few minutes.");
    return text;
}

ustring rezuInstallingText(const ustring& path)
{
    return rezuTextWith(u"Installing %1%. Please wait...", packName(path));
}

ustring rezuInstalledText(const ustring& path)
{
    return rezuTextWith(u"%1% was installed.", packName(path));
}

bool installRezuFile(const ustring& packPath, const ustring& soundFolder, ustring& error)
{
    try {
        return installSteps(packPath, soundFolder, error);
    } catch (const std::exception& failure) {
        const ustring reason = utf8StringToWide(failure.what());
        logMessage(kLogErrors, u"Rezu install failed: %s", reason.c_str());
        error =
            fillPlaceholders(rezuText(u"The sound file '%1%' could not be installed: %2%"), packName(packPath), reason);
        return false;
    }
}

bool checkExpansionFolder(const ustring& soundFolder, ustring& error)
{
    const fs::path folder = pathOf(soundFolder) / kExpansionFolder;
    std::error_code failure;
    const fs::file_status status = fs::status(folder, failure);
    // A missing folder may set failure as well, so it is tested first; otherwise it would be
    // reported as an access error.
    if (status.type() == fs::file_type::not_found) {
        error = rezuText(u"The expansion folder was not found.");
        return false;
    }
    if (failure || !fs::is_directory(status)) {
        error = rezuText(u"There is an error accessing the expansion folder.");
        return false;
    }
    // Adding or renaming files in a folder takes both write and search permission on it. errno is
    // compared before any text is built, as later calls could change it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = errno == EACCES || errno == EPERM || errno == EROFS
                    ? rezuText(u"You do not have permission to write to the expansion folder.")
                    : rezuText(u"There is an error accessing the expansion folder.");
        return false;
    }
    return true;
}

void queueRezuFile(const ustring& path)
{
    std::lock_guard lock(g_queue_lock);
    g_queue.push_back(path);
}

void takeQueuedRezuFiles(std::vector<ustring>& out)
{
    std::vector<ustring> taken;
    {
        std::lock_guard lock(g_queue_lock);
        // The swap keeps the lock short: out grows after it is released, so queueing threads do
        // not wait for that. Packs queued meanwhile stay for the next call.
        taken.swap(g_queue);
    }
    for (ustring& path : taken)
        out.push_back(std::move(path));
}

bool needsElevation()
{
    return false;
}
