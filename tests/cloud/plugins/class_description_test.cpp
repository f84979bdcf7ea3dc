// Class and version descriptions: their stored form, look-ups and script properties.
#include "cloud/base/attributes.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/message.h"
#include "cloud/io/url.h"
#include "cloud/plugins/class_description.h"
#include "cloud/plugins/code_resource.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace class_description_test {

using namespace Zyn;
using cloud_test::narrow;

// The saved class ID and the URL's host name are compared with this text character for character,
// so it has to keep the braces and upper-case digits that the library writes.
constexpr const char* kDelayId = "{2F1B6C3A-9D4E-4A7B-8C21-0E5F6A7B8C9D}";

// The parse is checked with EXPECT because gtest's ASSERT macros return without a value and so
// cannot be used in a function that returns one.
UID delayId()
{
    UID uid;
    EXPECT_TRUE(uid.fromCString(kDelayId));
    return uid;
}

// The caller owns the returned object and wraps it in an AutoPtr. Sub-category, description and
// attributes stay unset, and the tests rely on that when they expect empty texts or missing keys.
ClassDescription* makeDelay()
{
    ClassInfo info;
    info.classID = delayId();
    info.category = String("Effects");
    info.name = String("Delay");
    return new ClassDescription(info);
}

// Keys come back in index order, so comparing the result with a vector checks the order of the
// stored fields as well as which ones are present.
std::vector<std::string> keysOf(const Attributes& list)
{
    std::vector<std::string> keys;
    for (std::int32_t i = 0; i < list.countAttributes(); ++i) {
        CString name;
        list.getAttributeName(name, i);
        keys.emplace_back(name.chars());
    }
    return keys;
}

// A refused load must also leave the description as it was, not half overwritten.
TEST(ClassDescription, LoadsOnlyAValidClassIdWithNameAndCategory)
{
    struct Case {
        const char* name;
        const char* classID;
        const char* className;
        const char* category;
        bool loads;
    };
    // The cut-short ID has 10 digits in its last group instead of 12. Each failing row spoils one
    // field and keeps the other two good, so a failure points at that field's check.
    const Case cases[] = {
        {"upper case", "{2F1B6C3A-9D4E-4A7B-8C21-0E5F6A7B8C9D}", "Delay", "Effects", true},
        {"lower case", "{2f1b6c3a-9d4e-4a7b-8c21-0e5f6a7b8c9d}", "Delay", "Effects", true},
        {"last group cut short", "{2F1B6C3A-9D4E-4A7B-8C21-0E5F6A7B8C}", "Delay", "Effects", false},
        {"empty class ID", "", "Delay", "Effects", false},
        {"empty name", "{2F1B6C3A-9D4E-4A7B-8C21-0E5F6A7B8C9D}", "", "Effects", false},
        {"empty category", "{2F1B6C3A-9D4E-4A7B-8C21-0E5F6A7B8C9D}", "Delay", "", false},
    };
    for (const Case& c : cases) {
        AutoPtr<Attributes> list(static_cast<Attributes*>(newAttributes()));
        list->setCString("classID", c.classID);
        list->setCString("name", c.className);
        list->setCString("category", c.category);
        // The sub-category is present in every row and the description in none, so neither decides
        // the outcome. A successful load must therefore give "Echoes" for the first and an empty
        // text for the second.
        list->setCString("subCategory", "Echoes");
        ClassDescription description;
        // This marker shows whether a failed load wrote anything: in the "empty name" row,
        // assigning the name before checking it would replace "Untouched" with an empty text.
        description.setName(String("Untouched"));
        Storage storage(*list.get());
        EXPECT_EQ(description.load(storage), c.loads) << c.name;
        if (c.loads) {
            EXPECT_TRUE(description.getClassID() == delayId()) << c.name;
            EXPECT_EQ(narrow(description.getName()), "Delay") << c.name;
            EXPECT_EQ(narrow(description.getSubCategory()), "Echoes") << c.name;
            EXPECT_EQ(narrow(description.getDescription()), "") << c.name;
        } else {
            EXPECT_EQ(narrow(description.getName()), "Untouched") << c.name;
        }
    }
}

