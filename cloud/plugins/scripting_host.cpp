#include "cloud/plugins/scripting_host.h"

#include "cloud/base/atom.h"
#include "cloud/base/attributes.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/boxed.h"
#include "cloud/base/container.h"
#include "cloud/base/cstring.h"
#include "cloud/base/date_time.h"
#include "cloud/base/file_system.h"
#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/object_list.h"
#include "cloud/base/signal_handler.h"
#include "cloud/base/variant.h"
#include "cloud/io/file.h"
#include "cloud/io/material.h"
#include "cloud/io/stream_filter.h"
#include "cloud/io/text_resource.h"
#include "cloud/io/url.h"
#include "cloud/io/xml_tree.h"
#include "cloud/plugins/object_table.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/script_stubs.h"
#include "cloud/plugins/service_manager.h"
#include "cloud/system/file_type_registry.h"
#include "cloud/system/locale_manager.h"
#include "cloud/system/package_handler.h"
#include "cloud/system/system_information.h"
#include "platform/threads.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace Zyn {

namespace {

ScriptingHost* gHost = nullptr;

struct NamedResult {
    const char* name;
    std::uint32_t value;
};

constexpr NamedResult kResults[] = {
    {"kResultOk", 0},
    {"kResultTrue", 0},
    {"kResultFalse", 1},
    {"kResultNotImplemented", 0x80004001u},
    {"kResultNoInterface", 0x80004002u},
    {"kResultInvalidPointer", 0x80004003u},
    {"kResultFailed", 0x80004005u},
    {"kResultUnexpected", 0x8000FFFFu},
    {"kResultClassNotFound", 0x80040154u},
    {"kResultOutOfMemory", 0x8007000Eu},
    {"kResultInvalidArgument", 0x80070057u},
    {"kResultWrongThread", 0x8001010Eu},
};

constexpr const char* kHostProperties[] = {"Interfaces", "Results", "Classes",    "Objects", "Services", "Console",
                                           "Signals",    "Locales", "SystemInfo", "IO",      "FileTypes"};

// A new object in a variant that holds the reference.
void giveObject(Variant& result, Object* object)
{
    if (object == nullptr)
        return;
    result.takeObject(object);
    object->release();
}

template <typename Interface>
Interface* interfaceOf(const Variant& value, const Iid& iid)
{
    if (value.kind() != Variant::kObject || value.objectValue() == nullptr)
        return nullptr;
    Interface* found = nullptr;
    if (value.objectValue()->queryInterface(iid, reinterpret_cast<void**>(&found)) != kResultOk)
        return nullptr;
    return found;
}

CString asciiOf(const String& text)
{
    CString out;
    for (std::int32_t index = 0; index < text.length(); ++index) {
        const char16_t unit = text.chars()[index];
        const char byte[2] = {static_cast<char>(unit < 0x80 ? unit : '?'), 0};
        out.append(byte);
    }
    return out;
}

// The registrations "advise" made, each holding one reference of its
// observer (main thread only, as the signal handler).
using AdvisedPair = std::pair<ISubject*, IObserver*>;

std::vector<AdvisedPair>& advisedPairs()
{
    static std::vector<AdvisedPair> pairs;
    return pairs;
}

// The references scripts took with "retain", one entry each (main thread).
std::vector<IScriptObject*>& scriptRetained()
{
    static std::vector<IScriptObject*> objects;
    return objects;
}

// A subject argument: an object's subject interface, or the atom of that name (retained).
ISubject* subjectOf(const Variant& value)
{
    if (value.kind() == Variant::kString) {
        AtomTable* table = AtomTable::instance();
        const CString name = asciiOf(value.asString());
        IAtom* atom = table != nullptr && name.chars()[0] != 0 ? table->getAtom(name.chars()) : nullptr;
        if (atom == nullptr)
            return nullptr;
        ISubject* subject = nullptr;
        if (atom->queryInterface(kIidSubject, reinterpret_cast<void**>(&subject)) != kResultOk)
            subject = nullptr;
        atom->release();
        return subject;
    }
    return interfaceOf<ISubject>(value, kIidSubject);
}

// The text encoding an argument names, or 0 for none.
TextEncoding encodingOf(const Variant& value)
{
    if (value.kind() != Variant::kString)
        return 0;
    String text = value.asString();
    text.toLowercase();
    const std::u16string_view view = text.view();
    if (view.find(u"utf-8") != std::u16string_view::npos)
        return kEncodingUtf8;
    if (view.find(u"utf-16") != std::u16string_view::npos)
        return kEncodingUtf16Le;
    if (view.find(u"ascii") != std::u16string_view::npos)
        return kEncodingAscii;
    if (view.find(u"iso-8859-1") != std::u16string_view::npos)
        return kEncodingLatin1;
    return 0;
}

}  // namespace

