/*
 * Checks the settings registry by direct sets and reads, by a "getValue" message, by loading
 * stored attributes and through the XML parser's conditions. Local registries are used where order
 * and change messages matter. The loader and condition tests go through the shared registry, so
 * what they store there stays visible after the test ends.
 */
#include "cloud/base/message.h"
#include "cloud/io/xml_tree.h"
#include "cloud/system/configuration_registry.h"

#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace configuration_registry_test {

using namespace Zyn;
using cloud_test::narrow;

// Records the "changed" messages: section and key.
class Changes final : public Object {
public:
    // Keeps the order of arrival and ignores messages with other names, so the list shows each
    // announced set as section/key.
    void notify(ISubject*, Message* message) override
    {
        if (message != nullptr && message->matches("changed"))
            seen.push_back(narrow(message->arg(0).asString()) + "/" + narrow(message->arg(1).asString()));
    }
    std::vector<std::string> seen;
};

Variant textValue(const String& text)
{
    Variant value;
    value.setString(text);
    value.share();
    return value;
}

TEST(ConfigurationRegistry, SetsSortSectionsReplaceValuesAndAnnounceEachChange)
{
    Registry registry;
    Changes changes;
    registry.addObserver(&changes);
    Variant one;
    one.setInt(1);
    Variant two;
    two.setInt(2);
    // B is set before A so that the sorted order of the paths cannot come from the order of the
    // calls. The third set replaces a value and is still announced.
    registry.setValue("B", "k", one);
    registry.setValue("A", "k", one);
    registry.setValue("A", "k", two);
    Variant value;
    ASSERT_TRUE(registry.getValue(value, "A", "k"));
    EXPECT_EQ(value.intValue(), 2) << "the last set is kept";
    EXPECT_EQ(changes.seen, (std::vector<std::string>{"B/k", "A/k", "A/k"}));

    // A failed read empties the value but leaves a trace: section C shows up in the paths below.
    EXPECT_FALSE(registry.getValue(value, "C", "missing"));
    EXPECT_EQ(value.kind(), Variant::kEmpty);
    std::vector<std::string> paths;
    for (const String& path : registry.sectionPaths())
        paths.push_back(narrow(path));
    EXPECT_EQ(paths, (std::vector<std::string>{"A", "B", "C"})) << "sorted sets; a read appends the missing section";
    registry.removeObserver(&changes);

    // The message carries section and key in the same order as the direct call and must find the
    // same value.
    Message get("getValue", textValue(String("A")), textValue(String("k")));
    Variant result;
    ASSERT_TRUE(registry.invokeMethod(result, get));
    EXPECT_EQ(result.intValue(), 2);
}

TEST(ConfigurationRegistry, TheLoaderSplitsNamesAtTheirLastDot)
{
    PersistentAttributes file;
    file.setString("Audio.Device.Name", String("Speakers"));
    file.setString("NoDot", String("ignored"));
    Attributes stored;
    Storage saving(stored);
    ASSERT_TRUE(file.save(saving));
    Loader loader;
    Storage loading(stored);
    ASSERT_TRUE(loader.load(loading));
    String text;
    // The last dot divides the name: "Audio.Device.Name" gives section "Audio.Device" and key
    // "Name". A name without a dot is not filed under an empty section either.
    ASSERT_TRUE(Registry::getString(text, "Audio.Device", "Name"));
    EXPECT_EQ(narrow(text), "Speakers");
    EXPECT_FALSE(Registry::getString(text, "", "NoDot"));
}

TEST(ConfigurationRegistry, DefinedConditionsReadTheParsersDefinitions)
{
    // The definitions are one text parted by semicolons. FAST and WIDE are found in it and keep
    // their content, SLOW is not and skips it, and an empty condition skips nothing.
    Registry::instance().setValue("XML.Parsers", "definitions", textValue(String("FAST;WIDE")));
    const struct {
        const char* data;
        bool skipping;
    } cases[] = {{"FAST", false}, {"WIDE", false}, {"SLOW", true}, {"", false}};
    for (const auto& entry : cases) {
        XmlConditionState state;
        parseConditionalDefinitions(state, String("defined"), String(entry.data));
        EXPECT_EQ(state.skipContent, entry.skipping) << entry.data;
    }
}

}  // namespace configuration_registry_test
