#include "cloud/system/executable_loader.h"

#include "cloud/base/kernel.h"
#include "cloud/base/stream.h"
#include "cloud/base/warning_output.h"
#include "cloud/io/url.h"
#include "platform/plugins/plugin_module.h"
#include "platform/processes.h"
#include "text/text_convert.h"

#include <atomic>
#include <climits>
#include <limits.h>
#include <new>
#include <string>

namespace Zyn {

namespace {

std::atomic<System*> gSystem{nullptr};

// Empty when the url has no path or one longer than the system takes.
std::string posixPathOf(const IUrl& url)
{
    char buffer[PATH_MAX] = {};
    return url.toPosixPath(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

void setFilePath(IUrl& url, const std::string& path)
{
    url.fromPosixPath(path.c_str(), kUrlFile);
    url.normalize(kNormalizePath);
}

// The iterator's snapshot and the one image it re-points.
class ModuleIterator final : public Unknown, public IModuleIterator {
public:
    explicit ModuleIterator(std::vector<void*> handles)
        : m_handles(std::move(handles)), m_image(nullptr, false, nullptr)
    {}

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidModuleIterator || iid == kIidUnknown) {
            retain();
            *object = static_cast<IModuleIterator*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    IExecutableImage* next() override
    {
        if (m_next >= m_handles.size())
            return nullptr;
        m_image.repoint(m_handles[m_next++]);
        return &m_image;
    }

private:
    std::vector<void*> m_handles;
    std::size_t m_next = 0;
    ExecutableImage m_image;
};

}  // namespace

// -- ExecutableImage -------------------------------------------------------

ExecutableImage::ExecutableImage(void* handle, bool owns, System* loader)
    : m_handle(handle), m_owns(owns), m_loader(loader)
{
    if (m_owns && m_loader != nullptr)
        m_loader->registerImage(this, false);
}

ExecutableImage::~ExecutableImage()
{
    if (m_owns) {
        if (m_loader != nullptr)
            m_loader->unregisterImage(this);
        platform::freeModuleHandle(m_handle);
    }
}

Result ExecutableImage::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidExecutableImage) {
        retain();
        *object = static_cast<IExecutableImage*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

bool ExecutableImage::getPath(IUrl& url)
{
    const std::filesystem::path path = platform::modulePath(m_handle);
    if (path.empty())
        return false;
    setFilePath(url, path.string());
    return true;
}

bool ExecutableImage::getIdentifier(String& text)
{
    text.clear();
    text.appendHex(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(m_handle)), 16);
    text.toUppercase();
    return true;
}

void* ExecutableImage::getFunctionPointer(const char* name)
{
    return platform::moduleSymbol(m_handle, name);
}

// -- System ----------------------------------------------------------------

System& System::instance()
{
    System* current = gSystem.load();
    if (current != nullptr)
        return *current;
    auto* made = new System;
    if (!gSystem.compare_exchange_strong(current, made)) {
        made->release();
        return *current;
    }
    Kernel::instance().addObjectToRelease(made, true);
    return *made;
}

System::~System()
{
    System* self = this;
    gSystem.compare_exchange_strong(self, nullptr);
    std::vector<Entry> held;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        for (const Entry& entry : m_images)
            if (entry.held)
                held.push_back(entry);
        m_images.clear();
    }
    for (const Entry& entry : held)
        entry.image->release();
    m_mainImage = nullptr;
}

Result System::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidExecutableLoader) {
        retain();
        *object = static_cast<IExecutableLoader*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

void System::registerImage(ExecutableImage* image, bool held)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_images.push_back(Entry{image, held});
}

void System::unregisterImage(ExecutableImage* image)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    for (auto at = m_images.begin(); at != m_images.end(); ++at)
        if (at->image == image) {
            m_images.erase(at);
            return;
        }
}

std::vector<void*> System::registeredHandles() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    std::vector<void*> handles;
    for (const Entry& entry : m_images)
        handles.push_back(entry.image->getNativeHandle());
    return handles;
}