Object* newScriptingHostInterfaceList()
{
    return new (std::nothrow) ScriptingHostInterfaceList;
}

Object* newScriptingHostResultsList()
{
    return new (std::nothrow) ScriptingHostResultsList;
}

Object* newScriptingHostConsole()
{
    return new (std::nothrow) ScriptingHostConsole;
}

Object* newScriptingHostSignals()
{
    return new (std::nothrow) ScriptingHostSignals;
}

Object* newScriptingHostScriptableIO()
{
    return new (std::nothrow) ScriptingHostScriptableIO;
}

Object* newScriptingHost()
{
    ScriptingHost& host = ScriptingHost::instance();
    host.retain();
    return &host;
}

#define SCRIVO_HOST_RECORD(Name, Text, Factory)                                                                        \
    MetaClass& Name::metaClassRecord()                                                                                 \
    {                                                                                                                  \
        static MetaClass record(&Object::metaClass(), Factory, Text, nullptr);                                         \
        return record;                                                                                                 \
    }                                                                                                                  \
    const MetaClass& Name::metaClass()                                                                                 \
    {                                                                                                                  \
        return metaClassRecord();                                                                                      \
    }                                                                                                                  \
    const MetaClass& Name::getMetaClass() const                                                                        \
    {                                                                                                                  \
        return metaClass();                                                                                            \
    }

SCRIVO_HOST_RECORD(ScriptingHostInterfaceList, "ScriptingHost::InterfaceList", &newScriptingHostInterfaceList)
SCRIVO_HOST_RECORD(ScriptingHostResultsList, "ScriptingHost::ResultsList", &newScriptingHostResultsList)
SCRIVO_HOST_RECORD(ScriptingHostConsole, "ScriptingHost::Console", &newScriptingHostConsole)
SCRIVO_HOST_RECORD(ScriptingHostSignals, "ScriptingHost::Signals", &newScriptingHostSignals)
SCRIVO_HOST_RECORD(ScriptingHostScriptableIO, "ScriptingHost::ScriptableIO", &newScriptingHostScriptableIO)
SCRIVO_HOST_RECORD(ScriptingHost, "ScriptingHost", &newScriptingHost)

#undef SCRIVO_HOST_RECORD

// ---- ScriptingHostInterfaceList

bool ScriptingHostInterfaceList::getProperty(Variant& value, const char* name)
{
    if (name == nullptr)
        return false;
    if (std::strcmp(name, "IUnknown") == 0) {
        static Boxed::UID* unknown = [] {
            auto* boxed = new Boxed::UID(uidFromIid(kIidUnknown));
            Kernel::instance().addObjectToRelease(boxed, true);
            return boxed;
        }();
        value.setObject(unknown);
        return true;
    }
    Iid iid{};
    if (!StubRegistry::instance().findByName(name, iid))
        return false;
    giveObject(value, new (std::nothrow) Boxed::UID(uidFromIid(iid)));
    return true;
}

bool ScriptingHostInterfaceList::getPropertyNames(IPropertyNameReceiver& receiver)
{
    receiver.addName("IUnknown");
    for (const std::string& name : StubRegistry::instance().names())
        receiver.addName(name.c_str());
    return true;
}

bool ScriptingHostInterfaceList::invokeMethod(Variant&, Message&)
{
    return false;
}

