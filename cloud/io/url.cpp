#include "cloud/io/url.h"

#include "cloud/io/text_units.h"

#include "cloud/base/attributes.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/file_system.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/url_encoder.h"
#include "cloud/base/url_parameters.h"
#include "cloud/base/variant.h"
#include "cloud/io/file_utilities.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace Zyn {

namespace {

using Text = std::u16string;

const Text kSchemeSeparator = u"://";
const Text kFileProtocol = u"file";
const Text kLocalhost = u"localhost";

bool endsWith(const Text& text, char16_t c)
{
    return !text.empty() && text.back() == c;
}

bool startsWith(const Text& text, const Text& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

Text replaced(Text text, char16_t from, char16_t to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

bool sameText(const Text& first, const Text& second, bool fold)
{
    if (!fold)
        return first == second;
    return stringOfUnits(first).compare(stringOfUnits(second), kCompareIgnoreCase) == 0;
}

std::vector<Text> segmentsOf(const Text& path)
{
    std::vector<Text> segments;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find(u'/', start);
        segments.push_back(path.substr(start, slash == Text::npos ? Text::npos : slash - start));
        if (slash == Text::npos)
            break;
        start = slash + 1;
    }
    return segments;
}

const UrlEncoder& urlEncoder()
{
    static const UrlEncoder encoder(UrlEncoder::kUrlMode, kEncodingUtf8);
    return encoder;
}

// Names fold case only for file urls on a file system that ignores case.
bool foldsNames(const String& protocol)
{
    return !fileSystemIsCaseSensitive() && unitsOf(protocol) == kFileProtocol;
}

constexpr ScriptMember kUrlMethods[] = {{"ascend", nullptr, nullptr},
                                        {"descend", "name, [folder=false]", nullptr},
                                        {"makeUnique", "[forceSuffix=false]", nullptr},
                                        {nullptr, nullptr, nullptr}};
constexpr ScriptMember kUrlProperties[] = {
    {"name", nullptr, nullptr}, {"url", nullptr, nullptr}, {nullptr, nullptr, nullptr}};

}  // namespace

Object* newUrl()
{
    return new (std::nothrow) Url;
}

Object* newUrlWithTitle()
{
    return new (std::nothrow) UrlWithTitle;
}

MetaClass& Url::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newUrl, "Url", nullptr);
    static const bool filled = (record.methodTable = kUrlMethods, record.propertyTable = kUrlProperties, true);
    (void)filled;
    return record;
}

const MetaClass& Url::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Url::getMetaClass() const
{
    return metaClass();
}

Url::Url(const String& text, std::int32_t type)
{
    setUrl(text, type);
}

Url::Url(const Url& other) : Object(), IUrl()
{
    copyFrom(other);
}

Url::Url(const IUrl& other)
{
    copyFrom(other);
}

