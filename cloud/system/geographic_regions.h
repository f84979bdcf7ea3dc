#pragma once
// The regions the system knows, its language and region, and key
// characters, for the locale manager. The language comes from the locale
// of LC_ALL, LC_MESSAGES or LANG (the first one set and not empty); there
// is no keyboard layout of its own here, so the input language is that
// locale's too and keys map as on the US layout. Any thread.

#include "cloud/base/cstring.h"
#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"

namespace Zyn {

class Container;

inline constexpr Iid kIidGeographicRegion = iidFromText("{9C61DC26-2B35-4970-95E5-A82DE6378696}");

class IGeographicRegion : public IUnknown {
public:
    virtual const String& getEnglishName() const = 0;
    virtual const String& getNativeName() const = 0;
    virtual const String& getLocalizedName() const = 0;
    // The ISO 3166 two-letter code.
    virtual const String& getCode() const = 0;

protected:
    ~IGeographicRegion() = default;
};

class GeographicRegion final : public Object, public IGeographicRegion {
public:
    GeographicRegion() = default;
    GeographicRegion(const String& englishName, const String& nativeName, const String& localizedName,
                     const String& code);

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    Object* clone() const override;
    // By localized name, diacritics ignored.
    int compare(const Object& other) const override;

    const String& getEnglishName() const override { return m_englishName; }
    const String& getNativeName() const override { return m_nativeName; }
    const String& getLocalizedName() const override { return m_localizedName; }
    const String& getCode() const override { return m_code; }

private:
    String m_englishName;
    String m_nativeName;
    String m_localizedName;
    String m_code;
};

Object* newGeographicRegion();

// Appends the regions of the system's locales (one per English name, with
// a two-letter code that is not "IV"), then the countries no locale gave,
// each with its English name in all three names. Not sorted. The container
// is made owning: it holds the regions.
void collectGeographicRegions(Container& regions);

// "zh", "de", "en", "es", "fr", "it", "ja", "pt" or "neutral".
CString getSystemLanguage();
// As the system language, except "de-DE" and "en-US" for those territories.
CString getInputLanguage();
// The territory of the system's locale ("CH" of de_CH.UTF-8); empty when it
// has none.
void getSystemRegion(String& region);
// The character of the key that c is on in the US layout, upper case;
// characters that are not ASCII letters or digits come back unchanged.
char16_t mapKeyCharacter(char16_t c, bool shifted);

}  // namespace Zyn
