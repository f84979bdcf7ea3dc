/*
 * Stores objects as XML documents and builds them again from such documents. On saving, the object
 * puts its state into an attribute list, and ArchiveWriter turns that list into nested elements.
 * On loading, ArchiveReader rebuilds the list from the parser's callbacks, creating nested objects
 * through the class list, and the object then reads its state from it. StorableObject wraps both
 * directions for streams, files and script messages, with the class name as the root element.
 * readStoredObject also works without knowing the class beforehand, by taking it from the root
 * element.
 */
#include "cloud/io/storable_object.h"

#include "cloud/base/file_system.h"
#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/named_constants.h"
#include "cloud/base/string_dictionary.h"
#include "cloud/io/builtin_file_types.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/url.h"
#include "cloud/io/xml_parser.h"
#include "cloud/io/xml_tree.h"
#include "cloud/io/xml_writer.h"
#include "platform/safe_file.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace Zyn {

namespace {

// The built-in file type of XML documents.
constexpr std::int32_t kXmlFileTypeNumber = 2;

// In front of a string value whose text would read back as another number.
constexpr char16_t kStringMark = 0xFFF9;

// Returns false for an object value, which has no text form and must become a child element. If
// the string "007" parses as the integer 7, its text "7" differs and the string gets the mark; the
// string "7" stays unmarked, since the number it reads as has the same text.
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

// The value an attribute's text reads as: a marked string, else a number or a string.
Variant valueOfText(const String& text)
{
    Variant value;
    // The mark is tested before any parsing as a number, so a marked "007" stays a string. It
    // takes one unit, hence the text from position 1.
    if (text.length() > 0 && text.chars()[0] == kStringMark) {
        const String unmarked = text.subString(1, text.length() - 1);
        value.setString(unmarked);
        value.share();
    } else {
        value.assignText(text);
        if (value.kind() == Variant::kString)
            value.share();
    }
    return value;
}

Variant objectVariant(Object* object)
{
    Variant value;
    value.setObject(scriptObjectOf(object));
    return value;
}

// The reverse of objectVariant. Null stands for a value of another kind, so callers test the
// result before using it.
Object* objectIn(const Variant& value)
{
    return value.kind() == Variant::kObject ? objectFrom(value.objectValue()) : nullptr;
}

// These names are the archive format and are shared by ArchiveWriter and ArchiveReader. A change
// to one of them keeps the reader from recognising documents written before.
const char* const kNamespaceName = "xmlns:x";
const char* const kIdName = "x:id";
const char* const kListElement = "List";
const char* const kDataElement = "Data";
const char* const kDataValue = "value";
const char* const kCharacterData = "CDATA";
const char* const kPlainListClass = "Attributes";

String utf8Text(const char* text)
{
    return String(text, kEncodingUtf8);
}

bool sameText(const CString& name, const char* text)
{
    // A CString can have null chars, which strcmp does not accept, so null is compared as the
    // empty text.
    return std::strcmp(name.chars() != nullptr ? name.chars() : "", text) == 0;
}

// Element, objectValue and queueList call one another, so the recursion follows the nesting of the
// data. A false result from one level ends the levels above it as well.
class ArchiveWriter {
public:
    ArchiveWriter(IXmlWriter& writer, std::uint32_t flags) : m_writer(writer), m_flags(flags) {}

