#include "cloud/base/container.h"
#include "cloud/system/geographic_regions.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace geographic_regions_test {

using namespace Zyn;

using cloud_test::narrow;

// Puts the locale variables back after each test.
class SystemLocale : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const char* value)
    {
        if (saved.find(name) == saved.end()) {
            const char* old = getenv(name.c_str());
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value != nullptr)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    void useLang(const char* lang)
    {
        set("LC_ALL", nullptr);
        set("LC_MESSAGES", nullptr);
        set("LANG", lang);
    }
    std::map<std::string, std::optional<std::string>> saved;
};

TEST_F(SystemLocale, LanguagesAndRegionFollowTheLocale)
{
    struct Case {
        const char* lang;
        const char* system;
        const char* input;
        const char* region;
    };
    const Case cases[] = {
        {"de_CH.UTF-8", "de", "de", "CH"},
        {"de_DE.UTF-8", "de", "de-DE", "DE"},
        {"en_GB.UTF-8", "en", "en", "GB"},
        {"en_US", "en", "en-US", "US"},
        {"ko_KR.UTF-8", "neutral", "neutral", "KR"},
        {"ja_JP.UTF-8", "ja", "ja", "JP"},
        {"C", "neutral", "neutral", ""},
        {"pt_BR@euro", "pt", "pt", "BR"},
    };
    for (const Case& c : cases) {
        useLang(c.lang);
        EXPECT_STREQ(getSystemLanguage().chars(), c.system) << c.lang;
        EXPECT_STREQ(getInputLanguage().chars(), c.input) << c.lang;
        String region;
        getSystemRegion(region);
        EXPECT_EQ(narrow(region), c.region) << c.lang;
    }
    // LC_ALL comes first, then LC_MESSAGES.
    set("LANG", "en_US.UTF-8");
    set("LC_MESSAGES", "fr_FR.UTF-8");
    EXPECT_STREQ(getSystemLanguage().chars(), "fr");
    set("LC_ALL", "it_IT.UTF-8");
    EXPECT_STREQ(getSystemLanguage().chars(), "it");
}

TEST_F(SystemLocale, RegionsHaveLetterCodesEachOnce)
{
    useLang("en_US.UTF-8");
    ObjectArray regions;
    collectGeographicRegions(regions);
    ASSERT_GT(regions.count(), 100);
    std::set<std::string> codes;
    std::set<std::string> englishNames;
    bool germany = false;
    for (std::int32_t i = 0; i < regions.count(); ++i) {
        auto* region = dynamic_cast<GeographicRegion*>(regions.at(i));
        ASSERT_NE(region, nullptr);
        const std::string code = narrow(region->getCode());
        ASSERT_EQ(code.size(), 2u) << code;
        EXPECT_TRUE(code[0] >= 'A' && code[0] <= 'Z') << code;
        EXPECT_NE(code, "IV");
        EXPECT_TRUE(codes.insert(code).second) << "twice: " << code;
        EXPECT_TRUE(englishNames.insert(narrow(region->getEnglishName())).second) << code;
        if (code == "DE") {
            germany = true;
            EXPECT_EQ(narrow(region->getEnglishName()), "Germany");
            EXPECT_EQ(narrow(region->getNativeName()), "Deutschland");
            EXPECT_EQ(narrow(region->getLocalizedName()), "Germany");
        }
    }
    EXPECT_TRUE(germany);
    // A second collection into the same array adds nothing.
    const std::int32_t before = regions.count();
    collectGeographicRegions(regions);
    EXPECT_EQ(regions.count(), before);
}

TEST(KeyCharacters, UsLayout)
{
    struct Case {
        char16_t c;
        bool shifted;
        char16_t expected;
    };
    const Case cases[] = {{u',', false, u','}, {u',', true, u','}, {u'a', false, u'A'}, {u'Q', true, u'Q'},
                          {u'1', false, u'1'}, {u'1', true, u'!'}, {u'0', true, u')'},  {u'\u00e9', false, u'\u00e9'},
                          {u' ', true, u' '}};
    for (const Case& c : cases)
        EXPECT_EQ(mapKeyCharacter(c.c, c.shifted), c.expected) << int(c.c) << " " << c.shifted;
}

}  // namespace geographic_regions_test