TEST(ClassDescription, SavesTheSetFieldsAndReadsThemBack)
{
    AutoPtr<ClassDescription> delay(makeDelay());
    AutoPtr<Attributes> bare(static_cast<Attributes*>(newAttributes()));
    Storage bareStorage(*bare.get());
    ASSERT_TRUE(delay->save(bareStorage));
    // Unset fields must leave no key at all, not a key with an empty value.
    EXPECT_EQ(keysOf(*bare.get()), (std::vector<std::string>{"classID", "category", "name"}));
    EXPECT_EQ(narrow(bare->getString("classID")), kDelayId);

    delay->setSubCategory(String("Echoes"));
    delay->setDescription(String("A tape delay"));
    AutoPtr<PersistentAttributes> extra(static_cast<PersistentAttributes*>(newPersistentAttributes()));
    extra->setInt("Class:Latency", 64);
    delay->setAttributes(extra.get());
    AutoPtr<Attributes> full(static_cast<Attributes*>(newAttributes()));
    Storage fullStorage(*full.get());
    ASSERT_TRUE(delay->save(fullStorage));
    // The three optional fields follow the required ones, and the extra attributes are nested
    // under a single key instead of being mixed in with the fields.
    EXPECT_EQ(keysOf(*full.get()),
              (std::vector<std::string>{"classID", "category", "name", "subCategory", "description", "attributes"}));

    ClassDescription again;
    ASSERT_TRUE(again.load(fullStorage));
    // Equality looks at the class ID alone, so this line would pass even if other fields were
    // lost. The description and latency checks below cover those.
    EXPECT_TRUE(again.equals(*delay.get()));
    EXPECT_EQ(narrow(again.getDescription()), "A tape delay");
    Variant latency;
    ASSERT_TRUE(again.getClassAttribute(latency, "Class:Latency"));
    EXPECT_EQ(latency.toInt(), 64);
    EXPECT_FALSE(again.getClassAttribute(latency, "Class:Missing"));
}

TEST(ClassDescription, LocalizedTextsFallBackToThePlainFields)
{
    struct Case {
        const char* name;
        Variant value;
        bool set;
        const char* expected;
    };
    Variant number;
    number.setInt(7);
    Variant empty;
    const String emptyText;
    empty.setString(emptyText);
    empty.share();
    Variant german;
    // The bytes C3 B6 are the UTF-8 form of one letter, hence the explicit encoding. The escape
    // \xB6 ends before the "g" because that is not a hex digit.
    const String germanText("Verz\xC3\xB6gerung", kEncodingUtf8);
    german.setString(germanText);
    german.share();
    const Case cases[] = {
        {"absent", Variant(), false, "Delay"},
        {"not a string", number, true, "Delay"},
        {"empty string", empty, true, "Delay"},
        {"translated", german, true, "Verz\xC3\xB6gerung"},
    };
    for (const Case& c : cases) {
        // A new description for each row keeps one row's attributes from reaching the next.
        AutoPtr<ClassDescription> delay(makeDelay());
        // The "absent" row attaches no attribute list, so it covers a description without any
        // list, not a list that lacks the key.
        if (c.set) {
            AutoPtr<PersistentAttributes> list(static_cast<PersistentAttributes*>(newPersistentAttributes()));
            list->setAttribute("Class:LocalizedName", c.value, kAttributeCopy);
            delay->setAttributes(list.get());
        }
        String text;
        delay->getLocalizedName(text);
        EXPECT_EQ(narrow(text), c.expected) << c.name;
        // The variable still holds the name from the call above, so the empty result also proves
        // that the old text is replaced when there is no description.
        delay->getLocalizedDescription(text);
        EXPECT_EQ(narrow(text), "") << c.name;
    }
}

TEST(ClassDescription, UrlEqualityCopiesAndCodeType)
{
    AutoPtr<ClassDescription> delay(makeDelay());
    AutoPtr<Url> url(new Url);
    delay->toUrl(*url.get());
    EXPECT_EQ(narrow(url->getProtocol()), "class");
    EXPECT_EQ(narrow(url->getHostName()), kDelayId);
    EXPECT_EQ(narrow(url->getPath()), "Effects/Delay");

    // Equal class IDs make equal descriptions, whatever the names.
    AutoPtr<ClassDescription> other(makeDelay());
    other->setName(String("Echo"));
    EXPECT_TRUE(delay->equals(*other.get()));
    // Equal objects must hash alike for the same argument, or a hashed look-up could miss one of
    // them.
    EXPECT_EQ(delay->getHashCode(256), other->getHashCode(256));
    // Holding the same ID is not enough for equality; the other object must be a class description
    // too.
    Boxed::UID sameId(delayId());
    EXPECT_FALSE(delay->equals(sameId));
    EXPECT_TRUE(delay->equals(*delay.get()));

    // A link answers the code type and the code resource; a copy has none.
    struct Resource final : public ICodeResource {
        // Leaves the count alone, so the pointer handed out needs no release by the test.
        Result queryInterface(const Iid& iid, void** object) override
        {
            *object = iid == kIidCodeResource ? this : nullptr;
            return *object != nullptr ? kResultOk : kResultNoInterface;
        }
        std::uint32_t retain() override { return ++count; }
        // The object lives on the stack, so reaching zero must not delete it. The count is merely
        // recorded for the check at the end.
        std::uint32_t release() override { return --count; }
        const char* getType() override { return "Core"; }
        IClassFactory* getClassFactory() override { return nullptr; }
        IAttributeList* getMetaInfo() override { return nullptr; }
        bool getPath(IUrl&) override { return false; }
        std::uint32_t count = 1;
    } resource;
    delay->setLink(&resource);
    EXPECT_STREQ(delay->getCodeType(), "Core");
    void* answered = nullptr;
    EXPECT_EQ(delay->queryInterface(kIidCodeResource, &answered), kResultOk);
    EXPECT_EQ(answered, static_cast<void*>(&resource));
    IClassDescription* copy = delay->cloneDescription();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getCodeType(), "Native");
    EXPECT_TRUE(copy->getClassID() == delayId());
    copy->release();
    // The link is cleared while the resource still exists: locals are destroyed in reverse order,
    // so the resource goes before the description that points to it. The count must then be back
    // at the test's own 1.
    delay->setLink(nullptr);
    EXPECT_EQ(resource.count, 1u);
}