    // Works in two passes, because the XML attributes have to be complete before the start tag is
    // written. A list with a = 1 and an object b gives one element with the attribute a="1" and,
    // inside it, a child element whose x:id is "b".
    bool element(const String& name, const CString& id, const Attributes& list, bool root)
    {
        StringDictionary tags;
        if (root && (m_flags & kXmlArchiveNamespace) != 0)
            tags.append(utf8Text(kNamespaceName), utf8Text(Names::archiveNamespaceUri.literal()));
        if (!id.isEmpty())
            tags.append(utf8Text(kIdName), utf8Text(id.chars()));
        std::int32_t objects = 0;
        for (std::int32_t i = 0; i < list.countAttributes(); ++i) {
            CString attributeName;
            Variant value;
            if (!list.getAttributeName(attributeName, i) || !list.getAttributeValue(value, i))
                return false;
            String text;
            if (!valueText(value, text)) {
                // Object values are counted here and written in the second pass. The count
                // includes those for which objectValue writes nothing, such as an empty queue, so
                // the element can end up with a start and an end but no content.
                ++objects;
                continue;
            }
            tags.append(utf8Text(attributeName.chars()), text);
        }
        // With no objects the last argument is true and the element is finished by this call, so
        // endElement must not follow.
        if (m_writer.startElement(name, &tags, objects == 0) != kResultOk)
            return false;
        if (objects == 0)
            return true;
        for (std::int32_t i = 0; i < list.countAttributes(); ++i) {
            CString attributeName;
            Variant value;
            list.getAttributeName(attributeName, i);
            list.getAttributeValue(value, i);
            if (value.kind() == Variant::kObject && !objectValue(attributeName, value))
                return false;
        }
        return m_writer.endElement(name) == kResultOk;
    }

private:
    bool objectValue(const CString& name, const Variant& value)
    {
        // The order of the tests decides the form: a queue becomes a list, then the name "CDATA"
        // selects character data, then a nested attribute list is written directly. Whatever
        // remains has to save itself into a temporary list.
        Object* object = objectIn(value);
        if (object == nullptr)
            return false;
        if (auto* queue = dynamic_cast<AttributeQueue*>(object))
            return queueList(name, *queue);
        if (sameText(name, kCharacterData)) {
            IStream* stream = nullptr;
            // Character data that is switched off, or an object that is not a stream, is left out
            // without failing the save.
            if ((m_flags & kXmlArchiveCharacterData) == 0 ||
                object->queryInterface(kIidStream, reinterpret_cast<void**>(&stream)) != kResultOk || stream == nullptr)
                return true;
            // The stream may have been read or written before, so a seekable one is rewound to
            // write its content from the start.
            if (stream->isSeekable())
                stream->seek(0, kSeekSet);
            const TextEncoding encoding = (m_flags & kXmlArchiveUtf8Text) != 0 ? kEncodingUtf8 : TextEncoding(0);
            const bool written = m_writer.writeCData(stream, encoding) == kResultOk;
            stream->release();
            return written;
        }
        if (auto* nested = dynamic_cast<Attributes*>(object))
            return element(utf8Text(nested->getMetaClass().getClassName()), name, *nested, false);
        // The element carries the class name of the object, which ArchiveReader later uses to
        // create it again. An object that refuses to save makes the whole archive fail.
        Attributes saved;
        Storage storage(saved);
        if (!object->save(storage))
            return false;
        return element(utf8Text(object->getMetaClass().getClassName()), name, saved, false);
    }

    // Nothing for an empty queue; without a name the items go straight into the element.
    bool queueList(const CString& id, AttributeQueue& queue)
    {
        if (queue.count() == 0)
            return true;
        const String listName = utf8Text(kListElement);
        // A queue with an empty name gets no "List" element. ArchiveReader queues elements without
        // an id under the empty name, so the queue comes back in the same place.
        if (!id.isEmpty()) {
            StringDictionary tags;
            tags.append(utf8Text(kIdName), utf8Text(id.chars()));
            if (m_writer.startElement(listName, &tags, false) != kResultOk)
                return false;
        }
        for (std::int32_t i = 0; i < queue.count(); ++i) {
            Variant value;
            // An Attribute item is unwrapped to its value, while another object in the queue is
            // itself the value.
            if (auto* item = dynamic_cast<Attribute*>(queue.at(i)))
                value = item->getValue();
            else
                value = objectVariant(queue.at(i));
            if (value.kind() == Variant::kObject) {
                // Queue items have no name, so the empty one is passed and their elements carry no
                // x:id.
                if (!objectValue(CString(), value))
                    return false;
                continue;
            }
            String text;
            value.toString(text);
            StringDictionary tags;
            tags.append(utf8Text(kDataValue), text);
            if (m_writer.startElement(utf8Text(kDataElement), &tags, true) != kResultOk)
                return false;
        }
        return id.isEmpty() || m_writer.endElement(listName) == kResultOk;
    }