// ---- ScriptingHostResultsList

bool ScriptingHostResultsList::getProperty(Variant& value, const char* name)
{
    for (const NamedResult& result : kResults) {
        if (name != nullptr && std::strcmp(name, result.name) == 0) {
            value.setInt(static_cast<std::int32_t>(result.value));
            return true;
        }
    }
    return false;
}

bool ScriptingHostResultsList::getPropertyNames(IPropertyNameReceiver& receiver)
{
    for (const NamedResult& result : kResults)
        receiver.addName(result.name);
    return true;
}

bool ScriptingHostResultsList::invokeMethod(Variant&, Message&)
{
    return false;
}

// ---- ScriptingHostConsole

bool ScriptingHostConsole::getProperty(Variant&, const char*)
{
    return false;
}

bool ScriptingHostConsole::getPropertyNames(IPropertyNameReceiver& receiver)
{
    return Object::getPropertyNames(receiver);
}

bool ScriptingHostConsole::invokeMethod(Variant&, Message& message)
{
    if (!message.matches("writeLine"))
        return false;
    String text;
    message.arg(0).toString(text);
    std::string bytes;
    for (std::int32_t index = 0; index < text.length(); ++index) {
        const char16_t unit = text.chars()[index];
        bytes.push_back(static_cast<char>(unit < 0x80 ? unit : '?'));
    }
    std::fprintf(stdout, "%s\n", bytes.c_str());
    std::fflush(stdout);
    return true;
}

// ---- ScriptingHostSignals

bool ScriptingHostSignals::getProperty(Variant&, const char*)
{
    return false;
}

bool ScriptingHostSignals::getPropertyNames(IPropertyNameReceiver& receiver)
{
    return Object::getPropertyNames(receiver);
}

bool ScriptingHostSignals::invokeMethod(Variant&, Message& message)
{
    SignalHandler& handler = SignalHandler::instance();
    if (message.matches("flush")) {
        handler.flush(nullptr);
        return true;
    }
    const bool signal = message.matches("signal");
    const bool advise = message.matches("advise");
    const bool unadvise = message.matches("unadvise");
    if (!signal && !advise && !unadvise)
        return false;
    ISubject* subject = subjectOf(message.arg(0));
    if (subject == nullptr)
        return true;
    if (signal) {
        const CString id = asciiOf(message.arg(1).asString());
        if (id.chars()[0] != 0) {
            auto* sent = new (std::nothrow) Message(id.chars());
            if (sent != nullptr) {
                if (message.argCount() == 3 || message.argCount() == 4)
                    sent->addArgument(message.arg(2));
                if (message.argCount() == 4)
                    sent->addArgument(message.arg(3));
                handler.signal(subject, sent);
                sent->release();
            }
        }
    } else if (IObserver* observer = interfaceOf<IObserver>(message.arg(1), kIidObserver)) {
        // Only a registration made here has an extra reference to drop: the
        // handler answers 0 for an observer it never had.
        std::vector<AdvisedPair>& advised = advisedPairs();
        const AdvisedPair pair(subject, observer);
        if (advise) {
            if (handler.addObserver(subject, observer) == kResultOk) {
                observer->retain();
                advised.push_back(pair);
            }
        } else {
            auto found = std::find(advised.begin(), advised.end(), pair);
            if (found != advised.end() && handler.removeObserver(subject, observer) == kResultOk) {
                advised.erase(found);
                observer->release();
            }
        }
        observer->release();
    }
    subject->release();
    return true;
}

// ---- ScriptingHostScriptableIO

bool ScriptingHostScriptableIO::getProperty(Variant&, const char*)
{
    return false;
}

bool ScriptingHostScriptableIO::getPropertyNames(IPropertyNameReceiver& receiver)
{
    return Object::getPropertyNames(receiver);
}