Url& Url::operator=(const Url& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

Url::~Url()
{
    releaseInterface(m_parameters);
}

Url Url::package(const String& packageId, const String& path, std::int32_t type)
{
    Url url;
    url.m_protocol = String("package");
    url.m_host = packageId;
    url.setPath(path, type);
    return url;
}

Url Url::resource(const String& path)
{
    return resource(getHostModuleHandle(), path, kUrlFile);
}

Url Url::resource(std::uint64_t module, const String& path, std::int32_t type)
{
    Url url;
    url.m_protocol = String("resource");
    url.m_host.appendHex(static_cast<std::int64_t>(module), 16);
    url.setPath(path, type);
    return url;
}

Result Url::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidUrl) {
        retain();
        *object = static_cast<IUrl*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

void Url::copyFrom(const IUrl& other)
{
    m_type = other.getType();
    m_protocol = other.getProtocol();
    m_host = other.getHostName();
    m_path = other.getPath();
    m_fileType = other.getFileType();
    // The other's list is only read; a url without one has no parameters.
    auto& source = const_cast<IUrl&>(other);
    String parameters;
    other.getParameters(parameters);
    if (parameters.isEmpty()) {
        if (m_parameters != nullptr)
            m_parameters->removeAll();
        return;
    }
    IUrlParameters* from = source.getParameterList();
    IUrlParameters* to = getParameterList();
    if (from == nullptr || to == nullptr || from == to)
        return;
    to->removeAll();
    for (std::int32_t i = 0; i < from->countEntries(); ++i)
        to->append(from->getKeyAt(i), from->getValueAt(i));
}

Object* Url::clone() const
{
    return new (std::nothrow) Url(static_cast<const IUrl&>(*this));
}

Result Url::clone(IUrl*& copy) const
{
    auto* url = new (std::nothrow) Url(static_cast<const IUrl&>(*this));
    copy = url;
    return url != nullptr ? kResultOk : kResultOutOfMemory;
}

void Url::assign(const IUrl& other)
{
    if (&other != this)
        copyFrom(other);
}

bool Url::equals(const Object& other) const
{
    if (!other.canCast(metaClass()))
        return &other == this;
    return isEqualUrl(static_cast<const Url&>(other), true);
}

bool Url::isEqualUrl(const IUrl& other, bool compareParameters) const
{
    const bool fold = foldsNames(m_protocol);
    if (m_type != other.getType() || unitsOf(m_protocol) != unitsOf(other.getProtocol()))
        return false;
    Text host = unitsOf(m_host);
    Text otherHost = unitsOf(other.getHostName());
    if (unitsOf(m_protocol) == kFileProtocol) {
        if (sameText(host, kLocalhost, fold))
            host.clear();
        if (sameText(otherHost, kLocalhost, fold))
            otherHost.clear();
    }
    if (!sameText(host, otherHost, fold))
        return false;
    Text path = unitsOf(m_path);
    Text otherPath = unitsOf(other.getPath());
    if (!path.empty() && path.front() == u'/')
        path.erase(0, 1);
    if (!otherPath.empty() && otherPath.front() == u'/')
        otherPath.erase(0, 1);
    if (!sameText(path, otherPath, fold))
        return false;
    if (!compareParameters)
        return true;
    auto& self = const_cast<Url&>(*this);
    auto& that = const_cast<IUrl&>(other);
    String mine;
    String theirs;
    getParameters(mine);
    other.getParameters(theirs);
    if (mine.isEmpty() || theirs.isEmpty())
        return mine.isEmpty() && theirs.isEmpty();
    IUrlParameters* first = self.getParameterList();
    IUrlParameters* second = that.getParameterList();
    if (first == nullptr || second == nullptr || first->countEntries() != second->countEntries())
        return false;
    for (std::int32_t i = 0; i < first->countEntries(); ++i) {
        if (unitsOf(first->getKeyAt(i)) != unitsOf(second->getKeyAt(i)) ||
            unitsOf(first->getValueAt(i)) != unitsOf(second->getValueAt(i)))
            return false;
    }
    return true;
}

bool Url::isEmpty() const
{
    return m_protocol.isEmpty() && m_host.isEmpty() && m_path.isEmpty();
}

void Url::applyType(std::int32_t type)
{
    Text path = unitsOf(m_path);
    if (type == kUrlDetect) {
        if (path.size() > 1 && endsWith(path, u'/')) {
            path.pop_back();
            m_path = stringOfUnits(path);
            m_type = kUrlFolder;
        } else {
            m_type = path == u"/" ? kUrlFolder : kUrlFile;
        }
        return;
    }
    if (type != kUrlFile && type != kUrlFolder && type != kUrlKeepType)
        return;
    if (type != kUrlKeepType)
        m_type = type;
    if (path.size() > 1 && endsWith(path, u'/')) {
        path.pop_back();
        m_path = stringOfUnits(path);
    }
}

void Url::setPathText(const Text& path)
{
    m_path = stringOfUnits(path);
    m_fileType.clear();
}

void Url::getUrl(String& text, bool withParameters) const
{
    Text out = unitsOf(m_protocol) + kSchemeSeparator + unitsOf(m_host) + u"/" + unitsOf(m_path);
    if (m_type == kUrlFolder && !endsWith(out, u'/'))
        out += u'/';
    if (withParameters) {
        String parameters;
        getParameters(parameters);
        if (!parameters.isEmpty())
            out += u"?" + unitsOf(parameters);
    }
    text = stringOfUnits(out);
}

void Url::setUrl(const String& value, std::int32_t type)
{
    Text text = unitsOf(value);
    if (text.empty()) {
        m_protocol = String();
        m_host = String();
        m_path = String();
    } else {
        const std::size_t question = text.find(u'?');
        if (question != Text::npos) {
            if (IUrlParameters* list = getParameterList())
                UrlParameters::parse(*list, stringOfUnits(text.substr(question + 1)), urlEncoder());
            text.resize(question);
        } else if (m_parameters != nullptr) {
            // The new text names no parameters: the old ones do not stay.
            m_parameters->removeAll();
        }
        Text rest = text;
        const std::size_t separator = text.find(kSchemeSeparator);
        if (separator != Text::npos) {
            m_protocol = stringOfUnits(text.substr(0, separator));
            rest = text.substr(separator + kSchemeSeparator.size());
        } else {
            m_protocol = String();
        }
        const std::size_t slash = rest.find(u'/');
        if (slash == Text::npos) {
            m_host = stringOfUnits(rest);
            m_path = String();
        } else {
            m_host = stringOfUnits(rest.substr(0, slash));
            m_path = stringOfUnits(rest.substr(slash + 1));
        }
    }
    m_fileType.clear();
    applyType(type);
}

void Url::setPath(const String& path, std::int32_t type)
{
    m_path = String();
    descend(path, type);
}

bool Url::descend(const String& name, std::int32_t type)
{
    Text path = unitsOf(m_path);
    const Text added = unitsOf(name);
    if (!path.empty() && !endsWith(path, u'/') && (added.empty() || added.front() != u'/'))
        path += u'/';
    path += added;
    setPathText(path);
    applyType(type);
    return true;
}

bool Url::ascend()
{
    Text path = unitsOf(m_path);
    const std::size_t slash = path.rfind(u'/');
    if (slash == Text::npos) {
        if (isRootPath() || path.empty())
            return false;
        path.clear();
    } else {
        path.resize(slash);
    }
    setPathText(path);
    m_type = kUrlFolder;
    return true;
}

void Url::getParentPath(String& out) const
{
    const Text path = unitsOf(m_path);
    const std::size_t slash = path.rfind(u'/');
    out = slash == Text::npos ? String() : stringOfUnits(path.substr(0, slash));
}

void Url::getName(String& out, bool withExtension) const
{
    const Text path = unitsOf(m_path);
    const std::size_t slash = path.rfind(u'/');
    Text name = slash == Text::npos ? path : path.substr(slash + 1);
    if (!withExtension) {
        const std::size_t dot = name.rfind(u'.');
        if (dot != Text::npos)
            name.resize(dot);
    }
    out = stringOfUnits(name);
}

void Url::setName(const String& name, std::int32_t type)
{
    Text path = unitsOf(m_path);
    const std::size_t slash = path.rfind(u'/');
    path.resize(slash == Text::npos ? 0 : slash);
    m_path = stringOfUnits(path);
    descend(name, type);
}

bool Url::getExtension(String& out) const
{
    String name;
    getName(name, true);
    const Text text = unitsOf(name);
    const std::size_t dot = text.rfind(u'.');
    out = dot == Text::npos ? String() : stringOfUnits(text.substr(dot + 1));
    out.toLowercase();
    return !out.isEmpty();
}

void Url::setExtension(const String& extension, bool replace)
{
    Text path = unitsOf(m_path);
    const Text added = unitsOf(extension);
    if (replace) {
        const std::size_t dot = path.rfind(u'.');
        if (dot != Text::npos && path.find(u'/', dot) == Text::npos)
            path.resize(dot);
    } else {
        const Text ending = u"." + added;
        if (path.size() >= ending.size() && sameText(path.substr(path.size() - ending.size()), ending, true))
            return;
    }
    if (!added.empty())
        path += u"." + added;
    setPathText(path);
}

const FileType& Url::getFileType() const
{
    if (m_type == kUrlFolder || !m_fileType.isEmpty())
        return m_fileType;
    FileType found;
    IFileTypeLookup* registry = getFileTypeRegistry();
    if (registry != nullptr && registry->findFileTypeByUrl(*this, found)) {
        m_fileType = found;
    } else {
        m_fileType.clear();
        getExtension(m_fileType.extension);
    }
    return m_fileType;
}

void Url::setFileType(const FileType& fileType, bool replace)
{
    setExtension(fileType.extension, replace);
    m_fileType = fileType;
    m_type = kUrlFile;
}

bool Url::isRootPath() const
{
    const Text path = unitsOf(m_path);
    if (path.empty() || path == u"/")
        return true;
    if (path.size() == 2)
        return path[1] == u':';
    return path.size() == 3 && path[1] == u':' && path[2] == u'/';
}

bool Url::isNativePath() const
{
    return unitsOf(m_protocol) == kFileProtocol;
}

bool Url::isRelative() const
{
    const Text path = unitsOf(m_path);
    return path.empty() || path == u"." || path == u".." || startsWith(path, u"./") || startsWith(path, u"../");
}

void Url::getNativePathString(String& out) const
{
    Text native = replaced(unitsOf(m_path), u'/', u'\\');
    if (!m_host.isEmpty() && isNativePath())
        native = u"\\\\" + unitsOf(m_host) + u"\\" + native;
    out = stringOfUnits(native);
}

bool Url::toNativePath(char16_t* buffer, std::int32_t size) const
{
    if (buffer == nullptr || size <= 0)
        return false;
    String native;
    getNativePathString(native);
    const Text text = unitsOf(native);
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::copy_n(text.data(), count, buffer);
    buffer[count] = u'\0';
    return !m_path.isEmpty();
}

bool Url::fromNativePath(const char16_t* value, std::int32_t type)
{
    const Text text = value != nullptr ? Text(value) : Text();
    if (startsWith(text, u"\\\\?\\") || startsWith(text, u"\\\\.\\")) {
        setUrl(stringOfUnits(kFileProtocol + kSchemeSeparator + u"/" + replaced(text.substr(4), u'\\', u'/')), type);
        return true;
    }
    if (startsWith(text, u"\\\\")) {
        setUrl(stringOfUnits(kFileProtocol + u":" + replaced(text, u'\\', u'/')), type);
        return true;
    }
    m_protocol = stringOfUnits(kFileProtocol);
    m_host = String();
    Text path = replaced(text, u'\\', u'/');
    if (!path.empty() && path.front() == u'/')
        path.erase(0, 1);
    setPathText(path);
    applyType(type);
    return true;
}

void Url::setNativePathString(const String& path, std::int32_t type)
{
    const Text text = unitsOf(path);
    fromNativePath(text.c_str(), type);
}

std::string Url::getPosixPathString() const
{
    if (m_path.isEmpty())
        return std::string();
    std::string out = toUtf8(m_path.view());
    if (!isRelative() && !startsWith(unitsOf(m_path), u"/"))
        out.insert(out.begin(), '/');
    return out;
}

bool Url::toPosixPath(char* buffer, std::int32_t size) const
{
    if (buffer == nullptr || size <= 0)
        return false;
    const std::string path = getPosixPathString();
    if (path.size() >= static_cast<std::size_t>(size)) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return !path.empty();
}

bool Url::fromPosixPath(const char* text, std::int32_t type)
{
    m_protocol = stringOfUnits(kFileProtocol);
    m_host = String();
    Text path = text != nullptr ? utf8CStringToWide(text) : Text();
    if (!path.empty() && path.front() == u'/')
        path.erase(0, 1);
    setPathText(path);
    applyType(type);
    return true;
}

bool Url::makeAbsolute(const IUrl& base)
{
    m_protocol = base.getProtocol();
    m_host = base.getHostName();
    const Text remembered = unitsOf(m_path);
    if (remembered.empty()) {
        setPathText(unitsOf(base.getPath()));
        return true;
    }
    const std::int32_t type = m_type;
    setPathText(unitsOf(base.getPath()));
    for (const Text& segment : segmentsOf(remembered)) {
        if (segment == u".")
            continue;
        if (segment == u"..")
            ascend();
        else
            descend(stringOfUnits(segment), type);
    }
    return true;
}

bool Url::makeRelative(const IUrl& base)
{
    if (unitsOf(m_protocol) != unitsOf(base.getProtocol()) || unitsOf(m_host) != unitsOf(base.getHostName()))
        return false;
    const Text basePath = unitsOf(base.getPath());
    Text prefix = basePath;
    if (!prefix.empty() && prefix != u"/")
        prefix += u'/';
    Text path = unitsOf(m_path);
    const bool fold = foldsNames(m_protocol);
    if (prefix.empty() || (path.size() >= prefix.size() && sameText(path.substr(0, prefix.size()), prefix, fold))) {
        path.erase(0, prefix.size());
        if (!path.empty() && path.front() == u'/')
            path.erase(0, 1);
        if (!path.empty())
            path = u"./" + path;
    } else if (path == basePath) {
        path = u".";
    } else {
        return false;
    }
    setPathText(path);
    m_host = String();
    return true;
}

void Url::normalize(std::int32_t flags)
{
    const Text path = unitsOf(m_path);
    if ((flags & kNormalizePath) == 0 || (path.find(u"./") == Text::npos))
        return;
    Url rebuilt;
    rebuilt.m_protocol = m_protocol;
    rebuilt.m_host = m_host;
    const std::vector<Text> segments = segmentsOf(path);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Text& segment = segments[i];
        if (segment == u".")
            continue;
        if (segment == u"..")
            rebuilt.ascend();
        else
            rebuilt.descend(stringOfUnits(segment), i + 1 == segments.size() ? m_type : kUrlFolder);
    }
    rebuilt.m_type = m_type;
    assign(rebuilt);
}