    IXmlWriter& m_writer;
    std::uint32_t m_flags;
};

// Rebuilds the list from archive elements with a stack of frames; elements
// and text are ignored while the conditions say skip.
class ArchiveReader : public XmlReaderBase {
public:
    // The root name and the list of allowed classes are kept as pointers and the target as a
    // reference, so they have to outlive the reader.
    ArchiveReader(const char* rootName, Attributes& target, std::uint32_t flags,
                  const std::vector<std::string>* allowed)
        : XmlReaderBase(false), m_rootName(rootName), m_target(target), m_flags(flags), m_allowed(allowed)
    {}

    // Processing instructions update the condition state, which the other callbacks consult before
    // they touch the frames.
    Result processingInstruction(const String& target, const String& data) override
    {
        parseConditionalDefinitions(m_state, target, data);
        return kResultOk;
    }

    ~ArchiveReader() override
    {
        // Frames are left over when the parse stops inside an element. Object frames still own
        // their lists then; root and list frames only borrow theirs.
        for (Frame& frame : m_frames) {
            if (frame.kind == Frame::kObject)
                frame.list->release();
        }
    }

    Result startElement(const String& name, const IStringDictionary& attributes) override
    {
        if (m_state.skipContent)
            return kResultOk;
        if (m_frames.empty()) {
            // A document with another root name fills nothing. kResultFalse stops the parse, as it
            // does in RootName.
            if (m_seenRoot || name.compare(utf8Text(m_rootName)) != 0)
                return kResultFalse;
            m_seenRoot = true;
            fill(m_target, attributes);
            m_frames.push_back({Frame::kRoot, &m_target, CString(), CString()});
            return kResultOk;
        }
        if (name.compare(utf8Text(kListElement)) == 0) {
            // A list frame borrows the attribute list of the frame below it and adds only its id.
            // In a "List" with the id "items", two "Data" elements thus become two entries in the
            // enclosing list's queue "items".
            m_frames.push_back({Frame::kList, m_frames.back().list, idOf(attributes), CString()});
            return kResultOk;
        }
        auto* list = static_cast<Attributes*>(newAttributes());
        if (list == nullptr)
            return kResultFailed;
        // The element is treated as a plain list for now. Whether it becomes an object is decided
        // in endElement, when its children have been stored in this list.
        fill(*list, attributes);
        CString element;
        element.appendString(name, kEncodingUtf8);
        m_frames.push_back({Frame::kObject, list, idOf(attributes), element});
        return kResultOk;
    }

    Result characterData(const char16_t* text, std::int32_t length) override
    {
        if (m_state.skipContent || (m_flags & kXmlArchiveCharacterData) == 0 || m_frames.empty() || length <= 0)
            return kResultOk;
        // Text may arrive in several runs. Each run fetches the same stream and writes behind the
        // one before.
        IStream* stream = textStream(*m_frames.back().list);
        if (stream == nullptr)
            return kResultFailed;
        bool written = false;
        if ((m_flags & kXmlArchiveUtf8Text) != 0) {
            String run;
            run.append(text, length);
            CString bytes;
            bytes.appendString(run, kEncodingUtf8);
            written = stream->write(bytes.chars(), bytes.length()) == bytes.length();
        } else {
            // The size is in bytes: without the UTF-8 flag a run of 3 units is stored as 6 bytes
            // of raw char16_t.
            const auto size = static_cast<std::int32_t>(static_cast<std::size_t>(length) * sizeof(char16_t));
            written = stream->write(text, size) == size;
        }
        stream->release();
        return written ? kResultOk : kResultFailed;
    }

