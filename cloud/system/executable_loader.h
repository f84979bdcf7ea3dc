#pragma once
// Zyn::System, the executable loader: code libraries loaded by url and
// handed out as executable images, the list of images in use, the main
// image, the modules of the process, and child processes (started from an
// argument vector, never through a shell). Any thread; the image list is
// guarded by the loader's lock.

#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace Zyn {

class Attributes;
class IStream;
class IUrl;

inline constexpr Iid kIidExecutableLoader = iidFromText("{A5C4E43C-26EB-4B50-A284-F48330253E48}");
inline constexpr Iid kIidExecutableImage = iidFromText("{46FB66F3-71B7-43AA-A96B-FA189C7DC3B3}");
inline constexpr Iid kIidModuleIterator = iidFromText("{329EF88A-6D73-4F6F-B4B5-812DCCCD57EA}");

// Flags of createProcess.
inline constexpr std::int32_t kProcessHidden = 1;
inline constexpr std::int32_t kProcessWait = 2;
inline constexpr std::int32_t kProcessUseOutputStream = 4;
// The result of a waited process whose exit code cannot be had.
inline constexpr Result kProcessNoExitCode = -1000;

class IExecutableImage : public IUnknown {
public:
    // The module's file, normalised; false when it cannot be had.
    virtual bool getPath(IUrl& url) = 0;
    // The handle as 16 upper-case hexadecimal digits (no version records
    // here). Always true.
    virtual bool getIdentifier(String& text) = 0;
    virtual void* getNativeHandle() = 0;
    virtual void* getFunctionPointer(const char* name) = 0;
    // Null: modules of this system carry no version resources.
    virtual Attributes* getMetaInfo() = 0;

protected:
    ~IExecutableImage() = default;
};

class IModuleIterator : public IUnknown {
public:
    // The next module's image, owned by the iterator and re-pointed at each
    // call; null at the end.
    virtual IExecutableImage* next() = 0;

protected:
    ~IModuleIterator() = default;
};

class IExecutableLoader : public IUnknown {
public:
    virtual IExecutableImage* getMainImage() = 0;
    // kResultFailed with a null image when the library cannot be loaded.
    virtual Result loadImage(const IUrl& url, IExecutableImage*& image) = 0;
    virtual IExecutableImage* createImage(void* handle) = 0;
    virtual IModuleIterator* createImageIterator() = 0;
    virtual void addImage(void* handle) = 0;
    virtual void removeImage(void* handle) = 0;
    // Starts the executable with the arguments as its own (no shell). With
    // kProcessWait the exit code; with kProcessUseOutputStream a native
    // stream takes the child's standard output and error. A start that
    // fails warns "CreateProcess() %ws failed with error %d!\n" and answers
    // the error number (with kProcessWait) or kResultFailed; processId is
    // written only on success.
    virtual Result createProcess(std::int64_t& processId, const IUrl& executable, const std::vector<String>& arguments,
                                 std::int32_t flags, IStream* output) = 0;
    virtual Result relaunch(const std::vector<String>& arguments) = 0;
    // SIGKILL.
    virtual Result terminateProcess(std::int64_t processId) = 0;
    // The url's path is set in both cases (empty when unknown).
    virtual Result getProcessPath(IUrl& url, std::int64_t processId) = 0;

protected:
    ~IExecutableLoader() = default;
};

class System;

class ExecutableImage final : public Object, public IExecutableImage {
public:
    // An owning image loads nothing itself: it takes over a handle that
    // loadImage opened, registers with the loader and frees it at the end.
    ExecutableImage(void* handle, bool owns, System* loader);
    ~ExecutableImage() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    bool getPath(IUrl& url) override;
    bool getIdentifier(String& text) override;
    void* getNativeHandle() override { return m_handle; }
    void* getFunctionPointer(const char* name) override;
    Attributes* getMetaInfo() override { return nullptr; }

    void repoint(void* handle) { m_handle = handle; }

private:
    void* m_handle;
    bool m_owns;
    System* m_loader;
};

class System final : public Object, public IExecutableLoader {
public:
    static System& instance();

    System() = default;
    ~System() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    IExecutableImage* getMainImage() override;
    Result loadImage(const IUrl& url, IExecutableImage*& image) override;
    IExecutableImage* createImage(void* handle) override;
    IModuleIterator* createImageIterator() override;
    void addImage(void* handle) override;
    void removeImage(void* handle) override;
    Result createProcess(std::int64_t& processId, const IUrl& executable, const std::vector<String>& arguments,
                         std::int32_t flags, IStream* output) override;
    Result relaunch(const std::vector<String>& arguments) override;
    Result terminateProcess(std::int64_t processId) override;
    Result getProcessPath(IUrl& url, std::int64_t processId) override;

    // The registered images' handles, in registration order.
    std::vector<void*> registeredHandles() const;

private:
    friend class ExecutableImage;
    struct Entry {
        ExecutableImage* image;
        // Held by the list (added, or the main image).
        bool held;
    };
    void registerImage(ExecutableImage* image, bool held);
    void unregisterImage(ExecutableImage* image);

    mutable std::mutex m_lock;
    std::vector<Entry> m_images;
    ExecutableImage* m_mainImage = nullptr;
};

}  // namespace Zyn
