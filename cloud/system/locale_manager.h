#pragma once
// Zyn::LocaleManager: the user-interface language of the run, chosen once
// at start, the locale descriptions, and the one translation table every
// loaded catalogue goes into. A change of language is stored for the next
// start only. Built and initialised on the starting thread; the loading
// operations change shared lists without a lock, so callers serialise them.

#include "cloud/base/container.h"
#include "cloud/base/cstring.h"
#include "cloud/base/object.h"
#include "cloud/base/object_list.h"
#include "cloud/base/translated_string.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/translation_table.h"
#include "cloud/system/language_pack.h"
#include "cloud/system/locale_info.h"

namespace Zyn {

class Attributes;
class FileType;
class IUrl;

class LocaleManager : public Object, public ILocaleManager {
public:
    // Holds one string table; the manager's table has an empty name.
    class TranslationTable final : public Object {
    public:
        TranslationTable();
        ~TranslationTable() override;
        const MetaClass& getMetaClass() const override;
        static const MetaClass& metaClass();
        static MetaClass& metaClassRecord();
        // "getString" (key) or (scope, key): the translation, else the key.
        bool invokeMethod(Variant& result, Message& message) override;

        const CString& name() const { return m_name; }
        Zyn::TranslationTable& table() { return *m_table; }

    private:
        CString m_name;
        Zyn::TranslationTable* m_table;
    };

    // The process-wide manager, made on the first call (the starting thread)
    // and released with the kernel's objects.
    static LocaleManager& instance();

    LocaleManager();
    ~LocaleManager() override;
    // Answers the locale manager interface, then Object's.
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    // "getStrings" (name): the manager's table object.
    bool invokeMethod(Variant& result, Message& message) override;

    // Once: later calls keep the run's choice. The stored pack, else the pack the directory
    // ("resource:///languagepacks.xml") names for the stored or the
    // system's language, is opened and gives the run's language; else "en".
    void initialize();

    // ILocaleManager
    String translate(const char* context, const char* key) override;
    CString getLanguage() override { return m_language; }
    // The active pack's description, else that of the language, else the built-in one.
    ILocaleInfo* getCurrentLocaleInfo() override;

    // Stored for the next start (the stored pack location is cleared); this
    // run's language stays.
    void setLanguage(const char* language) override;
    // The first description of the code (borrowed): those of the packs, then
    // those of the list, then the built-in one for "en"; null for any other.
    ILocaleInfo* getLocaleInfo(const char* language) override;
    LocaleInfoList& localeInfos() { return m_localeInfos; }

    // Adds the folder's packs not yet known whose entry names the filter
    // (or none) accepts, sorted by title; the number added.
    std::int32_t scanLanguagePacks(const IUrl& folder, const IUrlFilter* filter) override;
    ObjectList& languagePacks() { return m_packs; }
    // Walks the packs in their order; it holds the manager.
    IUnknownIterator* newLanguagePackIterator() override;
    ILanguagePack* getActiveLanguagePack() override;
    // Stored for the next start (a folder's location ends in "/"); none: English.
    void selectLanguagePack(ILanguagePack* pack) override;

    // The active pack's folder for the table first, without a language
    // folder; else the url's language folder.
    // 0, or 1 when nothing opens at the url and the language is not "en".
    // The variables (attribute names and their texts) are set first.
    Result loadTable(ITranslationTable*& table, const IUrl& url, const char* tableName, Attributes* variables) override;
    // "translations.package" of the base folder, else its folder "translations".
    Result loadStrings(ITranslationTable*& table, const IUrl& baseFolder, const char* tableName,
                       Attributes* variables) override;
    // Every file of the url's language folder.
    Result loadLanguageFolder(ITranslationTable*& table, const IUrl& url)
    {
        return loadFrom(table, url, nullptr, true);
    }
    // Null until something was loaded.
    ITranslationTable* getTable() override;
    // The tables live as long as the manager: nothing happens.
    Result releaseTable(ITranslationTable*) override { return kResultOk; }

    // Where "Skipped a translation catalogue that does not read: <url>\n"
    // goes; none: the framework's warning output. Any thread.
    using WarningSink = void (*)(const char* text);
    static void setWarningSink(WarningSink sink);

    // The "Language Pack" type ("langpack"), or null when it could not be made.
    const FileType* getLanguagePackFileType() const override;

    // The application's support folder with "Languages" appended.
    bool getLanguagePacksFolder(IUrl& url) const override;
    CString getSystemLanguage() override { return CString("en"); }
    CString getInputLanguage() override { return CString("en-US"); }
    // A new owning array that collectGeographicRegions filled, walked by an
    // iterator that holds it.
    IUnknownIterator* newGeographicRegionIterator() override;
    void getSystemRegion(String& region) override { region.clear(); }
    char16_t mapKeyCharacter(char16_t c, bool) override { return c; }

protected:
    // The stored choices; the plain class stores nothing.
    virtual bool loadLanguage(CString& language);
    virtual void storeLanguage(const CString& language);
    virtual void storeLanguagePackLocation(const String& location);
    virtual bool loadLanguagePackLocation(String& location);
    // The system's regions; the plain class adds none.
    virtual void collectGeographicRegions(ObjectArray&) {}

private:
    // Loads every file of the url's folder (its language folder when asked).
    Result loadFrom(ITranslationTable*& table, const IUrl& url, Attributes* variables, bool languageFolder);
    TranslationTable& firstTable();
    bool activatePack(const IUrl& url);

    CString m_language;
    ObjectList m_tables;
    LocaleInfoList m_localeInfos;
    LocaleInfoBase m_default;
    ObjectList m_packs;
    LanguagePack* m_active = nullptr;
};

Object* newLocaleManager();

// Keeps the language and the pack location per application in the
// library's user registry hive.
class StoredLocaleManager final : public LocaleManager {
public:
    CString getSystemLanguage() override;
    CString getInputLanguage() override;
    void getSystemRegion(String& region) override;
    char16_t mapKeyCharacter(char16_t c, bool shifted) override;

protected:
    bool loadLanguage(CString& language) override;
    void storeLanguage(const CString& language) override;
    void storeLanguagePackLocation(const String& location) override;
    bool loadLanguagePackLocation(String& location) override;
    void collectGeographicRegions(ObjectArray& regions) override;
};

}  // namespace Zyn