    Result endElement(const String&) override
    {
        if (m_state.skipContent || m_frames.empty())
            return kResultOk;
        // The frame is copied before the pop because pop_back destroys the element. For an object
        // frame the local copy now carries the list's reference, and each path below has to
        // release it or hand it on.
        Frame frame = m_frames.back();
        m_frames.pop_back();
        if (frame.kind != Frame::kObject)
            return kResultOk;
        // The first frame pushed is the root, so an object frame normally has a parent.
        Frame* parent = m_frames.empty() ? nullptr : &m_frames.back();
        if (parent == nullptr) {
            frame.list->release();
            return kResultOk;
        }
        // A "Data" element stands for one plain value. It is stored without a name even if the
        // element carries an id, and its helper list is released afterwards.
        if (sameText(frame.element, kDataElement)) {
            Variant value;
            frame.list->getAttribute(value, kDataValue);
            store(*parent, CString(), value, kAttributeShare);
            frame.list->release();
            return kResultOk;
        }
        Object* object = nullptr;
        // For a plain list the collected list is itself the result, so its reference passes to the
        // parent. It needs no creation by name and is not checked against the allowed classes.
        if (sameText(frame.element, kPlainListClass)) {
            object = frame.list;
        } else if (allowed(frame.element)) {
            // Inner elements end first, so nested objects are already in the list when the outer
            // object loads from it. An unknown class or a refused load drops this object while the
            // parse goes on.
            object = Kernel::instance().classList().createObject(frame.element.chars());
            Storage storage(*frame.list);
            if (object != nullptr && !object->load(storage)) {
                object->release();
                object = nullptr;
            }
            frame.list->release();
        } else {
            frame.list->release();
        }
        // In take-over mode the parent list receives the object's reference. When storing fails
        // the reference is still held here and is released.
        if (object != nullptr && !store(*parent, frame.id, objectVariant(object), kAttributeTakeOver))
            object->release();
        return kResultOk;
    }

private:
    // One open element. The root frame uses the caller's list, a list frame that of the frame
    // below, and an object frame a list of its own.
    struct Frame {
        enum Kind { kRoot, kList, kObject };
        Kind kind;
        Attributes* list;  // owned by object frames
        CString id;
        CString element;
    };

    bool allowed(const CString& element) const
    {
        // An empty list of names, unlike a null pointer, allows no class.
        if (m_allowed == nullptr)
            return true;
        for (const std::string& name : *m_allowed) {
            if (sameText(element, name.c_str()))
                return true;
        }
        return false;
    }

    // The list's "CDATA" stream, made with the first text; retained for the caller.
    static IStream* textStream(Attributes& list)
    {
        Variant value;
        // An attribute called "CDATA" that holds no stream gives null, which makes characterData
        // fail.
        if (list.getAttribute(value, kCharacterData)) {
            Object* object = objectIn(value);
            IStream* stream = nullptr;
            if (object != nullptr && object->queryInterface(kIidStream, reinterpret_cast<void**>(&stream)) == kResultOk)
                return stream;
            return nullptr;
        }
        auto* stream = new (std::nothrow) MemoryStreamObject;
        if (stream == nullptr)
            return nullptr;
        if (!list.setAttribute(kCharacterData, objectVariant(stream), kAttributeTakeOver)) {
            stream->release();
            return nullptr;
        }
        // The list took over the reference from new, so the caller needs a second one. In the
        // branch above queryInterface has already supplied it.
        stream->retain();
        return stream;
    }

    static CString idOf(const IStringDictionary& attributes)
    {
        CString id;
        for (std::int32_t i = 0; i < attributes.count(); ++i) {
            if (attributes.keyAt(i).compare(utf8Text(kIdName)) == 0)
                id.appendString(attributes.valueAt(i), kEncodingUtf8);
        }
        return id;
    }

