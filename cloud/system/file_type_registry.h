#pragma once
// Zyn::FileTypeRegistry: the process-wide list of known file types and of the
// file handlers installed for them. Registration compares extensions without
// regard to case; look-ups compare them exactly. Any thread (one lock).
// Zyn::SimpleFileHandler: a handler for one type that tells its observer
// which files to open and keeps a folder where they belong.

#include "cloud/base/file_system.h"
#include "cloud/base/object.h"
#include "cloud/io/file_type.h"
#include "cloud/io/url.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace Zyn {

class IFileDescriptor;

inline constexpr Iid kIidFileHandler = iidFromText("{E4B52AD0-486B-494C-89C7-B108B5333C26}");
// A registered type's extension was registered already (regardless of case).
inline constexpr Result kResultFileTypeExists = static_cast<Result>(0x80075010u);

// File states a handler answers.
inline constexpr std::int32_t kFileStateOther = 0;
inline constexpr std::int32_t kFileStateOwnType = 2;
inline constexpr std::int32_t kFileStateInPlace = 3;

class IFileHandler : public IUnknown {
public:
    virtual bool openFile(const IUrl& url) = 0;
    virtual std::int32_t getFileState(const IFileDescriptor& file) = 0;
    // The folder where files of the handler's type belong.
    virtual bool getDefaultLocation(IUrl& location, const IFileDescriptor& file) = 0;

protected:
    ~IFileHandler() = default;
};

class FileTypeRegistry final : public IFileTypeRegistry {
public:
    // Created on first use, empty: the framework's start registers the
    // built-in types.
    static FileTypeRegistry& instance();

    // kResultFileTypeExists (nothing changed) when the extension is known.
    Result registerFileType(const FileType& type);
    // kResultFailed when the extension is not registered.
    Result unregisterFileType(const FileType& type);
    // The description of the registered type of that extension; kResultFailed for none.
    Result updateFileType(const FileType& type);
    // Built-in types 1 to 13 (1 plain text, 2 XML), with the description
    // registered since; the empty type for other numbers.
    FileType getFileType(std::int32_t number) const;
    // Exact comparisons; false for none and for an empty text.
    bool findFileTypeByUrl(const IUrl& url, FileType& type) override;
    bool findFileTypeByExtension(const String& extension, FileType& type) override;
    bool findFileTypeByMimeType(const String& mimeType, FileType& type);
    // A copy of the registered types in registration order.
    std::vector<FileType> registeredFileTypes() const;

    // Takes over the caller's reference.
    Result addHandler(IFileHandler* handler);
    // The first entry of this pointer; its reference goes back to the caller.
    Result removeHandler(IFileHandler* handler);
    // Asks every handler in turn: the first true, the first non-zero state.
    IFileHandler& getFileHandler() { return m_combined; }
    std::int32_t handlerCount() const;

    // Scripts: "registerFileType" (type), "registerHandler" (type, location,
    // observer), "unregisterHandler" (type); the result code as an integer.
    Result registerHandler(const FileType& type, const IUrl* location, IObserver* observer);
    Result unregisterHandler(const FileType& type);

private:
    FileTypeRegistry();
    ~FileTypeRegistry();

    class CombinedHandler final : public IFileHandler {
    public:
        explicit CombinedHandler(FileTypeRegistry& registry) : m_registry(registry) {}
        Result queryInterface(const Iid& iid, void** object) override;
        std::uint32_t retain() override { return 1; }
        std::uint32_t release() override { return 1; }
        bool openFile(const IUrl& url) override;
        std::int32_t getFileState(const IFileDescriptor& file) override;
        bool getDefaultLocation(IUrl& location, const IFileDescriptor& file) override;

    private:
        FileTypeRegistry& m_registry;
    };

    // A snapshot of the handlers, each retained; the caller releases them.
    std::vector<IFileHandler*> heldHandlers() const;

    mutable std::mutex m_lock;
    std::vector<FileType> m_types;
    std::vector<IFileHandler*> m_handlers;
    CombinedHandler m_combined;
};

class SimpleFileHandler final : public Object, public IFileHandler {
public:
    // The location (copied) and the observer (held) may be null.
    SimpleFileHandler(const FileType& type, const IUrl* location, IObserver* observer);
    ~SimpleFileHandler() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    const FileType& fileType() const { return m_type; }

    // Sends "openFile" with a copy of the url to the observer.
    bool openFile(const IUrl& url) override;
    std::int32_t getFileState(const IFileDescriptor& file) override;
    bool getDefaultLocation(IUrl& location, const IFileDescriptor& file) override;

private:
    FileType m_type;
    Url m_location;
    bool m_hasLocation = false;
    IObserver* m_observer;
};

}  // namespace Zyn
