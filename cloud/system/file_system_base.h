#pragma once
// Zyn::FileSystemBase: what every file system shares - opening for writing
// with the folder made first, folders made with their parents and removed
// with their contents, renaming through a move, the write probe, and the
// per-thread last file error with its texts and reporting. A concrete file
// system opens, makes and removes one folder level and maps its errors.

#include "cloud/base/file_system.h"

#include <cstdint>

namespace Zyn {

class IProgressNotify;
class Object;
class ObjectList;

// The calling thread's file state: the first file error not yet read, and
// the open batch of removals (a reference, or null).
class ThreadFileContext {
public:
    static ThreadFileContext& forCurrentThread();
    ~ThreadFileContext();

    std::int32_t lastError = 0;
    Object* batch = nullptr;
};

class FileSystemBase : public IFileSystem {
public:
    // The code's text; "Unknown Error" for codes without one.
    static String errorText(std::int32_t code);
    // Records the code as the thread's last error when none is recorded,
    // and reports its text, with " (" url ")" when given, as an error.
    static void reportFileError(std::int32_t code, const IUrl* url);
    // Depth first below the folder: a copy of every entry whose name (with
    // its extension) holds the text, ignoring case, goes to the list. A
    // symbolic link to a folder is not followed, so a loop of links ends.
    // kResultAborted, with what was found so far, when the progress asks to
    // stop; it is asked before each entry.
    static Result searchNames(IFileSystem& fileSystem, const IUrl& folder, const String& text, ObjectList& results,
                              IProgressNotify* progress);

    // With kOpenWrite, the folder is made first.
    IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown* context) override;
    bool createFolder(const IUrl& url) override;
    // With kRemoveRecursive, the contents first.
    bool removeFolder(const IUrl& url, std::int32_t flags) override;
    // The nearest existing folder above takes a probe file; protected when
    // none can be made there.
    bool isWriteProtected(const IUrl& url) override;
    bool renameFile(const IUrl& url, const String& newName, std::int32_t flags) override;
    bool getLastError(std::int32_t& code) override;
    void getErrorText(String& text, std::int32_t code) override { text = errorText(code); }

protected:
    ~FileSystemBase() = default;

    virtual IStream* open(const IUrl& url, std::int32_t mode) = 0;
    virtual bool createOneFolder(const IUrl& url) = 0;
    virtual bool removeOneFolder(const IUrl& url, std::int32_t flags) = 0;
    virtual std::int32_t mapError(int systemError) = 0;
};

}  // namespace Zyn
