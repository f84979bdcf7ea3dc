// The engine configuration's memory figure and the plug-in and sample search
// paths built from the registry and the environment.
#include "app/app_engine.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Must stay the parent of kSamplePaths: the cases write below kSamplePaths while
// buildSamplePaths() is handed kRoot.
constexpr char16_t kRoot[] = u"Software/Scrivo Music/Scrivo 0";
constexpr char16_t kSamplePaths[] = u"Software/Scrivo Music/Scrivo 0/SamplePaths";

TEST(EngineConfig, MemoryCountsInUnitsOfTwoMebibytes)
{
    // 16 GiB is 2^34 bytes; divided by 2^21 that is 2^13, or 8192 units.
    EXPECT_EQ(memoryIn2MBFromBytes(16ull << 30), 8192);
    // One byte short of a full unit rounds down to 0.
    EXPECT_EQ(memoryIn2MBFromBytes((2ull << 20) - 1), 0);
    // Kept to 31 bits: never a negative count.
    EXPECT_EQ(memoryIn2MBFromBytes(~0ull), 0x7FFFFFFF);
    EXPECT_GT(machineMemoryIn2MB(), 0);
}

TEST(EngineConfig, SamplePathsFollowMetronomeRulesAndThePrimaryFolder)
{
    // The first two come from the support folder and the third is the primary folder; extra
    // folders follow them, so the order is part of the check.
    const std::vector<ustring> fixed = {u"/support/Metronome", u"/support/Rules", u"/sounds"};
    struct Case {
        const char* name;
        std::function<void(platform::RegistryHive&)> fill;
        std::vector<ustring> extra;
    };
    const Case cases[] = {
        {"no SamplePaths key", [](platform::RegistryHive&) {}, {}},
        {"only the primary folder",
         [](platform::RegistryHive& hive) { hive.setText(kSamplePaths, u"0", u"/sounds"); },
         {}},
        {"a number value is skipped",
         [](platform::RegistryHive& hive) {
             // Value 0 repeats the primary folder, which still appears once in the result. Value 2
             // shows that the reading goes on past the number in value 1.
             hive.setText(kSamplePaths, u"0", u"/sounds");
             hive.setDword(kSamplePaths, u"1", 7);
             hive.setText(kSamplePaths, u"2", u"/more/samples");
         },
         {u"/more/samples"}},
        {"a value beyond 500 bytes is skipped",
         [](platform::RegistryHive& hive) {
             hive.setText(kSamplePaths, u"0", u"/sounds");
             // 300 UTF-16 units take 600 bytes, over the limit of 500, and the value after it is
             // still read.
             hive.setText(kSamplePaths, u"1", ustring(300, u'x'));
             hive.setText(kSamplePaths, u"2", u"/fits");
         },
         {u"/fits"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::RegistryHive user;
        c.fill(user);
        // The stale entry must be gone afterwards, so the builder replaces the vector's contents
        // and does not append to them.
        std::vector<ustring> paths = {u"/left/over"};
        buildSamplePaths(paths, u"/support", u"/sounds", user, kRoot);
        std::vector<ustring> expected = fixed;
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(paths, expected);
    }
}

TEST(EngineConfig, PluginPathsInTheirOrderWithDoublesKept)
{
    platform::RegistryHive machine;
    // The machine hive and the user hive name the same folder under different keys, so /opt/vst is
    // expected twice, side by side.
    machine.setText(u"Software/VST", u"VSTPluginsPath", u"/opt/vst");
    platform::RegistryHive user;
    user.setText(u"Software/VstInstall", u"LastDir", u"/opt/vst");
    EngineConfig config;
    // The doubled colon holds an empty part between the two folders, and that part adds nothing to
    // vstDirs.
    buildPluginSearchPaths(config, u"/support", machine, user, "/a/vst::/b/vst", "/home/me");
    EXPECT_EQ(config.pluginDataDir, u"/support/PluginData");
    EXPECT_EQ(config.soundFontDirs, std::vector<ustring>{u"/support/SoundFonts"});
    EXPECT_EQ(config.vstDirs, (std::vector<ustring>{u"/support/VST", u"/opt/vst", u"/opt/vst", u"/a/vst", u"/b/vst",
                                                    u"/home/me/.vst", u"/usr/local/lib/vst", u"/usr/lib/vst"}));

    // Missing keys and variables skip their folders; a number is no folder.
    platform::RegistryHive empty;
    platform::RegistryHive numbers;
    numbers.setDword(u"Software/VST", u"VSTPluginsPath", 1);
    EngineConfig bare;
    // Null stands for an unset variable: the path list and the .vst folder of the home directory
    // both drop out, leaving three fixed folders.
    buildPluginSearchPaths(bare, u"/support", numbers, empty, nullptr, nullptr);
    EXPECT_EQ(bare.vstDirs, (std::vector<ustring>{u"/support/VST", u"/usr/local/lib/vst", u"/usr/lib/vst"}));
}

}  // namespace
