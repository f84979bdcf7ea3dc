/*
 * Checks the list of recently used documents by itself, through the registry and in the window's
 * menu. Adding puts a path first, writing stores the entries as numbered values beside a count,
 * and reading brings them back in the same order. Each registry test fills or reads a hive of its
 * own, so no stored state passes between tests. The last test shares one list between threads and
 * looks at copies of it.
 */
#include "platform/registry.h"
#include "ui-win32/application/qel_recent_documents.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/dialogs/flat_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

constexpr char16_t kRoot[] = u"Software/Scrivo Music/Scrivo 0";
// The list is given kRoot and adds the last part itself; the tests use this full key to look at
// the values directly. The two must keep the same beginning.
constexpr char16_t kKey[] = u"Software/Scrivo Music/Scrivo 0/Recent Document List";

TEST(RecentDocuments, StoredCountIsClampedToTwoThroughSixteen)
{
    struct Case {
        std::uint32_t stored;
        std::size_t max;
    };
    // Both ends and both sides of the range: 0 and 1 are raised to 2, 20 is lowered to 16, and 2,
    // 7 and 16 stay.
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{7, 7}, Case{16, 16}, Case{20, 16}}) {
        platform::RegistryHive hive;
        hive.setDword(kKey, u"DocumentCount", c.stored);
        Qel_recent_documents list;
        list.readFromRegistry(hive, kRoot);
        EXPECT_EQ(list.maxEntries(), c.max) << c.stored;
    }
    // No stored list: the list's own maximum at construction.
    platform::RegistryHive empty;
    Qel_recent_documents list;
    list.readFromRegistry(empty, kRoot);
    EXPECT_EQ(list.maxEntries(), kRecentDocumentsAtConstruction);
    EXPECT_TRUE(list.empty());
}

TEST(RecentDocuments, ReadsFirstEntryFirstAndOnlyUpToTheCount)
{
    platform::RegistryHive hive;
    // With a count of 3, Document1 to Document3 are looked at. The empty second one is passed over
    // without ending the read, so the third still follows the first; Document4 and the number in
    // Document5 lie beyond the count.
    hive.setDword(kKey, u"DocumentCount", 3);
    hive.setText(kKey, u"Document1", u"/a.scrivo");
    hive.setText(kKey, u"Document2", u"");
    hive.setText(kKey, u"Document3", u"/c.scrivo");
    hive.setText(kKey, u"Document4", u"/beyond.scrivo");
    hive.setDword(kKey, u"Document5", 5);
    Qel_recent_documents list;
    list.readFromRegistry(hive, kRoot);
    EXPECT_EQ(list.entries(), (std::vector<std::filesystem::path>{u"/a.scrivo", u"/c.scrivo"}));
}

