/*
 * Gives each open score a number, registered in one packet file in the user's data folder, and a
 * numbered folder for its saved copy and deltas. An operation that changes the registry holds a
 * Registry_change while it loads the whole list, edits it in memory and writes it back; lookups
 * load their own copy without that lock. Recovery needs the saved copy: recoverDocument opens it,
 * replays the deltas on it and writes the result beside it. Exceptions from packets and storage
 * are caught here and become an empty, false or zero answer.
 */
#include "ui-win32/application/document_recovery.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "platform/private_files.h"
#include "score/check/score_document_check.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/model/score_recovery.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"
#include "util/app_services.h"
#include "util/path_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Not recursive: a function that holds a Registry_change must not call another that makes one, or
// it waits for itself. loadDocumentRefs and saveDocumentRefs take no lock, so they can be called
// under it.
std::mutex g_registry_lock;

fs::path toPath(const ustring& text)
{
    return fs::path(toUtf8(text));
}

ustring toWide(const fs::path& path)
{
    return utf8StringToWide(path.string());
}

ustring userDataFolder()
{
    return appServices().userDataFolder();
}

// Empty when there is no user data folder. The parent of an empty path is no folder either, so
// loading and saving both refuse without a check of their own.
fs::path registryPath()
{
    const ustring folder = userDataFolder();
    if (folder.empty())
        return {};
    return toPath(folder) / toUtf8(kDocumentRefsFileName);
}