    static void fill(Attributes& list, const IStringDictionary& attributes)
    {
        for (std::int32_t i = 0; i < attributes.count(); ++i) {
            const String key = attributes.keyAt(i);
            // The id says where the parent stores the element and is not part of the element's own
            // values, so idOf reads it separately.
            if (key.compare(utf8Text(kIdName)) == 0)
                continue;
            CString name;
            name.appendString(key, kEncodingUtf8);
            list.setAttribute(name.chars(), valueOfText(attributes.valueAt(i)), kAttributeShare);
        }
    }

    // Into the list's queue inside a "List", else under the name; a value
    // without a name joins the queue of the empty name.
    static bool store(Frame& parent, const CString& id, const Variant& value, std::int32_t mode)
    {
        // The frame kind is tested first: inside a "List" an element's own id is ignored and the
        // id of the "List" names the queue.
        if (parent.kind == Frame::kList)
            return parent.list->queueAttribute(parent.id.chars() != nullptr ? parent.id.chars() : "", value, mode);
        if (!id.isEmpty())
            return parent.list->setAttribute(id.chars(), value, mode);
        return parent.list->queueAttribute("", value, mode);
    }

    const char* m_rootName;
    Attributes& m_target;
    std::uint32_t m_flags;
    const std::vector<std::string>* m_allowed;  // null: every class
    // Stays true after the root has ended, so a second top-level element is refused.
    bool m_seenRoot = false;
    std::vector<Frame> m_frames;
    XmlConditionState m_state;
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
    // The empty result also covers a path that toPosixPath cannot deliver into the buffer.
    // saveToFile then goes through the file system instead.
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
    auto* writer = new (std::nothrow) XmlWriter;
    if (writer == nullptr)
        return false;
    ArchiveWriter archive(*writer, m_flags);
    bool written = writer->beginDocument(&m_stream, kEncodingUtf8) == kResultOk &&
                   archive.element(utf8Text(rootName), CString(), attributes, true);
    // The call stands on the left of the operator, so the document is ended even after an earlier
    // failure, while that failure still decides the result.
    written = writer->endDocument() == kResultOk && written;
    writer->release();
    return written;
}

bool XmlArchive::loadAttributes(const char* rootName, Attributes& attributes)
{
    // Without a restriction the reader gets a null pointer, which admits every class.
    ArchiveReader reader(rootName, attributes, m_flags, m_restricted ? &m_allowed : nullptr);
    reader.parser().setQuiet((m_flags & kXmlArchiveQuietErrors) != 0);
    const bool loaded = reader.parser().parse(&m_stream) == kResultOk;
    // With kXmlArchiveIgnoreErrors the caller gets true even after a failed parse, and the list
    // holds whatever was read up to then.
    return loaded || (m_flags & kXmlArchiveIgnoreErrors) != 0;
}

// The answer says whether a "CDATA" attribute exists, not whether text was read: for an object
// that is no memory stream, or for no content, the result is true and text keeps its old value.
// The bytes are taken as 16-bit units, as characterData stores them without kXmlArchiveUtf8Text.
bool XmlArchive::readCDATAText(const Attributes& attributes, String& text)
{
    Variant value;
    if (!attributes.getAttribute(value, kCharacterData))
        return false;
    Object* object = objectIn(value);
    IMemoryStream* stream = nullptr;
    if (object == nullptr || object->queryInterface(kIidMemoryStream, reinterpret_cast<void**>(&stream)) != kResultOk ||
        stream == nullptr)
        return true;
    // The division drops an incomplete last unit: 7 bytes give 3 units.
    const std::int32_t units = stream->getSize() / static_cast<std::int32_t>(sizeof(char16_t));
    if (units > 0) {
        std::vector<char16_t> chars(static_cast<std::size_t>(units));
        std::memcpy(chars.data(), stream->getMemory(), chars.size() * sizeof(char16_t));
        String read;
        read.append(chars.data(), units);
        text = read;
    }
    stream->release();
    return true;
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
    // getMetaClass is virtual, so a derived class gets its own name here. Saving and loading both
    // use it, so a changed class name no longer matches the root of older documents.
    return getMetaClass().getClassName();
}

bool StorableObject::saveTo(IStream& stream) const
{
    Attributes attributes;
    Storage storage(attributes);
    // An object that refuses to save leaves the stream untouched, since writing starts after this
    // step.
    if (!save(storage))
        return false;
    return XmlArchive(stream).saveAttributes(rootName(), attributes);
}

bool StorableObject::loadFrom(IStream& stream)
{
    // The document is read into a temporary list, so when parsing fails the object keeps its state
    // and load is not called.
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
        // The conditions run in order, so commit is reached only when the file was opened and
        // every byte was written.
        saved = writer.open() && std::fwrite(memory->getMemory(), 1, size, writer.file()) == size && writer.commit();
    }
    memory->release();
    return saved;
}

