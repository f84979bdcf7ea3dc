#include "cloud/system/geographic_regions.h"

#include "cloud/base/container.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/string_interfaces.h"
#include "platform/text_locale.h"

#include <cstdlib>
#include <new>
#include <string>

namespace Zyn {

namespace {

String stringOf(const ustring& text)
{
    String result;
    result.append(text.c_str(), static_cast<std::int32_t>(text.size()));
    return result;
}

// The locale the messages follow: language, "_" and territory, and more.
std::string systemLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != 0)
            return value;
    }
    return {};
}

std::string languageOf(const std::string& locale)
{
    return locale.substr(0, locale.find_first_of("_.@"));
}

std::string territoryOf(const std::string& locale)
{
    const std::size_t underscore = locale.find('_');
    if (underscore == std::string::npos || locale.find_first_of(".@") < underscore)
        return {};
    const std::size_t end = locale.find_first_of(".@", underscore + 1);
    return locale.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
}

const char* tableCode(const std::string& language)
{
    static const char* const kCodes[] = {"zh", "de", "en", "es", "fr", "it", "ja", "pt"};
    for (const char* code : kCodes)
        if (language == code)
            return code;
    return "neutral";
}

GeographicRegion* findRegion(Container& regions, const String& value, bool byCode)
{
    for (std::int32_t i = 0; i < regions.count(); ++i) {
        auto* region = dynamic_cast<GeographicRegion*>(regions.at(i));
        if (region == nullptr)
            continue;
        if ((byCode ? region->getCode() : region->getEnglishName()).compare(value) == 0)
            return region;
    }
    return nullptr;
}

void append(Container& regions, GeographicRegion* region)
{
    if (region != nullptr && !regions.add(region))
        region->release();
}

}  // namespace

GeographicRegion::GeographicRegion(const String& englishName, const String& nativeName, const String& localizedName,
                                   const String& code)
    : m_englishName(englishName), m_nativeName(nativeName), m_localizedName(localizedName), m_code(code)
{}

Object* newGeographicRegion()
{
    return new (std::nothrow) GeographicRegion;
}

MetaClass& GeographicRegion::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newGeographicRegion, "GeographicRegion", nullptr);
    return record;
}

const MetaClass& GeographicRegion::metaClass()
{
    return metaClassRecord();
}

const MetaClass& GeographicRegion::getMetaClass() const
{
    return metaClass();
}

Result GeographicRegion::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidGeographicRegion) {
        retain();
        *object = static_cast<IGeographicRegion*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

Object* GeographicRegion::clone() const
{
    return new (std::nothrow) GeographicRegion(m_englishName, m_nativeName, m_localizedName, m_code);
}

int GeographicRegion::compare(const Object& other) const
{
    const auto* region = dynamic_cast<const GeographicRegion*>(&other);
    if (region == nullptr)
        return Object::compare(other);
    return m_localizedName.compare(region->m_localizedName, kCompareIgnoreDiacritics);
}

void collectGeographicRegions(Container& regions)
{
    regions.setOwnsObjects(true);
    const std::string display = languageOf(systemLocale());
    for (const platform::LocaleCountry& country :
         platform::localeCountries(display.empty() || display == "C" || display == "POSIX" ? "en" : display.c_str())) {
        const String englishName = stringOf(country.englishName);
        if (findRegion(regions, englishName, false) != nullptr)
            continue;
        const String code = stringOf(country.code);
        String upper = code;
        upper.toUppercase();
        if (country.code.size() != 2 || !platform::unitIsAlpha(country.code[0]) || upper.compare(String("IV")) == 0)
            continue;
        append(regions, new (std::nothrow) GeographicRegion(englishName, stringOf(country.nativeName),
                                                            stringOf(country.localizedName), code));
    }
    for (const std::string& code : platform::isoCountries()) {
        const String text(code.c_str());
        if (findRegion(regions, text, true) != nullptr)
            continue;
        const String name = stringOf(platform::countryEnglishName(code.c_str()));
        append(regions, new (std::nothrow) GeographicRegion(name, name, name, text));
    }
}

CString getSystemLanguage()
{
    return CString(tableCode(languageOf(systemLocale())));
}

CString getInputLanguage()
{
    const std::string locale = systemLocale();
    const std::string language = languageOf(locale);
    const std::string territory = territoryOf(locale);
    if (language == "de")
        return CString(territory == "DE" ? "de-DE" : "de");
    if (language == "en")
        return CString(territory == "US" ? "en-US" : "en");
    return CString(tableCode(language));
}

void getSystemRegion(String& region)
{
    region = String(territoryOf(systemLocale()).c_str());
}

char16_t mapKeyCharacter(char16_t c, bool shifted)
{
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const bool digit = c >= u'0' && c <= u'9';
    if (!letter && !digit)
        return c;
    if (letter)
        return c >= u'a' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    // The US layout's shifted digit row.
    static const char16_t kShiftedDigits[] = u")!@#$%^&*(";
    return shifted ? kShiftedDigits[c - u'0'] : c;
}

}  // namespace Zyn
