/*
 * Checks that Qel_recent_documents keeps paths newest first, moves a repeated path to the front,
 * limits their number and survives a round trip through a registry hive. The limit is stored
 * beside the entries as DocumentCount and decides how many of them are read back. Each test builds
 * its own hives and lists, so nothing carries over.
 */
#include "platform/registry.h"
#include "ui-win32/qel_recent_documents.h"

#include <gtest/gtest.h>

namespace {

constexpr char16_t kRoot[] = u"Software/Scrivo Music/Scrivo 0";
constexpr char16_t kKey[] = u"Software/Scrivo Music/Scrivo 0/Recent Document List";

TEST(RecentDocuments, StoredCountIsClampedToTwoThroughSixteen)
{
    struct Case {
        std::uint32_t stored;
        std::size_t max;
    };
    // The rows lie on both sides of each bound: 1 rises to 2 and 20 falls to 16, while 2, 7 and 16
    // stay.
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
    // With a count of 3, the empty second entry is skipped without ending the read, and entries 4
    // and 5 are not taken.
    hive.setDword(kKey, u"DocumentCount", 3);
    hive.setText(kKey, u"Document1", u"/a.scrivo");
    hive.setText(kKey, u"Document2", u"");
    hive.setText(kKey, u"Document3", u"/c.scrivo");
    hive.setText(kKey, u"Document4", u"/beyond.scrivo");
    hive.setDword(kKey, u"Document5", 5);
    Qel_recent_documents list;
    list.readFromRegistry(hive, kRoot);
    EXPECT_EQ(list.entries(), (std::vector<ustring>{u"/a.scrivo", u"/c.scrivo"}));
}

TEST(RecentDocuments, SaveAndReadBackWithoutStaleEntries)
{
    platform::RegistryHive hive;
    Qel_recent_documents first;
    first.setMaxEntries(7);
    // Four adds give /4, /3, /2, /1; the second /2 then moves to the front and is not listed
    // twice.
    for (const char16_t* path : {u"/1", u"/2", u"/3", u"/4", u"/2"})
        first.add(path);
    EXPECT_EQ(first.entries(), (std::vector<ustring>{u"/2", u"/4", u"/3", u"/1"}));
    ASSERT_TRUE(first.writeToRegistry(hive, kRoot));

    // A shorter list later: the old fourth entry must not come back.
    Qel_recent_documents second;
    // The same maximum of 7 as before, so the stored count alone would still let the first list's
    // entries 2 to 4 be read.
    second.setMaxEntries(7);
    second.add(u"/only");
    ASSERT_TRUE(second.writeToRegistry(hive, kRoot));

    Qel_recent_documents read;
    read.readFromRegistry(hive, kRoot);
    EXPECT_EQ(read.maxEntries(), 7u);
    EXPECT_EQ(read.entries(), (std::vector<ustring>{u"/only"}));
    const platform::RegistryValue* count = hive.value(kKey, u"DocumentCount");
    ASSERT_NE(count, nullptr);
    // The maximum is stored, not the number of entries, which is 1 here.
    EXPECT_EQ(platform::registryDword(*count), 7u);
}

TEST(RecentDocuments, LoweringTheMaximumDropsTheOldest)
{
    Qel_recent_documents list;
    list.setMaxEntries(4);
    for (const char16_t* path : {u"/1", u"/2", u"/3", u"/4"})
        list.add(path);
    // The cut happens at once, without waiting for the next add: /4, /3, /2, /1 becomes /4, /3.
    list.setMaxEntries(2);
    EXPECT_EQ(list.entries(), (std::vector<ustring>{u"/4", u"/3"}));
    list.add(u"/5");
    EXPECT_EQ(list.entries(), (std::vector<ustring>{u"/5", u"/4"}));
}

}  // namespace