namespace {

// The string's bytes in the encoding: UTF-16 as native-order units, any other up to its zero.
std::string bytesOf(const String& text, TextEncoding encoding)
{
    if (encoding == kEncodingUtf16Le)
        return text.chars() != nullptr ? std::string(reinterpret_cast<const char*>(text.chars()),
                                                     static_cast<std::size_t>(text.length()) * sizeof(char16_t))
                                       : std::string();
    CString converted;
    converted.appendString(text, encoding);
    return std::string(converted.chars());
}

String textOf(const std::uint8_t* bytes, std::int32_t size, TextEncoding encoding)
{
    String text;
    if (bytes == nullptr || size <= 0)
        return text;
    if (encoding == kEncodingUtf16Le) {
        std::u16string units(static_cast<std::size_t>(size) / 2, u'\0');
        std::memcpy(units.data(), bytes, units.size() * sizeof(char16_t));
        text.append(units.c_str(), static_cast<std::int32_t>(units.size()));
    } else {
        const std::string copy(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
        text.appendCString(encoding, copy.c_str());
    }
    return text;
}

// The package class of a MIME type: the zip file's, the package file's, none
// for a folder ("directory"), else the folder package's.
ClassId packageClassFor(const String& mimeType)
{
    FileTypeRegistry& types = FileTypeRegistry::instance();
    if (!mimeType.isEmpty() && mimeType.compare(types.getFileType(10).mimeType, kCompareIgnoreCase) == 0)
        return kClassIdZipFile;
    if (!mimeType.isEmpty() && mimeType.compare(types.getFileType(11).mimeType, kCompareIgnoreCase) == 0)
        return kClassIdPackageFile;
    if (mimeType.indexOf(String("directory")) >= 0)
        return ClassId{};
    return kClassIdFolderPackage;
}

// An iterator over nothing.
Object* newEmptyIterator()
{
    AutoPtr<ObjectList> none(static_cast<ObjectList*>(newObjectList()));
    return none ? HoldingIterator::create(*none.get()) : nullptr;
}

}  // namespace

bool ScriptingHostScriptableIO::invokeMethod(Variant& result, Message& message)
{
    if (message.matches("File")) {
        IUrl* url = interfaceOf<IUrl>(message.arg(0), kIidUrl);
        giveObject(result, url != nullptr ? new (std::nothrow) File(*url) : new (std::nothrow) File);
        if (url != nullptr)
            url->release();
        return true;
    }
    if (message.matches("XmlTree")) {
        giveObject(result, new (std::nothrow) XmlTree);
        return true;
    }
    if (message.matches("toBase64")) {
        const TextEncoding chosen = encodingOf(message.arg(1));
        const std::string bytes = bytesOf(message.arg(0).asString(), chosen != 0 ? chosen : kEncodingUtf8);
        const Material material(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        const CString coded = material.encodeToText(kClassBase64Coder);
        const String codedText(coded.chars(), kEncodingAscii);
        result.setString(codedText);
        result.share();
        return true;
    }
    if (message.matches("fromBase64")) {
        const TextEncoding chosen = encodingOf(message.arg(1));
        Material material;
        material.decodeBase64(asciiOf(message.arg(0).asString()).chars());
        const String decoded = textOf(material.bytes(), material.size(), chosen != 0 ? chosen : kEncodingUtf8);
        result.setString(decoded);
        result.share();
        return true;
    }
    const bool find = message.matches("findFiles");
    const bool open = message.matches("openTextFile");
    const bool create = message.matches("createTextFile");
    const bool openPackage = message.matches("openPackage");
    const bool createPackage = message.matches("createPackage");
    if (!find && !open && !create && !openPackage && !createPackage)
        return false;
    IUrl* url = interfaceOf<IUrl>(message.arg(0), kIidUrl);
    if (find) {
        IItemIterator* listing =
            url != nullptr ? FileSystem::newObjectArray(*url, message.arg(1).asString(), 3) : nullptr;
        giveObject(result, listing != nullptr ? objectFrom(listing) : newEmptyIterator());
    }
    if (url == nullptr)
        return true;
    const TextEncoding encoding = encodingOf(message.arg(1));
    if (open) {
        IFileSystem* files = getFileSystem();
        IStream* stream = files != nullptr ? files->openStream(*url, kOpenRead | kOpenShareRead, nullptr) : nullptr;
        if (stream != nullptr) {
            giveObject(result, new (std::nothrow) TextFile(stream, encoding, 0));
            stream->release();
        }
    } else if (create) {
        auto* file = new (std::nothrow) TextFile(*url, encoding != 0 ? encoding : kEncodingUtf8);
        if (file != nullptr && !file->isOpen()) {
            file->release();
            file = nullptr;
        }
        giveObject(result, file);
    } else if (openPackage) {
        giveObject(result, PackageHandler::instance().openAnyPackage(*url));
    } else if (createPackage) {
        const String mimeType = message.argCount() > 1 ? message.arg(1).asString() : String();
        giveObject(result, PackageHandler::instance().createPackage(*url, packageClassFor(mimeType)));
    }
    url->release();
    return true;
}

// ---- ScriptingHost

ScriptingHost& ScriptingHost::instance()
{
    if (gHost == nullptr) {
        gHost = new ScriptingHost;
        Kernel::instance().addObjectToRelease(gHost, true);
    }
    return *gHost;
}

ScriptingHost::ScriptingHost()
    : m_interfaces(new ScriptingHostInterfaceList), m_results(new ScriptingHostResultsList),
      m_console(new ScriptingHostConsole), m_signals(new ScriptingHostSignals), m_io(new ScriptingHostScriptableIO)
{}

ScriptingHost::~ScriptingHost()
{
    if (gHost == this)
        gHost = nullptr;
    for (auto& entry : m_objects)
        entry.second->release();
    m_io->release();
    m_signals->release();
    m_console->release();
    m_results->release();
    m_interfaces->release();
}

Result ScriptingHost::queryInterface(const Iid& iid, void** object)
{
    if (iid == kIidScriptingHost) {
        retain();
        *object = static_cast<IScriptingHost*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

bool ScriptingHost::getProperty(Variant& value, const char* name)
{
    if (name == nullptr)
        return false;
    Object* part = nullptr;
    if (std::strcmp(name, "Interfaces") == 0)
        part = m_interfaces;
    else if (std::strcmp(name, "Results") == 0)
        part = m_results;
    else if (std::strcmp(name, "Console") == 0)
        part = m_console;
    else if (std::strcmp(name, "Signals") == 0)
        part = m_signals;
    else if (std::strcmp(name, "IO") == 0)
        part = m_io;
    else if (std::strcmp(name, "Classes") == 0)
        part = &PlugInManager::instance();
    else if (std::strcmp(name, "Locales") == 0)
        part = &LocaleManager::instance();
    else if (std::strcmp(name, "SystemInfo") == 0)
        part = &SystemInformation::instance();
    else if (std::strcmp(name, "Objects") == 0)
        part = &ObjectTable::instance();
    else if (std::strcmp(name, "Services") == 0)
        part = &ServiceManager::instance();
    else if (std::strcmp(name, "FileTypes") == 0)
        part = &FileTypeRegistry::instance();
    if (part != nullptr) {
        value.setObject(part);
        return true;
    }
    if (IScriptObject* object = getObjectByName(name)) {
        value.setObject(object);
        return true;
    }
    if (Object* shared = objectFrom(ObjectTable::instance().getObjectByName(name))) {
        value.setObject(shared);
        return true;
    }
    return false;
}

bool ScriptingHost::getPropertyNames(IPropertyNameReceiver& receiver)
{
    for (const char* name : kHostProperties)
        receiver.addName(name);
    for (const auto& entry : m_objects)
        receiver.addName(entry.first.c_str());
    return true;
}

bool ScriptingHost::invokeMethod(Variant& result, Message& message)
{
    const Variant& first = message.arg(0);
    if (message.matches("retain") || message.matches("release")) {
        // A script drops only references it took: one it does not own would
        // free an object still in use.
        if (first.kind() == Variant::kObject && first.objectValue() != nullptr) {
            IScriptObject* object = first.objectValue();
            std::vector<IScriptObject*>& taken = scriptRetained();
            if (message.matches("retain")) {
                object->retain();
                taken.push_back(object);
            } else if (auto found = std::find(taken.begin(), taken.end(), object); found != taken.end()) {
                taken.erase(found);
                object->release();
            }
        }
        return true;
    }
    if (message.matches("UID")) {
        auto* boxed = new (std::nothrow) Boxed::UID;
        if (boxed != nullptr) {
            const CString text = asciiOf(first.asString());
            UID value;
            char limited[128] = {};
            std::strncpy(limited, text.chars(), sizeof(limited) - 1);
            if (value.fromCString(limited))
                boxed->set(value);
        }
        giveObject(result, boxed);
        return true;
    }
    if (message.matches("Url")) {
        if (IUrl* source = interfaceOf<IUrl>(first, kIidUrl)) {
            giveObject(result, new (std::nothrow) Url(*source));
            source->release();
        } else {
            const std::int32_t type = message.arg(1).isTrue() ? kUrlFolder : kUrlFile;
            giveObject(result, new (std::nothrow) Url(first.asString(), type));
        }
        return true;
    }
    if (message.matches("Attributes")) {
        auto* attributes = new (std::nothrow) Attributes;
        if (attributes != nullptr) {
            if (IUnknownList* list = interfaceOf<IUnknownList>(first, kIidUnknownList)) {
                if (IUnknownIterator* items = list->createIterator()) {
                    while (!items->done()) {
                        IUnknown* key = items->nextUnknown();
                        if (items->done())
                            break;
                        IUnknown* item = items->nextUnknown();
                        String keyText;
                        IBoxedVariant* boxedKey = nullptr;
                        if (key != nullptr &&
                            key->queryInterface(kIidBoxedVariant, reinterpret_cast<void**>(&boxedKey)) == kResultOk &&
                            boxedKey != nullptr) {
                            Variant keyValue;
                            boxedKey->get(keyValue);
                            keyValue.toString(keyText);
                            boxedKey->release();
                        } else if (Object* keyObject = objectFrom(key)) {
                            keyObject->toString(keyText, 0);
                        }
                        const CString name = asciiOf(keyText);
                        if (name.chars()[0] == 0)
                            continue;
                        Variant value;
                        IBoxedVariant* boxed = nullptr;
                        if (item != nullptr &&
                            item->queryInterface(kIidBoxedVariant, reinterpret_cast<void**>(&boxed)) == kResultOk &&
                            boxed != nullptr) {
                            boxed->get(value);
                            boxed->release();
                        } else if (Object* itemObject = objectFrom(item)) {
                            value.takeObject(itemObject);
                        }
                        attributes->setAttribute(name.chars(), value, 0);
                    }
                    items->release();
                }
                list->release();
            }
        }
        giveObject(result, attributes);
        return true;
    }
    if (message.matches("DateTime")) {
        DateTime time;
        if (message.argCount() > 0)
            DateTime::fromString(first.asString(), time);
        giveObject(result, new (std::nothrow) Boxed::DateTime(time));
        return true;
    }
    if (message.matches("getPlatform")) {
        static const String platform("win");
        result.setString(platform);
        return true;
    }
    if (message.matches("sleep")) {
        const std::int64_t ms = first.kind() == Variant::kInt || first.kind() == Variant::kFloat ? first.toInt() : 0;
        if (ms > 0)
            platform::sleepMilliseconds(static_cast<std::uint32_t>(ms));
        return true;
    }
    return false;
}

void ScriptingHost::registerObject(const char* name, IScriptObject* object)
{
    if (name == nullptr || object == nullptr)
        return;
    object->retain();
    m_objects.emplace_back(name, object);
}

void ScriptingHost::unregisterObject(IScriptObject* object)
{
    for (auto entry = m_objects.begin(); entry != m_objects.end(); ++entry) {
        if (entry->second == object) {
            entry->second->release();
            m_objects.erase(entry);
            return;
        }
    }
}

IScriptObject* ScriptingHost::getObjectByName(const char* name)
{
    for (const auto& entry : m_objects) {
        if (name != nullptr && entry.first == name)
            return entry.second;
    }
    return nullptr;
}

}  // namespace Zyn