TEST(ClassDescription, ScriptPropertiesReadTheModuleVersion)
{
    AutoPtr<ClassDescription> delay(makeDelay());
    struct Case {
        const char* property;
        bool handled;
        const char* text;
    };
    // Without a version, names beginning with "module" still count as handled and give an empty
    // text, even the made-up "moduleFoo", whereas "colour" is refused.
    const Case withoutVersion[] = {
        {"classID", true, kDelayId}, {"category", true, "Effects"},
        {"name", true, "Delay"},     {"localizedName", true, "Delay"},
        {"moduleName", true, ""},    {"moduleFoo", true, ""},
        {"colour", false, ""},
    };
    for (const Case& c : withoutVersion) {
        Variant value;
        EXPECT_EQ(delay->getProperty(value, c.property), c.handled) << c.property;
        if (c.handled) {
            EXPECT_EQ(narrow(value.asString()), c.text) << c.property;
        }
    }

    VersionInfo info;
    info.name = String("Echo Pack");
    info.version = String("1.2");
    info.vendor = String("Makers");
    AutoPtr<VersionDescription> version(new VersionDescription(info));
    delay->setModuleVersion(version.get());
    const Case withVersion[] = {
        {"moduleName", true, "Echo Pack"}, {"moduleVersion", true, "1.2"}, {"moduleVendor", true, "Makers"},
        {"moduleCopyright", true, ""},     {"moduleFoo", true, ""},
    };
    for (const Case& c : withVersion) {
        Variant value;
        EXPECT_EQ(delay->getProperty(value, c.property), c.handled) << c.property;
        EXPECT_EQ(narrow(value.asString()), c.text) << c.property;
    }

    // The class ID is set only from a boxed UID.
    Variant text;
    // The text has the layout of a class ID, so the refusal below comes from the value being a
    // string and not from bad formatting. The same variant is accepted later as a name.
    const String idText("{00000000-0000-0000-0000-000000000001}");
    text.setString(idText);
    text.share();
    EXPECT_FALSE(delay->setProperty("classID", text));
    AutoPtr<Boxed::UID> boxed(new Boxed::UID);
    Variant object;
    object.setObject(boxed.get());
    EXPECT_TRUE(delay->setProperty("classID", object));
    EXPECT_TRUE(delay->getClassID() == UID());
    EXPECT_TRUE(delay->setProperty("name", text));
    EXPECT_EQ(narrow(delay->getName()), "{00000000-0000-0000-0000-000000000001}");

    Variant argument;
    const String attributeName("Class:Nothing");
    argument.setString(attributeName);
    argument.share();
    Message call("getClassAttribute", argument);
    Variant result;
    // Starting from 5 shows that the call resets the result: a missing attribute is still a
    // handled call, and it answers with an empty variant.
    result.setInt(5);
    EXPECT_TRUE(delay->invokeMethod(result, call));
    EXPECT_EQ(result.kind(), Variant::kEmpty);
}

TEST(VersionDescription, StoresOnlyTheSetFields)
{
    VersionInfo info;
    info.name = String("Echo Pack");
    info.url = String("https://example.org");
    AutoPtr<VersionDescription> version(new VersionDescription(info));
    AutoPtr<Attributes> list(static_cast<Attributes*>(newAttributes()));
    Storage storage(*list.get());
    ASSERT_TRUE(version->save(storage));
    // The version and vendor were not set, so they leave no key, and the vendor reads back as
    // empty further down.
    EXPECT_EQ(keysOf(*list.get()), (std::vector<std::string>{"name", "url"}));
    EXPECT_STREQ(version->getMetaClass().getClassName(), "Version");

    AutoPtr<VersionDescription> again(new VersionDescription);
    ASSERT_TRUE(again->load(storage));
    VersionInfo back;
    again->toInfo(back);
    EXPECT_EQ(narrow(back.name), "Echo Pack");
    EXPECT_EQ(narrow(back.url), "https://example.org");
    EXPECT_EQ(narrow(back.vendor), "");
    Variant value;
    EXPECT_TRUE(again->getProperty(value, "url"));
    EXPECT_EQ(narrow(value.asString()), "https://example.org");
    // The "module" prefix belongs to the class description's properties; the version itself
    // answers to plain names such as "url".
    EXPECT_FALSE(again->getProperty(value, "moduleName"));
}

}  // namespace class_description_test
