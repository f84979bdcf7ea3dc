#pragma once
// Settings kept as an attribute tree in a file under the user's data folder,
// as JSON text or binary JSON, optionally compressed, and optionally as two
// files written in turn: a load reads the newer file and falls back to the
// older one, and every save overwrites the file that was not read last, so
// a write cut short never destroys the last good copy.
//
// The settings objects belong to the thread that uses them. Background saves
// run on the file I/O manager's worker; their results come back through the
// manager's dispatchNotifications, which must run on the same thread.

#include "framework/fixed_strings.h"
#include "framework/portable/archive_utils.h"
#include "framework/portable/archiver.h"
#include "framework/portable/attributes.h"
#include "framework/portable/file_io_manager.h"
#include "framework/portable/static_singleton.h"

#include <cstdint>
#include <memory>

namespace Core::Portable {

class SettingFileHandler {
public:
    // Bits of the flags word.
    static constexpr std::int32_t kCompressed = 1 << 0;
    static constexpr std::int32_t kAlternatingFiles = 1 << 1;
    static constexpr std::int32_t kAlternateIsCurrent = 1 << 3;

    static constexpr const char* kAlternateSuffix = "_alt";
    static constexpr const char* kBinaryExtension = ".bsettings";
    static constexpr const char* kTextExtension = ".settings";
    static constexpr const char* kCompressedExtension = ".zz";

    SettingFileHandler() = default;
    virtual ~SettingFileHandler();
    SettingFileHandler(const SettingFileHandler&) = delete;
    SettingFileHandler& operator=(const SettingFileHandler&) = delete;

    // <user data>/folder/subfolder/fileName (the subfolder again for an
    // empty file name) plus the format's extension, and the same with "_alt"
    // before the extension; both folders are created. With alternating files
    // the newer of the two becomes current. A path that would not fit in 255
    // bytes leaves both paths empty, so every load and save fails.
    void setLocation(const char* folder, const char* subfolder, const char* fileName, Archiver::Format format,
                     std::int32_t flags);
    // The alternate path when alternating files are on and the alternate is current.
    const char* getCurrentPath() const;
    // With alternating files flips the current file and answers true.
    bool switchFiles();
    // kTransformNone for plain files; for compressed ones compress when
    // saving and decompress when loading.
    std::int32_t getStorageTransform(bool saving) const;

    // Empties the tree and reads the current file; with alternating files the
    // other file is read when that fails. inPlace works for binary JSON only.
    bool loadAttributes(Attributes& attributes, bool inPlace);
    // The promise writes the document on the worker thread. The current file
    // flips once the file was written, never after a failed save. The
    // handler's onSaveCompleted comes whether or not the file was written.
    FileIOManager::NotifyEntry* saveInBackground(std::unique_ptr<ArchiveUtils::AttributesPromise> promise,
                                                 std::unique_ptr<FileIOCompletionHandler> handler);
    // Removes both files; true when neither is left.
    bool removeFiles();

    std::int32_t getFlags() const { return m_flags; }
    Archiver::Format getFormat() const { return m_format; }
    const CString256& getPrimaryPath() const { return m_primaryPath; }
    const CString256& getAlternatePath() const { return m_alternatePath; }
    std::int32_t getSizeHint() const { return m_sizeHint; }
    void setSizeHint(std::int32_t sizeHint) { m_sizeHint = sizeHint; }

protected:
    // Writes the stream to the current path now; true when it was written.
    bool saveNow(IO::MemoryStream& stream);
    // Queues the stream for the current path on the manager's worker.
    FileIOManager::NotifyEntry* saveStreamInBackground(std::unique_ptr<IO::MemoryStream> stream,
                                                       std::unique_ptr<FileIOCompletionHandler> handler);

private:
    class SaveTask;
    class SaveCompletion;

    FileIOManager::NotifyEntry* queueSave(std::unique_ptr<SaveTask> task,
                                          std::unique_ptr<FileIOCompletionHandler> handler);
    // After a successful save of path: the file just written is the newer
    // one, so the other becomes current. Several saves of one file before
    // their results come back flip only once.
    void fileSaved(const char* path);
    std::shared_ptr<SettingFileHandler*> selfLink();

    std::int32_t m_sizeHint = 0;
    Archiver::Format m_format = Archiver::Format::kJsonFormat;
    CString256 m_primaryPath;
    CString256 m_alternatePath;
    std::int32_t m_flags = 0;
    // Shared with queued completions and cleared when this object goes, so a
    // result delivered later finds no handler to flip.
    std::shared_ptr<SettingFileHandler*> m_self;
};

// The process-wide settings with their own tree (on the default allocator).
class SettingFile : public SettingFileHandler, public Attributes, public StaticSingleton<SettingFile> {
public:
    SettingFile() = default;

    bool restore() { return loadAttributes(*this, false); }
    // Writes the tree to the current file now; true when it was written.
    bool store();
    // Writes the tree into memory now and saves it on the worker. False when
    // the tree could not be written; the current file flips only after the
    // save succeeded.
    bool storeInBackground(std::unique_ptr<FileIOCompletionHandler> handler);
};

// A second process-wide tree, read from "core-development.json" in the
// user's home folder.
class DevelopmentSettings : public Attributes, public StaticSingleton<DevelopmentSettings> {
public:
    static constexpr const char* kFileName = "core-development.json";

    DevelopmentSettings() = default;

    bool restore();
    // The text attribute of that name as a path, false when it is empty; a
    // relative path (CString256::isRelativePath) gets the home folder in front.
    bool getPath(const char* name, CString256& path) const;
};

}  // namespace Core::Portable