IExecutableImage* System::getMainImage()
{
    if (m_mainImage == nullptr) {
        auto* image = new (std::nothrow) ExecutableImage(platform::mainModuleHandle(), false, this);
        if (image == nullptr)
            return nullptr;
        m_mainImage = image;
        registerImage(image, true);
    }
    return m_mainImage;
}

Result System::loadImage(const IUrl& url, IExecutableImage*& image)
{
    image = nullptr;
    platform::PluginModule module;
    std::string error;
    if (!module.open(posixPathOf(url), error))
        return kResultFailed;
    auto* loaded = new (std::nothrow) ExecutableImage(module.handle(), true, this);
    if (loaded == nullptr)
        return kResultOutOfMemory;
    module.release();
    image = loaded;
    return kResultOk;
}

IExecutableImage* System::createImage(void* handle)
{
    return new (std::nothrow) ExecutableImage(handle, false, this);
}

IModuleIterator* System::createImageIterator()
{
    return new (std::nothrow) ModuleIterator(platform::loadedModules());
}

void System::addImage(void* handle)
{
    auto* image = new (std::nothrow) ExecutableImage(handle, false, this);
    if (image != nullptr)
        registerImage(image, true);
}

void System::removeImage(void* handle)
{
    ExecutableImage* found = nullptr;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        for (auto at = m_images.begin(); at != m_images.end(); ++at)
            if (at->image->getNativeHandle() == handle) {
                if (at->held)
                    found = at->image;
                m_images.erase(at);
                break;
            }
    }
    if (found == m_mainImage)
        m_mainImage = nullptr;
    if (found != nullptr)
        found->release();
}

Result System::createProcess(std::int64_t& processId, const IUrl& executable, const std::vector<String>& arguments,
                             std::int32_t flags, IStream* output)
{
    const std::string program = posixPathOf(executable);
    std::vector<std::string> argv;
    argv.reserve(arguments.size());
    for (const String& argument : arguments)
        argv.push_back(toUtf8(argument.view()));

    int descriptor = -1;
    if ((flags & kProcessUseOutputStream) != 0 && output != nullptr) {
        INativeStream* native = nullptr;
        if (output->queryInterface(kIidNativeStream, reinterpret_cast<void**>(&native)) == kResultOk &&
            native != nullptr) {
            descriptor = static_cast<int>(native->getNativeHandle());
            native->release();
        }
    }

    int error = 0;
    // Only a path names the program: a bare name is not looked up on PATH.
    std::unique_ptr<platform::Child_process> child;
    if (!program.empty() && program.front() == '/')
        child = platform::Child_process::start(program, argv, {}, error, descriptor);
    else
        error = ENOENT;
    if (child == nullptr) {
        if (error == 0)
            error = ENOENT;
        const ustring shown = utf8StringToWide(program);
        reportWarning("CreateProcess() %ws failed with error %d!\n", shown.c_str(), error);
        return (flags & kProcessWait) != 0 ? static_cast<Result>(error) : kResultFailed;
    }
    processId = child->pid();
    if ((flags & kProcessWait) == 0)
        return kResultOk;
    int exitCode = 0;
    while (!child->waitForExit(UINT32_MAX, exitCode)) {
    }
    return exitCode == -1 ? kProcessNoExitCode : static_cast<Result>(exitCode);
}

Result System::relaunch(const std::vector<String>& arguments)
{
    IExecutableImage* main = getMainImage();
    if (main == nullptr)
        return kResultFailed;
    Url path;
    if (!main->getPath(path))
        return kResultFailed;
    std::int64_t processId = 0;
    return createProcess(processId, path, arguments, 0, nullptr);
}

Result System::terminateProcess(std::int64_t processId)
{
    return platform::Child_process::kill(processId) ? kResultOk : kResultFailed;
}

Result System::getProcessPath(IUrl& url, std::int64_t processId)
{
    const std::filesystem::path path = platform::Child_process::executablePath(processId);
    url.fromPosixPath(path.string().c_str(), kUrlFile);
    return path.empty() ? kResultFailed : kResultOk;
}

}  // namespace Zyn
