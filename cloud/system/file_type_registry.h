#pragma once
// Zyn::FileTypeRegistry: the process-wide list of known file types and of the
// file handlers installed for them. Registration compares extensions without
// regard to case; look-ups compare them exactly. Any thread (one lock).
// Zyn::SimpleFileHandler: a handler for one type that tells its observer
// which files to open and keeps a folder where they belong.

#include "cloud/base/container.h"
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

inline constexpr Iid kIidFileTypeRegistry = iidFromText("{586C95BB-895D-4630-A849-9F9B537D2353}");
inline constexpr Iid kIidFileTypeDelegate = iidFromText("{5DE43D8A-DC6E-4CFA-BDA5-91DF088BE424}");

// The registry's operations in their slot order. Look-ups copy the type out.
class IFileTypeRegistry : public IUnknown {
public:
    // Built-in types 1 to 13 (1 plain text, 2 XML), with the description
    // registered since; the empty type for other numbers.
    virtual FileType getFileType(std::int32_t number) const = 0;
    // kResultFileTypeExists (nothing changed) when the extension is known.
    virtual Result registerFileType(const FileType& type) = 0;
    // kResultFailed when the extension is not registered.
    virtual Result unregisterFileType(const FileType& type) = 0;
    // The description of the registered type of that extension; kResultFailed for none.
    virtual Result updateFileType(const FileType& type) = 0;
    // Exact comparisons; false for none and for an empty text.
    virtual bool getFileTypeByUrl(const IUrl& url, FileType& type) = 0;
    virtual bool getFileTypeByExtension(const String& extension, FileType& type) = 0;
    virtual bool getFileTypeByMimeType(const String& mimeType, FileType& type) = 0;
    // Over boxed copies of the registered types; the caller's reference.
    virtual Iterator* newFileTypeIterator() = 0;
    // Takes over the caller's reference.
    virtual Result addHandler(IFileHandler* handler) = 0;
    // The first entry of this pointer; its reference goes back to the caller.
    virtual Result removeHandler(IFileHandler* handler) = 0;
    // Asks every handler in turn: the first true, the first non-zero state.
    virtual IFileHandler& getFileHandler() = 0;
    // Over the installed handlers as they stand now; the caller's reference.
    virtual IUnknownIterator* newHandlerIterator() = 0;
    // Retained (may be null); the previous one released.
    virtual void setDelegate(IUnknown* delegate) = 0;

protected:
    ~IFileTypeRegistry() = default;
};

// The registry's second interface: its one operation goes to the delegate's
// first, which answers the same interface.
class IFileTypeDelegate : public IUnknown {
public:
    virtual bool delegateRequest(IUnknown* subject) = 0;

protected:
    ~IFileTypeDelegate() = default;
};

class FileTypeRegistry final : public Object,
                               public IFileTypeRegistry,
                               public IFileTypeDelegate,
                               public IFileTypeLookup {
public:
    // Created on first use, empty: the framework's start registers the
    // built-in types.
    static FileTypeRegistry& instance();

    Result queryInterface(const Iid& iid, void** object) override;
    // The process's one registry is never freed.
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }

    FileType getFileType(std::int32_t number) const override;
    Result registerFileType(const FileType& type) override;
    Result unregisterFileType(const FileType& type) override;
    Result updateFileType(const FileType& type) override;
    bool getFileTypeByUrl(const IUrl& url, FileType& type) override;
    bool getFileTypeByExtension(const String& extension, FileType& type) override;
    bool getFileTypeByMimeType(const String& mimeType, FileType& type) override;
    Iterator* newFileTypeIterator() override;
    Result addHandler(IFileHandler* handler) override;
    Result removeHandler(IFileHandler* handler) override;
    IFileHandler& getFileHandler() override { return m_combined; }
    IUnknownIterator* newHandlerIterator() override;
    void setDelegate(IUnknown* delegate) override;

    // False when no delegate is set.
    bool delegateRequest(IUnknown* subject) override;

    bool findFileTypeByUrl(const IUrl& url, FileType& type) override { return getFileTypeByUrl(url, type); }
    bool findFileTypeByExtension(const String& extension, FileType& type) override
    {
        return getFileTypeByExtension(extension, type);
    }
    bool findFileTypeByMimeType(const String& mimeType, FileType& type)
    {
        return getFileTypeByMimeType(mimeType, type);
    }
    // A copy of the registered types in registration order.
    std::vector<FileType> registeredFileTypes() const;
    std::int32_t handlerCount() const;

    // Scripts ("FileTypes"): "registerFileType" (type), "registerHandler"
    // (type, location, observer), "unregisterHandler" (type); the result
    // code as an integer; other names are not handled.
    bool invokeMethod(Variant& result, Message& message) override;
    Result registerHandler(const FileType& type, const IUrl* location, IObserver* observer);
    Result unregisterHandler(const FileType& type);

private:
    FileTypeRegistry();
    ~FileTypeRegistry() override;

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
    IUnknown* m_delegate = nullptr;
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
