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

// What a translated text needs of the locale manager.
class ILocaleManager {
public:
    // The key's translation in the current language, variables resolved.
    virtual String translate(const char* context, const char* key) = 0;
    // The current language code ("en", "de"); empty when not yet decided.
    virtual CString getLanguage() { return CString(); }
    // The current locale description (borrowed; it answers the locale
    // information interface), or null for the built-in English one.
    virtual IUnknown* getCurrentLocaleInfo() { return nullptr; }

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
