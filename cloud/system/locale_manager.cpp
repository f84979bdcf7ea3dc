#include "cloud/system/locale_manager.h"

#include "cloud/base/atom.h"
#include "cloud/base/attributes.h"
#include "cloud/base/container.h"
#include "cloud/base/file_system.h"
#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/base/stream.h"
#include "cloud/base/system_information.h"
#include "cloud/base/variant.h"
#include "cloud/base/warning_output.h"
#include "cloud/io/builtin_file_types.h"
#include "cloud/io/file_utilities.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/storable_object.h"
#include "cloud/io/url.h"
#include "cloud/system/geographic_regions.h"
#include "cloud/system/registry_key.h"
#include "cloud/system/system_information.h"
#include "cloud/system/virtual_file_system.h"

#include <atomic>
#include <vector>

namespace Zyn {

namespace {

const SignalSource gLocalesChannel("Zyn.Locales");

std::atomic<LocaleManager*> gInstance{nullptr};

void reportAsWarning(const char* text)
{
    reportWarning("%s", text);
}

std::atomic<LocaleManager::WarningSink> gWarningSink{&reportAsWarning};

void warnBadCatalogue(const IUrl& file)
{
    String path;
    file.getUrl(path, false);
    CString text;
    text.append("Skipped a translation catalogue that does not read: ");
    text.appendString(path, kEncodingUtf8);
    text.append("\n");
    gWarningSink.load()(text.chars());
}

constexpr const char* kLanguageKey = "Software\\Korvanta\\Zyn Cross-platform Framework\\Locales";
constexpr const char* kPackLocationKey = "Software\\Korvanta\\Zyn Cross-platform Framework\\LanguagePacks";

CString asciiOf(const String& text)
{
    std::string bytes;
    for (char16_t unit : text.view())
        bytes += unit < 0x80 ? static_cast<char>(unit) : '?';
    return CString(bytes.c_str());
}

// A stream the catalogue reader can seek in: the stream itself, else its
// bytes copied into memory. The caller's reference either way; null when
// copying failed.
IStream* seekable(IStream* stream)
{
    if (stream->isSeekable())
        return stream;
    auto* copy = new MemoryStream;
    const bool copied = FileUtilities::instance().copyStream(*copy, *stream, nullptr, -1);
    stream->release();
    if (!copied) {
        copy->release();
        return nullptr;
    }
    copy->seek(0, 0);
    return copy;
}

}  // namespace

// TranslationTable

Object* newLocaleTranslationTable()
{
    return new LocaleManager::TranslationTable;
}

LocaleManager::TranslationTable::TranslationTable() : m_table(new Zyn::TranslationTable) {}

LocaleManager::TranslationTable::~TranslationTable()
{
    m_table->release();
}

MetaClass& LocaleManager::TranslationTable::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newLocaleTranslationTable, "LocaleManager::TranslationTable",
                            nullptr);
    return record;
}

const MetaClass& LocaleManager::TranslationTable::metaClass()
{
    return metaClassRecord();
}

const MetaClass& LocaleManager::TranslationTable::getMetaClass() const
{
    return metaClass();
}

bool LocaleManager::TranslationTable::invokeMethod(Variant& result, Message& message)
{
    if (!message.matches("getString") || message.argCount() < 1)
        return Object::invokeMethod(result, message);
    const bool scoped = message.argCount() >= 2;
    const CString scope = scoped ? asciiOf(message.arg(0).asString()) : CString();
    const CString key = asciiOf(message.arg(scoped ? 1 : 0).asString());
    String text;
    m_table->getTranslation(text, scope.chars(), key.chars());
    result.assignText(text);
    return true;
}

// LocaleManager

Object* newLocaleManager()
{
    return new LocaleManager;
}

LocaleManager& LocaleManager::instance()
{
    LocaleManager* current = gInstance.load();
    if (current != nullptr)
        return *current;
    auto* made = new StoredLocaleManager;
    gInstance.store(made);
    Kernel::instance().addObjectToRelease(made, true);
    return *made;
}