bool StorableObject::loadFromFile(const IUrl& url)
{
    IFileSystem* fileSystem = getFileSystem();
    IStream* stream =
        fileSystem != nullptr ? fileSystem->openStream(url, kOpenRead | kOpenShareRead, nullptr) : nullptr;
    if (stream == nullptr)
        return false;
    const bool loaded = loadFrom(*stream);
    stream->release();
    return loaded;
}

// Handles "saveToFile" and "loadFromFile" with a url object as the first argument and passes other
// names to the base class. The return value says that the method is known; whether it succeeded is
// in result, which is false for a missing or unsuitable argument.
bool StorableObject::invokeMethod(Variant& result, Message& message)
{
    const bool save = std::string(message.identifier()) == "saveToFile";
    if (!save && std::string(message.identifier()) != "loadFromFile")
        return Object::invokeMethod(result, message);
    bool done = false;
    const Variant& argument = message.arg(0);
    if (message.argCount() > 0 && argument.kind() == Variant::kObject && argument.objectValue() != nullptr) {
        IUrl* url = nullptr;
        if (argument.objectValue()->queryInterface(kIidUrl, reinterpret_cast<void**>(&url)) == kResultOk &&
            url != nullptr) {
            done = save ? saveToFile(*url) : loadFromFile(*url);
            url->release();
        }
    }
    result.setBool(done);
    return true;
}

Object* readStoredObject(IStream& stream, Object* target)
{
    // The content is needed twice, once for the root name and once for loading. The memory copy
    // can be rewound even if the given stream cannot.
    auto* copy = new (std::nothrow) MemoryStream;
    if (copy == nullptr)
        return nullptr;
    char buffer[8192];
    std::int32_t got = 0;
    while ((got = stream.read(buffer, sizeof buffer)) > 0)
        copy->write(buffer, got);
    Object* object = target;
    if (object != nullptr) {
        // A given target is retained so that both ways end with one reference held here. On
        // success the caller receives it and has to release it, also when the result is its own
        // target.
        object->retain();
    } else {
        copy->seek(0, kSeekSet);
        auto* parser = new (std::nothrow) XmlParser(false);
        RootName root;
        if (parser != nullptr) {
            parser->setHandler(&root);
            // This pass stops at the first element and serves only to learn its name, so its
            // messages are switched off.
            parser->setQuiet(true);
            parser->parse(copy);
            parser->release();
        }
        if (!root.name.isEmpty())
            object = Kernel::instance().classList().createObject(root.name.chars());
    }
    auto* storable = dynamic_cast<StorableObject*>(object);
    copy->seek(0, kSeekSet);
    // A class that cannot be created, one that is not a StorableObject and a failed load all end
    // here: the reference is given back and the result is null.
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
