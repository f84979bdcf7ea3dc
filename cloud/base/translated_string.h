#pragma once
// Zyn::TranslatedString: a user text of the library, a context and an
// English key, translated once on first use through the process-wide locale
// manager (the key itself when none is installed) and kept so afterwards.
// get: any thread; two first callers at once both receive the one kept text.

#include "cloud/base/cstring.h"
#include "cloud/base/unknown.h"
#include "cloud/base/zyn_string.h"

#include <atomic>

namespace Zyn {

class Attributes;
class FileType;
class ILanguagePack;
class ILocaleInfo;
class ITranslationTable;
class IUnknownIterator;
class IUrl;
class IUrlFilter;

inline constexpr Iid kIidLocaleManager = iidFromText("{81C824AF-FFC1-4149-ABBA-52CD5DE2DBB5}");

// The locale manager's operations, in slot order; the last one is what a
// translated text needs. Each answers nothing (false, null, 0, empty) unless
// overridden, so a stand-in implements only what it is asked.
class ILocaleManager : public IUnknown {
public:
    // Stored for the next start; this run's language stays.
    virtual void setLanguage(const char*) {}
    // The current language code ("en", "de"); empty when not yet decided.
    virtual CString getLanguage() { return CString(); }
    // The current locale description (borrowed), or null for the built-in English one.
    virtual ILocaleInfo* getCurrentLocaleInfo() { return nullptr; }
    // The description of the code (borrowed), or null.
    virtual ILocaleInfo* getLocaleInfo(const char*) { return nullptr; }
    virtual Result loadTable(ITranslationTable*&, const IUrl&, const char*, Attributes*) { return kResultFalse; }
    virtual Result loadStrings(ITranslationTable*&, const IUrl&, const char*, Attributes*) { return kResultFalse; }
    // Null until something was loaded.
    virtual ITranslationTable* getTable() { return nullptr; }
    virtual Result releaseTable(ITranslationTable*) { return kResultOk; }
    // The packs of the folder not yet known whose names the filter (or none)
    // accepts; the number added.
    virtual std::int32_t scanLanguagePacks(const IUrl&, const IUrlFilter*) { return 0; }
    // A new iterator over the known packs (the caller releases it), or null.
    virtual IUnknownIterator* newLanguagePackIterator() { return nullptr; }
    virtual ILanguagePack* getActiveLanguagePack() { return nullptr; }
    // Stored for the next start; none: English.
    virtual void selectLanguagePack(ILanguagePack*) {}
    virtual const FileType* getLanguagePackFileType() const { return nullptr; }
    virtual bool getLanguagePacksFolder(IUrl&) const { return false; }
    virtual CString getSystemLanguage() { return CString("en"); }
    virtual CString getInputLanguage() { return CString("en-US"); }
    // A new iterator over the system's regions (the caller releases it), or null.
    virtual IUnknownIterator* newGeographicRegionIterator() { return nullptr; }
    virtual void getSystemRegion(String& region) { region.clear(); }
    virtual char16_t mapKeyCharacter(char16_t c, bool) { return c; }
    // The key's translation in the current language, variables resolved.
    virtual String translate(const char* context, const char* key) = 0;

protected:
    ~ILocaleManager() = default;
};

// The installed locale manager (borrowed), or null. Any thread.
ILocaleManager* getLocaleManager();
void setLocaleManager(ILocaleManager* manager);

class TranslatedString {
public:
    constexpr TranslatedString(const char* context_, const char* key_) : context(context_), key(key_) {}
    TranslatedString(const TranslatedString&) = delete;
    TranslatedString& operator=(const TranslatedString&) = delete;

    // Filled on the first call, the same text on every later one.
    String get() const;
    // Forgets the translation (the library's load and unload: the record
    // itself is trivially destructible); loading thread only.
    void reset();

    const char* const context;
    const char* const key;

private:
    // A text object with one reference of the record's, null until filled.
    mutable std::atomic<IString*> m_translation{nullptr};
};

}  // namespace Zyn