LocaleManager::LocaleManager()
{
    m_tables.setOwnsObjects(true);
    m_packs.setOwnsObjects(true);
}

Result LocaleManager::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid != kIidLocaleManager)
        return Object::queryInterface(iid, object);
    retain();
    *object = static_cast<ILocaleManager*>(this);
    return kResultOk;
}

LocaleManager::~LocaleManager()
{
    LocaleManager* self = this;
    gInstance.compare_exchange_strong(self, nullptr);
    if (getLocaleManager() == this)
        setLocaleManager(nullptr);
    if (m_active != nullptr)
        m_active->close();
}

MetaClass& LocaleManager::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newLocaleManager, "LocaleManager", nullptr);
    return record;
}

const MetaClass& LocaleManager::metaClass()
{
    return metaClassRecord();
}

const MetaClass& LocaleManager::getMetaClass() const
{
    return metaClass();
}

bool LocaleManager::invokeMethod(Variant& result, Message& message)
{
    if (!message.matches("getStrings"))
        return Object::invokeMethod(result, message);
    result.takeObject(static_cast<IScriptObject*>(&firstTable()));
    return true;
}

void LocaleManager::initialize()
{
    if (!m_language.isEmpty())
        return;
    String location;
    if (loadLanguagePackLocation(location)) {
        Url stored;
        stored.setUrl(location, kUrlDetect);
        if (activatePack(stored))
            return;
    }
    CString language;
    if (!loadLanguage(language) || language.isEmpty())
        language = getSystemLanguage();

    StringDictionary directory;
    if (IStream* stream = VirtualFileSystem::instance().openStream(Url(String("resource:///languagepacks.xml")),
                                                                   kOpenRead, nullptr)) {
        XmlArchive archive(*stream, kXmlArchiveQuietErrors);
        Attributes stored;
        if (archive.loadAttributes("StringDictionary", stored)) {
            Storage storage(stored);
            directory.load(storage);
        }
        stream->release();
    }
    const String file = directory.lookup(String(language.chars()));
    Url pack;
    if (!file.isEmpty() && getLanguagePacksFolder(pack) && pack.descend(file, kUrlFile) && activatePack(pack)) {
        String text;
        pack.getUrl(text, false);
        storeLanguagePackLocation(text);
        storeLanguage(CString());
        return;
    }
    m_language = "en";
}

bool LocaleManager::activatePack(const IUrl& url)
{
    auto* pack = new LanguagePack(url);
    if (!pack->open(0)) {
        pack->release();
        return false;
    }
    m_packs.add(pack);
    m_active = pack;
    m_language = pack->getLanguage();
    return true;
}

std::int32_t LocaleManager::scanLanguagePacks(const IUrl& folder, const IUrlFilter* filter)
{
    const std::int32_t added = LanguagePackList::collect(m_packs, folder, filter);
    if (added > 0) {
        std::vector<Object*> packs;
        for (std::int32_t i = 0; i < m_packs.count(); ++i)
            packs.push_back(m_packs.at(i));
        m_packs.setOwnsObjects(false);
        m_packs.removeAll();
        m_packs.setOwnsObjects(true);
        for (Object* pack : packs)
            m_packs.addSorted(pack);
    }
    return added;
}

namespace {

// A walk over the array that holds it; the array is released here.
IUnknownIterator* iterateHeld(ObjectArray* array)
{
    HoldingIterator* iterator = HoldingIterator::create(*array);
    array->release();
    return iterator;
}

}  // namespace

IUnknownIterator* LocaleManager::newLanguagePackIterator()
{
    // A snapshot: a later scan re-sorts the list under a walk in progress.
    auto* packs = new ObjectArray;
    packs->setOwnsObjects(true);
    for (std::int32_t i = 0; i < m_packs.count(); ++i) {
        Object* pack = m_packs.at(i);
        pack->retain();
        packs->add(pack);
    }
    return iterateHeld(packs);
}

IUnknownIterator* LocaleManager::newGeographicRegionIterator()
{
    auto* regions = new ObjectArray;
    regions->setOwnsObjects(true);
    collectGeographicRegions(*regions);
    return iterateHeld(regions);
}

