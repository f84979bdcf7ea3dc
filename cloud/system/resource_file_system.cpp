#include "cloud/system/resource_file_system.h"

#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/object_list.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/url.h"
#include "cloud/io/xml_tree.h"
#include "platform/module_resources.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <new>
#include <string>

namespace Zyn {

namespace {

constexpr const char* kAtName = "&#40;";

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

String stringOf(const std::string& utf8)
{
    return String(utf8.c_str(), kEncodingUtf8);
}

// The resource name of a url's path: no leading "/", "@" as "&#40;".
std::string resourceName(const IUrl& url)
{
    std::string name = toUtf8(url.getPath().view());
    while (!name.empty() && name.front() == '/')
        name.erase(0, 1);
    return replaced(name, "@", kAtName);
}

// A node of the listing tree: a folder, or a file.
class ResourceNode final : public ObjectNode {
public:
    ResourceNode(const String& name, bool file) : ObjectNode(name), isFile(file) {}
    const bool isFile;
};

// The module's names, lower case with "@" back, as a tree of folders and files.
void buildTree(ObjectNode& root, std::uintptr_t module)
{
    for (const platform::ModuleResource& resource : platform::moduleResources(module)) {
        if (resource.name == nullptr)
            continue;
        const std::string name = replaced(lower(resource.name), kAtName, "@");
        ObjectNode* node = &root;
        std::size_t start = 0;
        for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', start)) {
            const String segment = stringOf(name.substr(start, slash - start));
            start = slash + 1;
            ObjectNode* child = node->findChild(segment);
            if (child == nullptr) {
                child = new (std::nothrow) ResourceNode(segment, false);
                if (child == nullptr || !node->addChild(child))
                    break;
            }
            node = child;
        }
        auto* file = new (std::nothrow) ResourceNode(stringOf(name.substr(start)), true);
        if (file != nullptr && !node->addChild(file))
            file->release();
    }
}

}  // namespace

ResourceFileSystem& ResourceFileSystem::instance()
{
    static ResourceFileSystem fileSystem;
    return fileSystem;
}

Result ResourceFileSystem::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (!isFileSystemIid(iid) && iid != kIidUnknown) {
        *object = nullptr;
        return kResultNoInterface;
    }
    *object = static_cast<IFileSystem*>(this);
    return kResultOk;
}

bool ResourceFileSystem::moduleOf(const IUrl& url, std::uintptr_t& module)
{
    const std::string host = toUtf8(url.getHostName().view());
    module = 0;
    if (host.empty())
        return true;
    char* end = nullptr;
    module = static_cast<std::uintptr_t>(std::strtoull(host.c_str(), &end, 16));
    return end != nullptr && *end == '\0' && module != 0 && std::isxdigit(static_cast<unsigned char>(host[0]));
}

IStream* ResourceFileSystem::openStream(const IUrl& url, std::int32_t mode, IUnknown*)
{
    std::uintptr_t module = 0;
    if ((mode & (kOpenCreate | kOpenWrite)) != 0 || !moduleOf(url, module))
        return nullptr;
    const platform::ModuleResource* resource = platform::findModuleResource(module, resourceName(url));
    if (resource == nullptr || resource->size == 0 || resource->bytes == nullptr)
        return nullptr;
    auto* stream = new (std::nothrow) MemoryStream;
    if (stream == nullptr)
        return nullptr;
    const auto size = static_cast<std::int32_t>(resource->size);
    if (!stream->allocate(size) || stream->write(resource->bytes, size) != size) {
        stream->release();
        return nullptr;
    }
    stream->seek(0, kSeekSet);
    return stream;
}

bool ResourceFileSystem::fileExists(const IUrl& url)
{
    std::uintptr_t module = 0;
    if (!moduleOf(url, module))
        return false;
    if (url.getType() != kUrlFolder)
        return platform::findModuleResource(module, resourceName(url)) != nullptr;
    AutoPtr<IUnknownIterator> entries(newIterator(url, kIterateAll));
    return entries && !entries->done();
}

IUnknownIterator* ResourceFileSystem::newIterator(const IUrl& folder, std::int32_t mode)
{
    std::uintptr_t module = 0;
    if (!moduleOf(folder, module))
        return nullptr;
    AutoPtr<ObjectNode> root(new (std::nothrow) ObjectNode);
    AutoPtr<ObjectList> list(static_cast<ObjectList*>(newObjectList()));
    if (!root || !list)
        return nullptr;
    list->setOwnsObjects(true);
    buildTree(*root.get(), module);
    std::string path = lower(toUtf8(folder.getPath().view()));
    while (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    ObjectNode* listed = path.empty() ? root.get() : root->findNode(stringOf(path));
    for (std::int32_t i = 0; listed != nullptr && i < listed->countChildren(); ++i) {
        const auto* child = dynamic_cast<const ResourceNode*>(listed->getChild(i));
        if (child == nullptr)
            continue;
        if ((child->isFile && (mode & kIterateFiles) == 0) || (!child->isFile && (mode & kIterateFolders) == 0))
            continue;
        auto* entry = new (std::nothrow) Url(folder);
        if (entry == nullptr)
            continue;
        entry->descend(child->getName(), child->isFile ? kUrlFile : kUrlFolder);
        list->add(entry);
    }
    HoldingIterator* iterator = HoldingIterator::create(*list.get());
    return iterator != nullptr ? static_cast<IUnknownIterator*>(iterator) : nullptr;
}

}  // namespace Zyn
