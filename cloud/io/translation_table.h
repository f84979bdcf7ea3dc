#pragma once
// Zyn::TranslationTable: translated texts under an 8-bit key and an optional
// context, filled from GNU gettext MO catalogues, with "$name" variables
// resolved in translations and in keys answered untranslated. No lock: the
// locale manager fills a table and reads it afterwards.

#include "cloud/base/cstring.h"
#include "cloud/base/unknown.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/string_key_table.h"

#include <cstdint>
#include <vector>

namespace Zyn {

class IStream;

inline constexpr Iid kIidTranslationTable = iidFromText("{69264E12-EDE9-461F-BDBA-EA0FC8696423}");
inline constexpr Iid kIidTranslationListener = iidFromText("{E3908BEE-7B2A-4E06-9F11-F6FAD5205200}");

// Receives each entry a catalogue added, after it was added.
class ITranslationListener : public IUnknown {
public:
    virtual void onTranslation(const CString& context, const CString& key, const String& translation) = 0;

protected:
    ~ITranslationListener() = default;
};

class ITranslationTable : public IUnknown {
public:
    // The first definition of a name stays in force.
    virtual Result setVariable(const char* name, const String& value) = 0;
    // Replaces the translation of the key's item with the same context, else
    // appends one; variables are expanded first.
    virtual Result addTranslation(const char* key, const CString& context, const String& translation) = 0;
    // kResultInvalidArgument for a stream that cannot seek, kResultFailed for
    // a refused catalogue (the table then keeps exactly what it had), else kResultOk.
    virtual Result load(IStream* stream, ITranslationListener* listener) = 0;
    // kResultFalse and the key itself (variables expanded) when it has no entry.
    virtual Result getTranslation(String& out, const char* context, const char* key) = 0;
    // The key as ASCII with character references; always kResultOk.
    virtual Result getTranslation(String& out, const char* context, const String& key) = 0;

protected:
    ~ITranslationTable() = default;
};

class TranslationTable final : public Unknown, public ITranslationTable {
public:
    static constexpr std::uint32_t kBucketCount = 100;
    // A catalogue's magic number in the reader's byte order, and swapped.
    static constexpr std::uint32_t kMagic = 0x950412DEu;
    static constexpr std::uint32_t kSwappedMagic = 0xDE120495u;

    TranslationTable();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Result setVariable(const char* name, const String& value) override;
    Result addTranslation(const char* key, const CString& context, const String& translation) override;
    Result load(IStream* stream, ITranslationListener* listener) override;
    Result getTranslation(String& out, const char* context, const char* key) override;
    Result getTranslation(String& out, const char* context, const String& key) override;

    // The text with its variables resolved; shared unchanged when none can apply.
    String expandVariables(const String& text) const;

    std::int32_t keyCount() const { return m_translations.count(); }

private:
    struct Item {
        CString context;
        String translation;
    };
    using ItemList = std::vector<Item>;

    Result lookUp(String& out, const char* context, const char* key);

    StringKeyTable<ItemList> m_translations;
    StringKeyTable<String> m_variables;
};

}  // namespace Zyn