ILanguagePack* LocaleManager::getActiveLanguagePack()
{
    return m_active;
}

void LocaleManager::selectLanguagePack(ILanguagePack* pack)
{
    String location;
    auto* chosen = dynamic_cast<LanguagePack*>(pack);
    if (chosen != nullptr) {
        chosen->getUrl().getUrl(location, false);
        if (chosen->getUrl().getType() == kUrlFolder && !location.endsWith(String("/"), true))
            location.appendCString(kEncodingAscii, "/");
    }
    storeLanguagePackLocation(location);
    storeLanguage(CString());
    Variant code;
    code.assignText(chosen != nullptr ? String(chosen->getLanguage().chars()) : String("en"));
    Variant packArgument;
    if (chosen != nullptr)
        packArgument.setObject(chosen);
    Subject::announce(gLocalesChannel, new Message("ApplicationLanguageChanged", code, packArgument));
}

String LocaleManager::translate(const char* context, const char* key)
{
    String text;
    if (m_tables.isEmpty()) {
        text.appendCString(kEncodingAscii, key != nullptr ? key : "");
        return text;
    }
    firstTable().table().getTranslation(text, context != nullptr ? context : "", key != nullptr ? key : "");
    return text;
}

ILocaleInfo* LocaleManager::getCurrentLocaleInfo()
{
    if (m_active != nullptr)
        return static_cast<ILocaleInfo*>(&m_active->localeInfo());
    ILocaleInfo* info = getLocaleInfo(m_language.chars());
    return info != nullptr ? info : static_cast<ILocaleInfo*>(&m_default);
}

void LocaleManager::setLanguage(const char* language)
{
    const CString code(language != nullptr ? language : "");
    storeLanguage(code);
    storeLanguagePackLocation(String());
    Variant text;
    text.assignText(String(code.chars()));
    Subject::announce(gLocalesChannel, new Message("ApplicationLanguageChanged", text));
}

ILocaleInfo* LocaleManager::getLocaleInfo(const char* language)
{
    if (language == nullptr)
        return nullptr;
    for (std::int32_t i = 0; i < m_packs.count(); ++i) {
        auto* pack = static_cast<LanguagePack*>(m_packs.at(i));
        if (std::string_view(pack->getLanguage().chars()) == language)
            return &pack->localeInfo();
    }
    if (LocaleInfo* info = m_localeInfos.find(language))
        return info;
    if (std::string_view(language) == "en")
        return &m_default;
    return nullptr;
}

LocaleManager::TranslationTable& LocaleManager::firstTable()
{
    if (m_tables.isEmpty())
        m_tables.add(new TranslationTable);
    return *static_cast<TranslationTable*>(m_tables.at(0));
}

ITranslationTable* LocaleManager::getTable()
{
    return m_tables.isEmpty() ? nullptr : &firstTable().table();
}

Result LocaleManager::loadTable(ITranslationTable*& table, const IUrl& url, const char* tableName,
                                Attributes* variables)
{
    Url packed;
    if (m_active != nullptr && m_active->getTableUrl(packed, String(tableName != nullptr ? tableName : "")) &&
        loadFrom(table, packed, variables, false) == kResultOk)
        return kResultOk;
    return loadFrom(table, url, variables, true);
}

Result LocaleManager::loadStrings(ITranslationTable*& table, const IUrl& baseFolder, const char* tableName,
                                  Attributes* variables)
{
    Url package(baseFolder);
    package.descend(String("translations.package"), kUrlFile);
    const Result packaged = loadTable(table, package, tableName, variables);
    if (packaged == kResultOk)
        return packaged;
    Url folder(baseFolder);
    folder.descend(String("translations"), kUrlFolder);
    return loadTable(table, folder, tableName, variables);
}

