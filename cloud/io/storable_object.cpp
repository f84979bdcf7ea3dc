#include "cloud/io/storable_object.h"

#include "cloud/base/file_system.h"
#include "cloud/base/kernel.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/message.h"
#include "cloud/io/builtin_file_types.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/url.h"
#include "cloud/io/xml_parser.h"
#include "cloud/io/xml_writer.h"
#include "platform/safe_file.h"

#include <cstdio>
#include <new>
#include <string>

namespace Zyn {

namespace {

// The built-in file type of XML documents.
constexpr std::int32_t kXmlFileTypeNumber = 2;

// In front of a string value whose text would read back as another number.
constexpr char16_t kStringMark = 0xFFF9;

bool valueText(const Variant& value, String& text)
{
    if (value.kind() == Variant::kObject)
        return false;
    value.toString(text);
    if (value.kind() != Variant::kString)
        return true;
    Variant number;
    number.fromString(text);
    if (number.kind() == Variant::kInt || number.kind() == Variant::kFloat) {
        String numberText;
        number.toString(numberText);
        if (numberText.compare(text) != 0) {
            String marked;
            marked.append(&kStringMark, 1);
            marked.append(text);
            text = marked;
        }
    }
    return true;
}

// Reads the root element's attributes into the list; other elements are skipped.
class RootReader : public XmlContentHandler {
public:
    RootReader(const char* rootName, Attributes& attributes) : m_rootName(rootName), m_attributes(attributes) {}

    Result startElement(const String& name, const IStringDictionary& attributes) override
    {
        if (m_seenRoot)
            return kResultOk;
        m_seenRoot = true;
        if (name.compare(String(m_rootName, kEncodingUtf8)) != 0)
            return kResultFalse;
        for (std::int32_t i = 0; i < attributes.count(); ++i) {
            const String text = attributes.valueAt(i);
            Variant value;
            if (text.length() > 0 && text.chars()[0] == kStringMark) {
                const String unmarked = text.subString(1, text.length() - 1);
                value.setString(unmarked);
                value.share();
            } else {
                value.assignText(text);
            }
            CString key;
            key.appendString(attributes.keyAt(i), kEncodingUtf8);
            m_attributes.setAttribute(key.chars(), value, kAttributeShare);
        }
        return kResultOk;
    }

private:
    const char* m_rootName;
    Attributes& m_attributes;
    bool m_seenRoot = false;
};

// Takes the first element's name and stops the parse.
class RootName : public XmlContentHandler {
public:
    Result startElement(const String& element, const IStringDictionary&) override
    {
        name.appendString(element, kEncodingUtf8);
        return kResultFalse;
    }
    CString name;
};

// The url's native path when it names a local file, else empty.
std::string localPath(const IUrl& url)
{
    if (url.getProtocol().compare(String("file"), kCompareIgnoreCase) != 0)
        return std::string();
    char buffer[4096];
    if (!url.toPosixPath(buffer, static_cast<std::int32_t>(sizeof buffer)))
        return std::string();
    std::string path(buffer);
    return path;
}

}  // namespace

// ---- XmlArchive -----------------------------------------------------------------

bool XmlArchive::saveAttributes(const char* rootName, const Attributes& attributes)
{
    StringDictionary values;
    for (std::int32_t i = 0; i < attributes.countAttributes(); ++i) {
        CString name;
        Variant value;
        String text;
        if (!attributes.getAttributeName(name, i) || !attributes.getAttributeValue(value, i) || !valueText(value, text))
            return false;
        values.append(String(name.chars(), kEncodingUtf8), text);
    }
    auto* writer = new (std::nothrow) XmlWriter;
    if (writer == nullptr)
        return false;
    const bool written = writer->beginDocument(&m_stream, kEncodingUtf8) == kResultOk &&
                         writer->startElement(String(rootName, kEncodingUtf8), &values, true) == kResultOk;
    writer->endDocument();
    writer->release();
    return written;
}

bool XmlArchive::loadAttributes(const char* rootName, Attributes& attributes)
{
    auto* parser = new (std::nothrow) XmlParser(false);
    if (parser == nullptr)
        return false;
    RootReader reader(rootName, attributes);
    parser->setHandler(&reader);
    const bool loaded = parser->parse(&m_stream) == kResultOk;
    parser->release();
    return loaded;
}

// ---- StorableObject -------------------------------------------------------------

MetaClass& StorableObject::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newStorableObject, "StorableObject", nullptr);
    return record;
}

const MetaClass& StorableObject::metaClass()
{
    return metaClassRecord();
}

