/*
 * Turns script sources from files, streams or packages into reference-counted Script objects, and
 * resolves imports between them. Each loading path works out a location, reads the stream line by
 * line into UTF-16 text and hands the caller one reference. A script read from a package also
 * holds that package, so an import made while it runs can look there first. ScriptRunStack
 * supplies the context for this: the environment pushes a script before running it, and
 * importFrom() resolves relative paths against the one on top.
 */
#include "cloud/plugins/script.h"

#include "cloud/base/cstring.h"
#include "cloud/base/file_system.h"
#include "cloud/io/archive_handler.h"
#include "cloud/io/file_resource.h"
#include "cloud/io/text_streamer.h"

#include <new>
#include <string_view>

namespace Zyn {

Script::Script(const IUrl& path, const String& packageId) : m_path(path), m_packageId(packageId) {}

Script::~Script()
{
    setPackage(nullptr);
}

Result Script::queryInterface(const Iid& iid, void** object)
{
    if (iid == kIidScript) {
        retain();
        *object = static_cast<IScript*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

Script* Script::from(IScript* script)
{
    // Null also results for an IScript implemented by some other class.
    return dynamic_cast<Script*>(objectFrom(script));
}

void Script::setPackage(IUnknown* package)
{
    // Retaining first matters when the same package is set again: releasing first could destroy
    // it.
    if (package != nullptr)
        package->retain();
    if (m_package != nullptr)
        m_package->release();
    m_package = package;
}

void Script::readFrom(IStream& stream)
{
    TextStreamer streamer(&stream, 0, 0, 0);
    String line;
    while (streamer.readLine(line)) {
        // An empty line may have no characters at all and then adds only its line end. The last
        // line gets one too, so "a" and "b" become six units.
        if (const char16_t* chars = line.chars())
            m_code.append(chars, static_cast<std::size_t>(line.length()));
        m_code.append(u"\r\n");
    }
}

bool Script::getCode(ScriptCode& code)
{
    // The text points into m_code, so it is valid only while the script lives and nothing more is
    // read into it. The length leaves out the closing zero.
    code.text = m_code.c_str();
    code.length = static_cast<std::int32_t>(m_code.size());
    m_path.getUrl(code.sourceName, false);
    code.reserved = 0;
    return code.length > 0;
}

}  // namespace Zyn

namespace Zyn {

namespace {

// Read, others may read.
constexpr std::int32_t kOpenReadShared = kOpenRead | kOpenShareRead;

IScript* fromOpenedStream(IStream* stream, const IUrl& url, const String& packageId)
{
    // Takes over the caller's reference to the stream and releases it even when no script could be
    // allocated.
    if (stream == nullptr)
        return nullptr;
    auto* script = new (std::nothrow) Script(url, packageId);
    if (script != nullptr)
        script->readFrom(*stream);
    stream->release();
    return script;
}

bool contains(const String& text, const char16_t* part)
{
    return text.chars() != nullptr && std::u16string_view(text.chars()).find(part) != std::u16string_view::npos;
}

}  // namespace

ScriptRunStack::~ScriptRunStack()
{
    while (!m_scripts.empty())
        pop();
}

void ScriptRunStack::push(IScript& script)
{
    script.retain();
    m_scripts.push_back(&script);
}

void ScriptRunStack::pop()
{
    if (m_scripts.empty())
        return;
    // Off the stack before the release, so a script destroyed by it is no longer reachable through
    // top().
    IScript* script = m_scripts.back();
    m_scripts.pop_back();
    script->release();
}

namespace ScriptLoading {

IScript* fromUrl(const IUrl& url, const String& packageId)
{
    IFileSystem* files = getFileSystem();
    if (files == nullptr)
        return nullptr;
    return fromOpenedStream(files->openStream(url, kOpenReadShared, nullptr), url, packageId);
}

IScript* fromStream(IStream& stream, const String& path, const String& packageId, IUnknown* package)
{
    Url location;
    IFileResource* resource = nullptr;
    // With a package that knows its root, "lib/a.js" is placed under that root. Otherwise a path
    // containing "//" is read as a full url, and anything else as a bare path.
    if (package != nullptr &&
        package->queryInterface(kIidFileResource, reinterpret_cast<void**>(&resource)) == kResultOk &&
        resource != nullptr) {
        resource->getRootLocation(location);
        resource->release();
        location.descend(path, kUrlFile);
    } else if (contains(path, u"//")) {
        location.setUrl(path, kUrlFile);
    } else {
        location.setPath(path, kUrlFile);
    }
    auto* script = new (std::nothrow) Script(location, packageId);
    if (script == nullptr)
        return nullptr;
    // The stream stays the caller's to release, unlike in fromOpenedStream().
    script->readFrom(stream);
    script->setPackage(package);
    return script;
}

IScript* importFrom(const ScriptRunStack& stack, const String& path,
                    const std::function<const UID*(const char* name)>& packageIdOf)
{
    Script* current = Script::from(stack.top());
    if (current == nullptr)
        return nullptr;
    Url url;
    if (contains(path, u"//"))
        url.setUrl(path, kUrlFile);
    else
        url.setPath(path, kUrlFile);

    // Without a protocol the path is relative to the running script. If that script's package
    // offers a file system, the search ends there: a missing file gives null and is not looked for
    // beside the script.
    if (url.getProtocol().isEmpty()) {
        IPackageFileSystem* files = nullptr;
        IUnknown* package = current->package();
        if (package != nullptr &&
            package->queryInterface(kIidPackageFileSystem, reinterpret_cast<void**>(&files)) == kResultOk &&
            files != nullptr) {
            IStream* stream = files->openStream(url, kOpenReadShared);
            files->release();
            if (stream == nullptr)
                return nullptr;
            IScript* script = fromStream(*stream, path, current->getPackageId(), package);
            stream->release();
            return script;
        }
        // From "scripts/main.js", the path "util.js" leads to "scripts/util.js".
        Url beside(current->getPath());
        beside.ascend();
        beside.descend(path, kUrlFile);
        return fromUrl(beside, String());
    }

    if (packageIdOf && url.getProtocol().view() == String("resource").view()) {
        // Package names are 8-bit: a host beyond ASCII names none.
        CString host;
        bool ascii = true;
        const String& hostName = url.getHostName();
        for (std::int32_t index = 0; index < hostName.length(); ++index) {
            const char16_t unit = hostName.chars()[index];
            ascii = ascii && unit < 0x80;
            const char byte[2] = {static_cast<char>(unit), 0};
            host.append(byte);
        }
        // A name that is not ASCII or not known leaves the host as written, and the url is opened
        // unchanged.
        if (const UID* id = ascii ? packageIdOf(host.chars()) : nullptr) {
            String idText;
            id->toString(idText);
            url.setHostName(idText);
        }
    }
    return fromUrl(url, String());
}

}  // namespace ScriptLoading

}  // namespace Zyn