void Url::getParameters(String& text) const
{
    text = m_parameters != nullptr ? urlEncoder().encodeParameters(*m_parameters) : String();
}

IUrlParameters* Url::getParameterList()
{
    if (m_parameters == nullptr)
        m_parameters = UrlParameters::create();
    return m_parameters;
}

void Url::setParameters(const String& text)
{
    if (IUrlParameters* list = getParameterList())
        UrlParameters::parse(*list, text, urlEncoder());
}

void Url::setDecodedUrl(const String& text)
{
    setUrl(text, kUrlFile);
    setPath(urlEncoder().decodePath(m_path), kUrlKeepType);
}

void Url::getRequestPath(String& text) const
{
    Text out(1, u'/');
    out += unitsOf(m_path);
    if (m_type == kUrlFolder && !endsWith(out, u'/'))
        out += u'/';
    String parameters;
    getParameters(parameters);
    if (!parameters.isEmpty())
        out += u"?" + unitsOf(parameters);
    text = stringOfUnits(out);
}

void Url::encodeText(String& out, const String& value)
{
    const Text text = unitsOf(value);
    const std::size_t question = text.find(u'?');
    if (question == Text::npos) {
        out = urlEncoder().encodePath(value);
        return;
    }
    out = stringOfUnits(unitsOf(urlEncoder().encodePath(stringOfUnits(text.substr(0, question)))) +
                        text.substr(question));
}