Result LocaleManager::loadFrom(ITranslationTable*& table, const IUrl& url, Attributes* variables, bool languageFolder)
{
    TranslationTable& first = firstTable();
    table = &first.table();
    if (variables != nullptr) {
        for (std::int32_t i = 0; i < variables->countAttributes(); ++i) {
            CString name;
            Variant value;
            variables->getAttributeName(name, i);
            variables->getAttributeValue(value, i);
            first.table().setVariable(name.chars(), value.kind() == Variant::kString ? value.asString() : String());
        }
    }
    IFileSystem* fileSystem = &VirtualFileSystem::instance();
    // Only folders open here; a package file is read by the package handler.
    if (url.getType() != kUrlFolder || !fileSystem->fileExists(url))
        return m_language.isEmpty() || std::string_view(m_language.chars()) == "en" ? kResultOk : kResultFalse;
    Url folder(url);
    if (languageFolder)
        folder.descend(String(m_language.chars()), kUrlFolder);
    IUnknownIterator* entries = fileSystem->newIterator(folder, kIterateFiles);
    if (entries == nullptr)
        return kResultOk;
    std::vector<Url> files;
    while (IUnknown* item = entries->nextUnknown()) {
        IUrl* entry = nullptr;
        if (item->queryInterface(kIidUrl, reinterpret_cast<void**>(&entry)) != kResultOk || entry == nullptr)
            continue;
        if (entry->getType() != kUrlFolder)
            files.emplace_back(*entry);
        entry->release();
    }
    entries->release();
    for (const Url& file : files) {
        IStream* stream = fileSystem->openStream(file, kOpenRead | kOpenShareRead, nullptr);
        if (stream == nullptr)
            continue;
        stream = seekable(stream);
        if (stream == nullptr)
            continue;
        if (first.table().load(stream, nullptr) != kResultOk)
            warnBadCatalogue(file);
        stream->release();
    }
    return kResultOk;
}

void LocaleManager::setWarningSink(WarningSink sink)
{
    gWarningSink.store(sink != nullptr ? sink : &reportAsWarning);
}

const FileType* LocaleManager::getLanguagePackFileType() const
{
    return languagePackFileType();
}

bool LocaleManager::getLanguagePacksFolder(IUrl& url) const
{
    if (!getSystemInformation()->getLocation(url, Location::appSupport))
        return false;
    return url.descend(String("Languages"), kUrlFolder);
}

bool LocaleManager::loadLanguage(CString&)
{
    return false;
}

void LocaleManager::storeLanguage(const CString&) {}

void LocaleManager::storeLanguagePackLocation(const String&) {}

bool LocaleManager::loadLanguagePackLocation(String&)
{
    return false;
}

// StoredLocaleManager

CString StoredLocaleManager::getSystemLanguage()
{
    return Zyn::getSystemLanguage();
}

CString StoredLocaleManager::getInputLanguage()
{
    return Zyn::getInputLanguage();
}

void StoredLocaleManager::collectGeographicRegions(ObjectArray& regions)
{
    Zyn::collectGeographicRegions(regions);
}

void StoredLocaleManager::getSystemRegion(String& region)
{
    Zyn::getSystemRegion(region);
}

char16_t StoredLocaleManager::mapKeyCharacter(char16_t c, bool shifted)
{
    return Zyn::mapKeyCharacter(c, shifted);
}

bool StoredLocaleManager::loadLanguage(CString& language)
{
    String text;
    if (!RegistryKey(kRegistryCurrentUser, String(kLanguageKey)).readString(text, String(), makeExecutableValueName()))
        return false;
    language = asciiOf(text);
    return !language.isEmpty();
}

void StoredLocaleManager::storeLanguage(const CString& language)
{
    RegistryKey(kRegistryCurrentUser, String(kLanguageKey))
        .writeString(String(language.chars()), String(), makeExecutableValueName());
}

void StoredLocaleManager::storeLanguagePackLocation(const String& location)
{
    RegistryKey(kRegistryCurrentUser, String(kPackLocationKey))
        .writeString(location, String(), makeExecutableValueName());
}

bool StoredLocaleManager::loadLanguagePackLocation(String& location)
{
    return RegistryKey(kRegistryCurrentUser, String(kPackLocationKey))
               .readString(location, String(), makeExecutableValueName()) &&
           !location.isEmpty();
}

}  // namespace Zyn