const MetaClass& StorableObject::getMetaClass() const
{
    return metaClass();
}

Object* StorableObject::clone() const
{
    return new (std::nothrow) StorableObject;
}

Result StorableObject::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidStorable) {
        retain();
        *object = static_cast<IStorable*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

bool StorableObject::getFormat(FileType& format) const
{
    format = makeBuiltInFileType(kXmlFileTypeNumber);
    return true;
}

bool StorableObject::save(IStream* stream) const
{
    return stream != nullptr && saveTo(*stream);
}

bool StorableObject::load(IStream* stream)
{
    return stream != nullptr && loadFrom(*stream);
}

const char* StorableObject::rootName() const
{
    return getMetaClass().getClassName();
}

bool StorableObject::saveTo(IStream& stream) const
{
    Attributes attributes;
    Storage storage(attributes);
    if (!save(storage))
        return false;
    return XmlArchive(stream).saveAttributes(rootName(), attributes);
}

bool StorableObject::loadFrom(IStream& stream)
{
    Attributes attributes;
    if (!XmlArchive(stream).loadAttributes(rootName(), attributes))
        return false;
    Storage storage(attributes);
    return load(storage);
}

bool StorableObject::saveToFile(const IUrl& url) const
{
    const std::string path = localPath(url);
    if (path.empty()) {
        IFileSystem* fileSystem = getFileSystem();
        IStream* stream = fileSystem != nullptr
                              ? fileSystem->openStream(url, kOpenRead | kOpenWrite | kOpenCreate, nullptr)
                              : nullptr;
        if (stream == nullptr)
            return false;
        const bool saved = saveTo(*stream);
        stream->release();
        return saved;
    }
    // The document is made first: a refused save leaves the old file as it was.
    auto* memory = new (std::nothrow) MemoryStream;
    if (memory == nullptr)
        return false;
    bool saved = saveTo(*memory);
    if (saved) {
        platform::SafeFileWriter writer{std::filesystem::path(path)};
        const auto size = static_cast<std::size_t>(memory->getSize());
        saved = writer.open() && std::fwrite(memory->getMemory(), 1, size, writer.file()) == size && writer.commit();
    }
    memory->release();
    return saved;
}

bool StorableObject::loadFromFile(const IUrl& url)
{
    IFileSystem* fileSystem = getFileSystem();
    IStream* stream = fileSystem != nullptr ? fileSystem->openStream(url, kOpenRead | kOpenShareRead, nullptr) : nullptr;
    if (stream == nullptr)
        return false;
    const bool loaded = loadFrom(*stream);
    stream->release();
    return loaded;
}

bool StorableObject::invokeMethod(Variant& result, Message& message)
{
    const bool save = std::string(message.identifier()) == "saveToFile";
    if (!save && std::string(message.identifier()) != "loadFromFile")
        return Object::invokeMethod(result, message);
    bool done = false;
    const Variant& argument = message.arg(0);
    if (message.argCount() > 0 && argument.kind() == Variant::kObject && argument.objectValue() != nullptr) {
        IUrl* url = nullptr;
        if (argument.objectValue()->queryInterface(kIidUrl, reinterpret_cast<void**>(&url)) == kResultOk && url != nullptr) {
            done = save ? saveToFile(*url) : loadFromFile(*url);
            url->release();
        }
    }
    result.setBool(done);
    return true;
}

Object* readStoredObject(IStream& stream, Object* target)
{
    auto* copy = new (std::nothrow) MemoryStream;
    if (copy == nullptr)
        return nullptr;
    char buffer[8192];
    std::int32_t got = 0;
    while ((got = stream.read(buffer, sizeof buffer)) > 0)
        copy->write(buffer, got);
    Object* object = target;
    if (object != nullptr) {
        object->retain();
    } else {
        copy->seek(0, kSeekSet);
        auto* parser = new (std::nothrow) XmlParser(false);
        RootName root;
        if (parser != nullptr) {
            parser->setHandler(&root);
            parser->setQuiet(true);
            parser->parse(copy);
            parser->release();
        }
        if (!root.name.isEmpty())
            object = Kernel::instance().classList().createObject(root.name.chars());
    }
    auto* storable = dynamic_cast<StorableObject*>(object);
    copy->seek(0, kSeekSet);
    if (storable == nullptr || !storable->loadFrom(*copy)) {
        if (object != nullptr)
            object->release();
        object = nullptr;
    }
    copy->release();
    return object;
}

Object* newStorableObject()
{
    return new (std::nothrow) StorableObject;
}

}  // namespace Zyn