// A name that is not UTF-8 is stored as its bytes and read back as they are;
// the others stay text.
TEST(RecentDocuments, ANameThatIsNotUtf8IsStoredAsItsBytes)
{
    // The byte ff cannot occur in UTF-8, so this name has no text form that would lead back to the
    // same file.
    const std::filesystem::path odd = std::string("/music/tune-\xff.scrivo");
    platform::RegistryHive hive;
    Qel_recent_documents list;
    list.add(u"/music/plain.scrivo");
    list.add(odd);
    ASSERT_TRUE(list.writeToRegistry(hive, kRoot));
    // The odd name was added last and is therefore the first entry. Each value has its own type,
    // so one list can mix bytes and text.
    const platform::RegistryValue* first = hive.value(kKey, u"Document1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, platform::RegistryType::binary);
    EXPECT_EQ(std::string(first->data.begin(), first->data.end()), odd.native());
    const platform::RegistryValue* second = hive.value(kKey, u"Document2");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(platform::isRegistryText(*second));
    EXPECT_EQ(platform::registryText(*second), u"/music/plain.scrivo");

    Qel_recent_documents read;
    read.readFromRegistry(hive, kRoot);
    EXPECT_EQ(read.entries(), (std::vector<std::filesystem::path>{odd, u"/music/plain.scrivo"}));
}

TEST(RecentDocuments, SaveAndReadBackWithoutStaleEntries)
{
    platform::RegistryHive hive;
    Qel_recent_documents first;
    first.setMaxEntries(7);
    // Adding "/2" again moves it to the front instead of listing it twice: 4, 3, 2, 1 becomes 2,
    // 4, 3, 1.
    for (const char16_t* path : {u"/1", u"/2", u"/3", u"/4", u"/2"})
        first.add(path);
    EXPECT_EQ(first.entries(), (std::vector<std::filesystem::path>{u"/2", u"/4", u"/3", u"/1"}));
    ASSERT_TRUE(first.writeToRegistry(hive, kRoot));

    // A shorter list later: the old fourth entry must not come back.
    Qel_recent_documents second;
    second.setMaxEntries(7);
    second.add(u"/only");
    ASSERT_TRUE(second.writeToRegistry(hive, kRoot));

    Qel_recent_documents read;
    read.readFromRegistry(hive, kRoot);
    // The stored count is the maximum, not the number of entries: 7 comes back although one path
    // is stored. Reading therefore looks at the places after the first too, and old values left
    // there would return.
    EXPECT_EQ(read.maxEntries(), 7u);
    EXPECT_EQ(read.entries(), (std::vector<std::filesystem::path>{u"/only"}));
    const platform::RegistryValue* count = hive.value(kKey, u"DocumentCount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(platform::registryDword(*count), 7u);
}

TEST(RecentDocuments, LoweringTheMaximumDropsTheOldest)
{
    Qel_recent_documents list;
    list.setMaxEntries(4);
    for (const char16_t* path : {u"/1", u"/2", u"/3", u"/4"})
        list.add(path);
    // The four entries stand as 4, 3, 2, 1, so a maximum of 2 keeps 4 and 3. The limit holds for
    // later additions: "/5" pushes out "/3".
    list.setMaxEntries(2);
    EXPECT_EQ(list.entries(), (std::vector<std::filesystem::path>{u"/4", u"/3"}));
    list.add(u"/5");
    EXPECT_EQ(list.entries(), (std::vector<std::filesystem::path>{u"/5", u"/4"}));
}

// The window's own menu bar: File > Open Recent shows the entries, newest
// first, where the bar as loaded holds its placeholder; an empty list shows
// "(empty)" greyed. Clear stays after them.
TEST(RecentDocuments, TheWindowsOpenRecentMenuShowsTheList)
{
    const std::shared_ptr<Flat_menu> bar = loadMainMenu();
    Flat_menu* file = fileMenuOf(*bar);
    ASSERT_NE(file, nullptr);
    const int at = findMenuItemByText(file, kMenuOpenRecentTitle);
    ASSERT_GE(at, 0);
    // The texts are read through this reference after each fill, so filling must change this
    // submenu in place and not put another one in the bar.
    const Flat_menu& recent = *file->items().at(std::size_t(at)).submenu;
    const auto texts = [&] {
        std::vector<ustring> out;
        for (const Flat_menu::Item& item : recent.items())
            out.push_back(item.text + (item.grayed ? u" (grey)" : u""));
        return out;
    };

    Qel_recent_documents list;
    list.setMaxEntries(kRecentDocumentsDuringRun);
    list.add(u"/music/Evening Tune.scrivo");
    list.add(u"/music/Morning Air.scrivo");
    // The editor works on the File menu, and fillRecentMenu finds the submenu from there.
    Flat_menu_editor editor(*file);
    ASSERT_TRUE(fillRecentMenu(editor, list));
    EXPECT_EQ(texts(),
              (std::vector<ustring>{u"&1 /music/Morning Air.scrivo", u"&2 /music/Evening Tune.scrivo", u"&Clear"}));
    // The command numbers follow the position in the list, so the second entry has the first
    // command plus 1.
    EXPECT_EQ(recent.items().at(1).command, kFirstRecentFileCommand + 1);

    // Filling with an empty list after a full one must take the two old entries out again and
    // leave Clear where it is.
    ASSERT_TRUE(fillRecentMenu(editor, Qel_recent_documents()));
    EXPECT_EQ(texts(), (std::vector<ustring>{u"(empty) (grey)", u"&Clear"}));
}

// Windows save and open on threads of their own: the application's list,
// changed from several at once while another copies it, keeps every path
// once.
TEST(RecentDocuments, SharedListTakesPathsFromManyThreadsAtOnce)
{
    Shared_recent_documents shared;
    // The maximum has to hold all 4 x 4 = 16 paths; with a smaller one, entries would drop out and
    // the final count would fail.
    shared.locked()->setMaxEntries(kRecentDocumentsMax);
    constexpr int kThreads = 4, kPathsEach = 4, kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&shared, t] {
            // The letter names the thread and the digit runs from 0 to 3: thread 1 in round 6 adds
            // "/music/b2.scrivo". Each path is added 500 times, so nearly every call moves an
            // entry that is already there.
            for (int round = 0; round < kRounds; ++round)
                shared.locked()->add(u"/music/" + ustring(1, char16_t(u'a' + t)) +
                                     ustring(1, char16_t(u'0' + round % kPathsEach)) + u".scrivo");
        });
    // Written by the copying thread alone and read after the join, so it needs no lock.
    std::size_t longest = 0;
    threads.emplace_back([&] {
        for (int round = 0; round < kRounds; ++round)
            longest = std::max(longest, shared.copy().entries().size());
    });
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<std::filesystem::path> entries = shared.copy().entries();
    EXPECT_EQ(entries.size(), std::size_t(kThreads * kPathsEach));
    // A set drops duplicates, so equal sizes mean that no path is listed twice.
    EXPECT_EQ(std::set<std::filesystem::path>(entries.begin(), entries.end()).size(), entries.size());
    EXPECT_LE(longest, kRecentDocumentsMax);
}

}  // namespace