bool Url::load(Storage& storage)
{
    const Attributes& list = storage.attributes();
    setUrl(list.getString("url"), list.getInt("type"));
    return true;
}

bool Url::save(Storage& storage) const
{
    Attributes& list = storage.attributes();
    String text;
    getUrl(text, true);
    list.setInt("type", m_type);
    list.setString("url", text);
    return true;
}

bool Url::getProperty(Variant& value, const char* name)
{
    String text;
    if (std::strcmp(name, "name") == 0)
        getName(text, true);
    else if (std::strcmp(name, "url") == 0)
        getUrl(text, false);
    else
        return Object::getProperty(value, name);
    value.setString(text);
    value.share();
    return true;
}

bool Url::invokeMethod(Variant& result, Message& message)
{
    if (message.matches("ascend")) {
        result.setInt(ascend() ? 1 : 0);
        return true;
    }
    if (message.matches("descend")) {
        const std::int32_t type = message.argCount() > 1 && message.arg(1).isTrue() ? kUrlFolder : kUrlFile;
        String name;
        message.arg(0).toString(name);
        result.setInt(descend(name, type) ? 1 : 0);
        return true;
    }
    if (message.matches("makeUnique")) {
        if (IFileSystem* fileSystem = getFileSystem())
            FileUtilities::instance().makeUnique(*fileSystem, *this, message.arg(0).isTrue());
        return true;
    }
    return Object::invokeMethod(result, message);
}

MetaClass& UrlWithTitle::metaClassRecord()
{
    static MetaClass record(&Url::metaClass(), &newUrlWithTitle, "UrlWithTitle", nullptr);
    return record;
}

const MetaClass& UrlWithTitle::metaClass()
{
    return metaClassRecord();
}

const MetaClass& UrlWithTitle::getMetaClass() const
{
    return metaClass();
}

Object* UrlWithTitle::clone() const
{
    return new (std::nothrow) UrlWithTitle(*this, m_title);
}

int UrlWithTitle::compare(const Object& other) const
{
    String mine;
    String theirs;
    toString(mine, 0);
    other.toString(theirs, 0);
    const std::int32_t order = mine.compare(theirs, 0);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool UrlWithTitle::load(Storage& storage)
{
    m_title = storage.attributes().getString("title");
    return Url::load(storage);
}

bool UrlWithTitle::save(Storage& storage) const
{
    storage.attributes().setString("title", m_title);
    return Url::save(storage);
}

bool UrlWithTitle::toString(String& text, std::int32_t) const
{
    if (!m_title.isEmpty()) {
        text = m_title;
        return true;
    }
    getNativePathString(text);
    return true;
}

}  // namespace Zyn
