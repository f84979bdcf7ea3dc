// The plug-in list: the cache file, the folders' found list, probing modules
// and the order of the available list.
#include "playback/plugs/ply_vst_plugin_list.h"

#include "playback/plugs/ply_vst_host.h"
#include "tests/playback/vst_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace vst_test;
namespace fs = std::filesystem;

// Follows the plug-in list from disk to memory and back: cache texts are parsed into entries,
// entries are written out and compared byte for byte, folders are walked, modules are probed and
// picked files are remembered. The small helpers build cache texts, so the reading and writing
// tests share one layout. Two lists matter: the available one, which probing fills and the cache
// keeps, and the found one, rebuilt from the folders together with the available entries. The
// folders have to be set before a module is probed or loaded, since they decide which paths are
// accepted.
std::string entry(const std::string& inner)
{
    return "  <plugin>\n" + inner + "  </plugin>\n";
}

std::string cache(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plugin-cache>\n" + entries + "</plugin-cache>\n";
}

// The content is a single x and no module, so tests on such files show what is decided by names
// and folders alone. The parent folders are made first, because opening a stream does not create
// them.
void touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// Unformatted binary reading keeps every byte, blanks and line ends included. A file that cannot
// be opened gives an empty string, just as an empty file does.
std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(PluginCache, ReadsEntriesByTheirRules)
{
    // Seven entries go in and three come out. A zero ID, an empty name, an empty path or a path
    // placed before the name drops the entry, and reading goes on with the next one.
    const std::string text =
        cache(entry("<unique>0x41424344</unique><name>No effect element</name><path>/p/a.so</path>\n") +
              entry("<unique>0x00000000</unique><name>Zero</name><path>/p/z.so</path>\n") +
              entry("<unique>0x41424345</unique><name></name><path>/p/n.so</path>\n") +
              entry("<unique>0x41424346</unique><name>No path</name><path></path>\n") +
              entry("<unique>41424347</unique><name>Bare &amp; &lt;hex&gt;</name><vendor>V</vendor>"
                    "<product>P</product><path>/p/b.so</path><subdir>/s</subdir><effect>no</effect>\n") +
              // The path stands before the name: the search after the name misses it.
              entry("<unique>0x41424348</unique><path>/p/c.so</path><name>Late</name>\n") +
              entry("<unique>0x41424349</unique><name>Maybe</name><path>/p/d.so</path><effect>YES</effect>\n"));
    std::vector<Ply_plugin_info> entries;
    ASSERT_TRUE(readPluginCacheBytes(text, entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].m_name, u"No effect element");
    // A missing effect element counts as yes. Where the element is present, "no" and the
    // upper-case "YES" both give false.
    EXPECT_TRUE(entries[0].m_effect);
    // The digits are read as hexadecimal even without the 0x in front.
    EXPECT_EQ(entries[1].m_plugin_id, 0x41424347u);
    EXPECT_EQ(entries[1].m_name, u"Bare & <hex>");
    // The units have to match the decoded name, not the escaped text: "Bare & <hex>" makes 12 of
    // them.
    EXPECT_EQ(entries[1].m_name_units.size(), entries[1].m_name.size());
    EXPECT_EQ(entries[1].m_vendor, "V");
    EXPECT_EQ(entries[1].m_subdir, u"/s");
    EXPECT_FALSE(entries[1].m_effect);
    EXPECT_FALSE(entries[2].m_effect);

    // The vector still holds the three entries from above. A failed read returns false and also
    // empties it, so no old entries pass for new ones.
    EXPECT_FALSE(readPluginCacheBytes("<other/>", entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(readPluginCacheBytes("", entries));
    // The length is given because the text starts with a zero byte: 2 bytes and 13 characters make
    // 15. Without it the string would end at once and repeat the empty case.
    EXPECT_FALSE(readPluginCacheBytes(std::string("\0\xff<plugin-cache", 15), entries));
}

TEST_F(Host_test, CacheIsWrittenLineByLineAndReadBack)
{
    Ply_plugin_info plugin;
    plugin.setName(u"Echo & Co");
    plugin.m_vendor = "V<1>";
    plugin.m_product = "P";
    plugin.m_path = u"/p/echo.so";
    plugin.m_subdir = u"/delays";
    // Chosen for its leading zeros: the cache has to show all eight digits, in lower case.
    plugin.m_plugin_id = 0x00ABCDEF;
    plugin.m_effect = true;
    host->pluginList().available().push_back(plugin);
    ASSERT_TRUE(host->writePluginCache());
    // The fixture points XDG_DATA_HOME at m_folder, so the cache lands below it.
    const fs::path path = m_folder / "Scrivo Music" / "Support" / "PlugInsAvailable64.cache";
    EXPECT_EQ(readFile(path), cache(entry("    <unique>0x00abcdef</unique>\n"
                                          "    <name>Echo &amp; Co</name>\n"
                                          "    <vendor>V&lt;1&gt;</vendor>\n"
                                          "    <product>P</product>\n"
                                          "    <path>/p/echo.so</path>\n"
                                          "    <subdir>/delays</subdir>\n"
                                          "    <effect>yes</effect>\n")));
    // Emptied so that the entry checked next can only come from the file. The characters written
    // as entities have to come back plain.
    host->pluginList().available().clear();
    ASSERT_TRUE(host->readPluginCache());
    ASSERT_EQ(host->pluginList().available().size(), 1u);
    EXPECT_EQ(host->pluginList().available()[0].m_name, u"Echo & Co");
    EXPECT_EQ(host->pluginList().available()[0].m_vendor, "V<1>");

    // A support folder that cannot hold files: false, and nothing read.
    fs::remove_all(m_folder / "Scrivo Music");
    // A plain file now bears the folder's name, so the folders below it cannot be made. The failed
    // read also clears the entry that was listed until then.
    touch(m_folder / "Scrivo Music");
    EXPECT_FALSE(host->writePluginCache());
    EXPECT_FALSE(host->readPluginCache());
    EXPECT_TRUE(host->pluginList().available().empty());
}

TEST_F(Host_test, FoundListWalksFoldersAsTheRulesSay)
{
    const fs::path root = m_folder / "plugins";
    // The extension counts in either case. A leading dot hides a file, and a folder with
    // everything in it. dir.so is a folder, so it is entered and not listed itself.
    touch(root / "Alpha.so");
    touch(root / "BETA.SO");
    touch(root / ".hidden.so");
    touch(root / ".folder" / "inside.so");
    touch(root / "sub" / "gamma.so");
    touch(root / "dir.so" / "delta.so");
    touch(root / "notes.txt");
    const ustring folder = utf8StringToWide(root.string());
    // The folder is given twice, once with a slash at the end, and the two are not merged. The
    // absent folder is passed over without harm to the others.
    host->setFolders({folder, folder + u"/", utf8StringToWide((m_folder / "absent").string())});
    Ply_plugin_info gone;
    gone.setName(u"Gone");
    gone.m_path = utf8StringToWide((root / "gone.so").string());
    gone.m_plugin_id = 7;
    Ply_plugin_info alpha = gone;
    alpha.setName(u"Alpha enabled");
    alpha.m_path = utf8StringToWide((root / "Alpha.so").string());
    alpha.m_plugin_id = 8;
    alpha.m_effect = true;
    // One entry whose file does not exist and one whose file does, to see how each is matched with
    // the folders.
    host->pluginList().available() = {gone, alpha};
    host->rebuildFoundList();
    std::vector<Ply_plugin_info> found;
    host->getFoundPlugins(found);
    // A multiset keeps equal pairs, which a set would merge, and makes the order irrelevant.
    std::multiset<std::pair<ustring, ustring>> names;  // name, subdir
    for (const Ply_plugin_info& plugin : found) {
        // Modules met only on the walk carry ID 0. The available entry stands in for one of the
        // two Alpha finds, hence one "Alpha enabled" and one "Alpha". Gone, with ID 7, is checked
        // on its own below.
        if (plugin.m_plugin_id == 0 || plugin.m_plugin_id == 8)
            names.insert({plugin.m_name, plugin.m_subdir});
    }
    // The folder stands twice: each module twice.
    EXPECT_EQ(names, (std::multiset<std::pair<ustring, ustring>>{{u"Alpha enabled", u""},
                                                                 {u"Alpha", u""},
                                                                 {u"BETA", u""},
                                                                 {u"BETA", u""},
                                                                 {u"gamma", u"/sub"},
                                                                 {u"gamma", u"/sub"},
                                                                 {u"delta", u"/dir.so"},
                                                                 {u"delta", u"/dir.so"}}));
    // Four modules found twice make eight, and the missing entry is the ninth. It comes last, and
    // its sequence number equals its place counted from one.
    ASSERT_EQ(found.size(), 9u);
    EXPECT_EQ(found.back().m_name, u"Gone");
    EXPECT_TRUE(found.back().m_missing);
    EXPECT_EQ(found.back().m_sequence, 9);
    // The mark is also set in the available list itself, not only on the entry handed out.
    EXPECT_TRUE(host->pluginList().available()[0].m_missing);
    EXPECT_FALSE(host->pluginList().available()[1].m_missing);
}

TEST(PluginList, AvailableSortsBySubdirThenName)
{
    Ply_vst_plugin_list list;
    // Added out of order on purpose. The empty subdir sorts before "/a", which puts Zither first
    // despite its name, and Org comes before Organ because it is the beginning of it.
    const std::pair<const char16_t*, const char16_t*> plugins[] = {
        {u"/b", u"Zed"}, {u"/a", u"Organ"}, {u"/a", u"Org"}, {u"", u"Zither"}, {u"/a", u"Bass"}};
    for (const auto& [subdir, name] : plugins) {
        Ply_plugin_info info;
        info.m_subdir = subdir;
        info.setName(name);
        list.available().push_back(info);
    }
    std::vector<Ply_plugin_info> sorted;
    list.getAvailablePlugins(sorted);
    std::vector<ustring> names;
    for (const Ply_plugin_info& info : sorted)
        names.push_back(info.m_name);
    EXPECT_EQ(names, (std::vector<ustring>{u"Zither", u"Bass", u"Org", u"Organ", u"Zed"}));
    // None of these entries was given an ID, and asking for ID 0 removes nothing.
    EXPECT_FALSE(list.removePlugin(0));
}

TEST_F(Host_test, ProbingChecksEachModule)
{
    // Has to come first: addPlugin refuses a module that lies outside the folders.
    host->setFolders({utf8StringToWide(moduleFolder().string())});
    struct Case {
        const char* module;
        std::int32_t code;
        std::size_t added;
    };
    // The order matters, because the checks below go by index: chunks 0, synth 1, most 2, the
    // shell's two effects 3 and 4, unnamed 5. kOk does not promise a new entry: the old shell and
    // the repeated module both give it and add nothing.
    const Case cases[] = {
        {"test_fx_chunks", ply_vst_load::kOk, 1},
        {"test_synth", ply_vst_load::kOk, 1},
        {"test_mono", ply_vst_load::kTooFewOutputs, 0},
        {"test_wide", ply_vst_load::kTooManyOutputs, 0},
        {"test_most", ply_vst_load::kOk, 1},
        {"test_shell", ply_vst_load::kOk, 2},
        {"test_old_shell", ply_vst_load::kOk, 0},
        {"test_unnamed", ply_vst_load::kOk, 1},
        {"test_bad_magic", ply_vst_load::kNotCreated, 0},
        {"test_no_entry", ply_vst_load::kNoEntryPoint, 0},
        // Probed in a child process, which its entry point kills.
        {"test_crash", ply_vst_load::kException, 0},
        {"test_fx_chunks", ply_vst_load::kOk, 0},  // its path is already available
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        // Taken anew for each case, since the list keeps growing; the difference is what this one
        // probe added.
        const std::size_t before = host->pluginList().available().size();
        Ply_plugin_info info;
        info.m_path = modulePath(c.module);
        EXPECT_EQ(host->addPlugin(info), c.code);
        EXPECT_EQ(host->pluginList().available().size() - before, c.added);
    }
    const std::vector<Ply_plugin_info>& available = host->pluginList().available();
    ASSERT_EQ(available.size(), 6u);
    EXPECT_EQ(available[0].m_name, u"Chunky");
    EXPECT_EQ(available[0].m_vendor, "Test Works");
    EXPECT_EQ(available[0].m_product, "Test Product");
    EXPECT_TRUE(available[0].m_effect);
    EXPECT_FALSE(available[1].m_effect);
    EXPECT_EQ(available[3].m_name, u"Shell One");
    // For a shell's effect this is a plain name, not a path with a leading slash as the folder
    // walk gives.
    EXPECT_EQ(available[3].m_subdir, u"Shelly");
    EXPECT_TRUE(available[3].m_effect);
    EXPECT_FALSE(available[4].m_effect);  // an instrument by its ID
    // The module gives no name, so the file's name without its extension is used.
    EXPECT_EQ(available[5].m_name, u"test_unnamed");
    // Every probe rewrote the cache.
    std::vector<Ply_plugin_info> cached;
    // Six entries, as many as in memory, so the failed probes left no trace in the file.
    ASSERT_TRUE(readPluginCacheBytes(readFile(Ply_vst_plugin_list::cachePath()), cached));
    EXPECT_EQ(cached.size(), 6u);
    // A module outside the plug-in folders is not run.
    Ply_plugin_info outside;
    // The answer is the same code as for a file that does not exist.
    outside.m_path = u"/usr/lib/x86_64-linux-gnu/libm.so.6";
    EXPECT_EQ(host->addPlugin(outside), ply_vst_load::kNotFound);
    // Three of the six entries share the first one's ID, and removing by ID takes them all, which
    // leaves three.
    EXPECT_TRUE(host->removePlugin(available[0].m_plugin_id));
    EXPECT_EQ(host->pluginList().available().size(), 3u);  // every entry with that ID
}

}  // namespace

namespace {

// A file the user picked outside the folders loads from where it lies; the
// pick is kept in its own file (a cache entry alone does not make a path
// loadable), read back with the cache, and forgotten once disabled or when
// its probe fails.
TEST_F(Host_test, APickedFileOutsideTheFoldersLoadsWhereItLies)
{
    // This folder stays empty, so nothing in this test can load by lying inside it.
    const fs::path inside = m_folder / "plugins";
    const fs::path elsewhere = m_folder / "elsewhere";
    fs::create_directories(inside);
    fs::create_directories(elsewhere);
    fs::copy_file(moduleFolder() / "test_synth.so", elsewhere / "synth.so");
    fs::copy_file(moduleFolder() / "test_crash.so", elsewhere / "crash.so");
    host->setFolders({utf8StringToWide(inside.string())});
    Ply_plugin_info synth;
    synth.m_path = utf8StringToWide((elsewhere / "synth.so").string());
    EXPECT_EQ(host->addPlugin(synth), ply_vst_load::kNotFound) << "not picked: not run";
    EXPECT_EQ(host->addPickedPlugin(synth), ply_vst_load::kOk);
    // The refused attempt left nothing behind; the single entry comes from the pick.
    ASSERT_EQ(host->pluginList().available().size(), 1u);
    const std::uint32_t id = host->pluginList().available()[0].m_plugin_id;
    Ply_vst_instance instance = host->loadInstance(id);
    EXPECT_TRUE(instance.isLive());
    releasePlugin(instance);

    Ply_plugin_info crash;
    crash.m_path = utf8StringToWide((elsewhere / "crash.so").string());
    EXPECT_EQ(host->addPickedPlugin(crash), ply_vst_load::kException);
    Ply_plugin_info absent;
    absent.m_path = utf8StringToWide((elsewhere / "absent.so").string());
    EXPECT_EQ(host->addPickedPlugin(absent), ply_vst_load::kNotFound);
    // Of the three picked files only the one whose probe succeeded is kept. The file holds one
    // UTF-8 path to a line.
    EXPECT_EQ(readFile(Ply_vst_plugin_list::pickedPath()), toUtf8(synth.m_path) + "\n");

    // Read back at the next start; without the pick the cache's entry does
    // not load.
    ASSERT_TRUE(host->readPluginCache());
    instance = host->loadInstance(id);
    EXPECT_TRUE(instance.isLive());
    releasePlugin(instance);
    // Only the pick is taken away. The entry is still in the available list, so the load fails for
    // want of the pick and not of an entry.
    ASSERT_TRUE(host->pluginList().removePickedPath(synth.m_path));
    EXPECT_FALSE(host->loadInstance(id).isLive());
    // Picked once more so that removePlugin has something to forget; without this the empty list
    // below would show nothing.
    ASSERT_TRUE(host->pluginList().addPickedPath(synth.m_path));
    EXPECT_TRUE(host->removePlugin(id));
    EXPECT_TRUE(host->pluginList().pickedPaths().empty());
    // The file on disk has to follow the list in memory, or the next start would bring the pick
    // back.
    EXPECT_EQ(readFile(Ply_vst_plugin_list::pickedPath()), "");
}

}  // namespace