bool isFolder(const fs::path& path)
{
    // The error_code overloads do not throw; a path that cannot be examined counts as absent.
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

// The change of the registry by one operation: the process's lock, and
// flock on the user's data folder against another process. The folder
// stands in for the file, which each save replaces by a rename.
class Registry_change {
public:
    // The mutex is taken before the folder's lock. On the way out the destructor's body gives up
    // the folder first, and the mutex goes last with its member.
    Registry_change() : m_lock(g_registry_lock) { lockFolder(); }
    ~Registry_change()
    {
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    Registry_change(const Registry_change&) = delete;
    Registry_change& operator=(const Registry_change&) = delete;

    // The folder may only exist once the first number has been given.
    void lockFolder()
    {
        // Already locked: a second call does nothing, so callers repeat it after making the folder
        // without knowing whether the first call succeeded.
        if (m_fd >= 0)
            return;
        const ustring folder = userDataFolder();
        if (folder.empty())
            return;
        // A folder that does not exist yet leaves m_fd at -1, and the mutex alone guards the
        // change until lockFolder is called again.
        m_fd = ::open(toUtf8(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        // Waits as long as another process holds the folder; a signal that interrupts the wait
        // only starts it again.
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }

private:
    std::lock_guard<std::mutex> m_lock;
    int m_fd = -1;
};

bool isReference(const Core_packet& packet)
{
    return packet.type() == PACKET_DOCUMENT_REFERENCE;
}

// Zero from getUInt32 means the number was read. A packet that throws counts as one without a
// number, so a damaged entry is passed over and does not end the whole walk.
bool readNumber(const Core_packet& packet, std::uint32_t& number)
{
    try {
        return packet.getUInt32(PROP_DOCREF_LOCAL_ID, number) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

// The getter's result is not looked at: the value starts as false, and a packet that throws also
// reads as not marked.
bool readMark(const Core_packet& packet, std::int32_t property)
{
    bool value = false;
    try {
        packet.getBool(property, value);
    } catch (const std::exception&) {
        return false;
    }
    return value;
}

bool readPath(const Core_packet& packet, ustring& path)
{
    try {
        return packet.getString(PROP_DOCREF_PATH, path) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

// The first reference with the number; null when none.
Core_packet* findReference(Core_packet_list& list, std::uint32_t number)
{
    // The result points into the caller's list, so it is good only while that list and its node
    // live. If a number occurs twice, the first entry wins.
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        std::uint32_t found = 0;
        if (isReference(node->m_packet) && readNumber(node->m_packet, found) && found == number)
            return &node->m_packet;
    }
    return nullptr;
}

// Compares element by element, without touching the disk: "/a//b" equals "/a/b", but "/a/./b" and
// "/A/b" do not, and a link is not followed to its target.
bool samePathElements(const ustring& a, const ustring& b)
{
    const fs::path left = toPath(a);
    const fs::path right = toPath(b);
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](const fs::path& x, const fs::path& y) { return x.native() == y.native(); });
}

bool isDeltaFile(const fs::directory_entry& entry)
{
    std::error_code error;
    if (entry.is_directory(error))
        return false;
    std::string extension = entry.path().extension().string();
    // The cast to unsigned char matters: tolower is undefined for a negative char, which a byte of
    // a UTF-8 name can be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".sdelta";
}

int storageFormatOf(const Score_model& model)
{
    return model.storageFormat() == kStorageFormatCodeXml ? 1 : 2;
}

// Only a document still marked open qualifies, and then either the force mark or a delta on disk
// is enough. The folder is scanned last, when the marks have not settled the answer.
bool isRecoverable(const Core_packet& packet)
{
    std::uint32_t number = 0;
    if (!isReference(packet) || !readNumber(packet, number) || !readMark(packet, PROP_DOCREF_IS_OPEN))
        return false;
    return readMark(packet, PROP_DOCREF_FORCE_RECOVERY) || hasRecoveryDeltas(number);
}

}  // namespace

// False covers a missing file, a failed read and a list with no entries, and the list is empty in
// each case. The callers here ignore the result and go on with the empty list, from which the
// first number given is 1.
bool loadDocumentRefs(Core_packet_list& list)
{
    list.clear();
    const fs::path file = registryPath();
    if (!isFolder(file.parent_path()) || !isRegularFile(file))
        return false;
    try {
        Core_storage storage;
        if (!storage.readPacketFile(toWide(file), 1, list)) {
            // A read that failed midway may have added entries already; none of them is kept.
            list.clear();
            return false;
        }
    } catch (const std::exception&) {
        list.clear();
        return false;
    }
    return !list.empty();
}

bool saveDocumentRefs(const Core_packet_list& list)
{
    const fs::path file = registryPath();
    if (!isFolder(file.parent_path()))
        return false;
    std::error_code error;
    if (fs::exists(file, error))
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    try {
        Core_storage storage;
        storage.writePacketFile(toWide(file), 1, list);
    } catch (const std::exception&) {
    }
    platform::keepPrivate(file);
    return true;
}

// Number 0 means no document and gives an empty path. Number 7 gives the subfolder "7" of the
// recovery folder.
ustring recoveryFolderPath(std::uint32_t number)
{
    const ustring folder = userDataFolder();
    if (number == 0 || folder.empty())
        return {};
    return toWide(toPath(folder) / toUtf8(kRecoveryFolderName) / std::to_string(number));
}

bool makeRecoveryFolder(std::uint32_t number)
{
    const ustring folder = recoveryFolderPath(number);
    if (folder.empty())
        return false;
    // Every level from the user's data folder down holds their scores;
    // what an earlier run left wider is narrowed here.
    const fs::path recovery = toPath(folder);
    const fs::path user = toPath(userDataFolder());
    // From the outside in, since each folder lies in the one before it. The first failure ends the
    // call, and the callers then hand out no number.
    if (!platform::makePrivateFolder(user) || !platform::makePrivateFolder(recovery.parent_path()) ||
        !platform::makePrivateFolder(recovery))
        return false;
    platform::keepPrivate(user / toUtf8(kDocumentRefsFileName));
    platform::keepTreePrivate(recovery);
    return true;
}

void clearRecoveryDeltas(std::uint32_t number)
{
    const ustring folder = recoveryFolderPath(number);
    if (!isFolder(toPath(folder)))
        return;
    // The names are gathered first and removed afterwards, because removing files during a
    // directory walk leaves it open which entries the walk still shows.
    std::vector<fs::path> deltas;
    std::error_code error;
    for (fs::directory_iterator it(toPath(folder), error), end; !error && it != end; it.increment(error))
        if (isDeltaFile(*it))
            deltas.push_back(it->path());
    for (const fs::path& delta : deltas) {
        std::error_code removed;
        // remove also answers false for a file that is already gone, which is no failure. A real
        // error returns before the stop is cleared, so deltas left behind keep the stop that ends
        // their replay.
        if (!fs::remove(delta, removed) && removed)
            return;
    }
    clearRecoveryStop(folder);
}

bool hasRecoveryDeltas(std::uint32_t number)
{
    const ustring folder = recoveryFolderPath(number);
    if (folder.empty())
        return false;
    std::error_code error;
    for (fs::directory_iterator it(toPath(folder), error), end; !error && it != end; it.increment(error))
        if (isDeltaFile(*it))
            return true;
    return false;
}

// Zero for an empty list, so the next number is 1. With 3, 7 and 5 registered it gives 7 and the
// next is 8: gaps are not filled.
std::uint32_t highestDocumentNumber(const Core_packet_list& list)
{
    std::uint32_t highest = 0;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        std::uint32_t number = 0;
        if (isReference(node->m_packet) && readNumber(node->m_packet, number))
            highest = std::max(highest, number);
    }
    return highest;
}

std::uint32_t newRecoveryDocument()
{
    Registry_change change;
    Core_packet_list list;
    loadDocumentRefs(list);
    const std::uint32_t number = highestDocumentNumber(list) + 1;
    // A registry full of the largest number gives no further one.
    if (number == 0 || !makeRecoveryFolder(number))
        return 0;
    try {
        Core_packet reference(PACKET_DOCUMENT_REFERENCE);
        reference.setUInt32(PROP_DOCREF_LOCAL_ID, number);
        // No path is stored, so documentRefPath has none to give and recoverDocument falls back to
        // the untitled name.
        reference.setBool(PROP_DOCREF_IS_NEW, true);
        list.pushBack(reference);
    } catch (const std::exception&) {
        return 0;
    }
    // makeRecoveryFolder may just have created the user's data folder, which the constructor could
    // not lock; this takes the lock before the save.
    change.lockFolder();
    saveDocumentRefs(list);
    return number;
}

// A path that is registered keeps its number, so reopening a file leads back to the same recovery
// folder; an unknown path gets the next free number.
std::uint32_t recoveryDocumentForPath(const std::filesystem::path& file)
{
    // The reference keeps the path as the packets' wide text.
    const ustring path = pathDisplayText(file);
    Registry_change change;
    Core_packet_list list;
    loadDocumentRefs(list);
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        std::uint32_t number = 0;
        ustring registered;
        if (!isReference(node->m_packet) || !readNumber(node->m_packet, number) ||
            !readPath(node->m_packet, registered))
            continue;
        // The folder is made again in case it has gone. If that fails the answer is 0, with no
        // second number tried for the same path.
        if (samePathElements(registered, path))
            return makeRecoveryFolder(number) ? number : 0;
    }
    const std::uint32_t number = highestDocumentNumber(list) + 1;
    if (number == 0 || !makeRecoveryFolder(number))
        return 0;
    try {
        Core_packet reference(PACKET_DOCUMENT_REFERENCE);
        reference.setString(PROP_DOCREF_PATH, path);
        reference.setUInt32(PROP_DOCREF_LOCAL_ID, number);
        list.pushBack(reference);
    } catch (const std::exception&) {
        return 0;
    }
    change.lockFolder();
    saveDocumentRefs(list);
    return number;
}

void setDocumentRefState(std::uint32_t number, bool isOpen, bool forceRecovery)
{
    if (number == 0)
        return;
    // Held from the load to the save, so that a change made by another thread in between is not
    // overwritten with an older list.
    Registry_change change;
    Core_packet_list list;
    loadDocumentRefs(list);
    if (Core_packet* reference = findReference(list, number)) {
        try {
            reference->setBool(PROP_DOCREF_IS_OPEN, isOpen);
            reference->setBool(PROP_DOCREF_FORCE_RECOVERY, forceRecovery);
        } catch (const std::exception&) {
            // Leaves without saving, so an entry with only one of its two marks set does not reach
            // the file.
            return;
        }
    }
    saveDocumentRefs(list);
}

bool hasRecoverableDocuments()
{
    Core_packet_list list;
    loadDocumentRefs(list);
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        if (isRecoverable(node->m_packet))
            return true;
    return false;
}

// Appends in registry order and does not empty out first; a caller that reuses the vector must
// clear it.
void recoverableDocuments(std::vector<std::uint32_t>& out)
{
    Core_packet_list list;
    loadDocumentRefs(list);
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        std::uint32_t number = 0;
        if (isRecoverable(node->m_packet) && readNumber(node->m_packet, number))
            out.push_back(number);
    }
}

// Empty for number 0, for a number that is not registered and for an entry without a path.
ustring documentRefPath(std::uint32_t number)
{
    if (number == 0)
        return {};
    Core_packet_list list;
    loadDocumentRefs(list);
    ustring path;
    if (const Core_packet* reference = findReference(list, number))
        readPath(*reference, path);
    return path;
}

bool writeRecoverySavedCopy(Score_model& model)
{
    const std::int32_t number = model.recoveryDocNumber();
    // Checked while still signed: -1 cast to unsigned would be 4294967295 and name a folder of its
    // own.
    if (number <= 0)
        return false;
    const ustring folder = recoveryFolderPath(static_cast<std::uint32_t>(number));
    if (folder.empty())
        return false;
    const ustring saved = joinRecoveryPath(folder, kRecoverySavedCopyName);
    try {
        Core_storage context;
        if (!writeScoreFile(context, saved, storageFormatOf(model), model))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    return platform::keepPrivate(toPath(saved));
}

// Does for a file on disk what writeRecoverySavedCopy does for a model, under the same name: it
// copies the file without opening it as a score. True means both copied and made private.
bool copySavedForRecovery(const std::filesystem::path& path, std::uint32_t number)
{
    const ustring folder = recoveryFolderPath(number);
    if (folder.empty() || !isRegularFile(path))
        return false;
    const ustring saved = joinRecoveryPath(folder, kRecoverySavedCopyName);
    try {
        Core_storage context;
        if (!copyTempToTarget(context, path, saved))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    return platform::keepPrivate(toPath(saved));
}

// Sets path only on success. The saved copy is required, but deltas are not: without them the
// recovered score is the saved copy after the steps below.
bool recoverDocument(std::uint32_t number, ustring& path)
{
    const ustring folder = recoveryFolderPath(number);
    const ustring formerPath = documentRefPath(number);
    if (!isFolder(toPath(folder)))
        return false;
    const ustring saved = joinRecoveryPath(folder, kRecoverySavedCopyName);
    if (!isRegularFile(toPath(saved)))
        return false;
    try {
        Core_storage context;
        Score_model model;
        // Settled as the window's document was when its deltas began.
        if (!openScoreModel(context, saved, model, nullptr))
            return false;
        // Up to the first delta that cannot be read, or the stop left by a
        // failed write; what was applied stays either way.
        Recovery_replay_result replay;
        replayRecoveryDeltas(model, folder, replay);

        // These steps follow the replay so that they also cover what the deltas brought in, and
        // pickleScoreMaps comes after the repair so that it works on the repaired model.
        dropPickles(model);
        stripObjnums(model);
        repairQuietly(model, false);
        model.pickleScoreMaps();
        model.setRecoveredFrom(formerPath.empty() ? ustring(kRecoveredUntitled) : formerPath);

        // The result goes into the recovery folder, not over the file at the former path, which
        // the model only remembers as its origin. The deltas are not removed here; that is left to
        // clearRecoveryDeltas.
        const ustring target = joinRecoveryPath(folder, kRecoveredCopyName);
        Core_storage writer;
        if (!writeScoreFile(writer, target, storageFormatOf(model), model) || !platform::keepPrivate(toPath(target)))
            return false;
        path = target;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
