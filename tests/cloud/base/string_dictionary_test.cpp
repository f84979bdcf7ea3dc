/*
 * Checks the wide and the byte string dictionary against one set of rules: pairs stay in insertion
 * order, duplicate keys may stand side by side, and a lookup takes the first match. The tests
 * change a dictionary by key and then read it back by index, mostly through pairsOf, so that
 * content, order and count are compared together. Saving, loading and converting between the two
 * kinds are followed from the source dictionary through an archive or a target and back. The
 * longest test drives the byte kind through growth, removal, a change of the case rule and
 * arguments that point into its own store.
 */
#include "cloud/base/attributes.h"
#include "cloud/base/string_dictionary.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Zyn;
using Pairs = std::vector<std::pair<std::string, std::string>>;

using cloud_test::narrow;

// Copies the pairs out in index order, so one comparison covers keys, values, order, duplicates
// and count. Both texts are narrowed to let expectations be written as plain literals.
Pairs pairsOf(const IStringDictionary& dictionary)
{
    Pairs answer;
    for (std::int32_t i = 0; i < dictionary.count(); ++i)
        answer.emplace_back(narrow(dictionary.keyAt(i)), narrow(dictionary.valueAt(i)));
    return answer;
}

// Same flattening for the byte kind. The texts are read through chars() up to the terminator, so a
// byte after an embedded zero would not show here.
Pairs pairsOf(const ICStringDictionary& dictionary)
{
    Pairs answer;
    for (std::int32_t i = 0; i < dictionary.count(); ++i)
        answer.emplace_back(dictionary.keyAt(i).chars(), dictionary.valueAt(i).chars());
    return answer;
}

TEST(CloudStringDictionary, DuplicateKeysTakeTheFirstMatch)
{
    StringDictionary wide;
    wide.append(String("a"), String("1"));
    wide.append(String("a"), String("2"));
    EXPECT_EQ(narrow(wide.lookup(String("a"))), "1");
    EXPECT_EQ(wide.count(), 2);
    // One call takes out one pair: {a,1},{a,2} becomes {a,2}, and the second "a" is then the first
    // match.
    wide.remove(String("a"));
    EXPECT_EQ(pairsOf(wide), (Pairs{{"a", "2"}}));
    // Removing a key that is not there is no error and leaves the count at 1.
    wide.remove(String("b"));
    EXPECT_EQ(wide.count(), 1);

    CStringDictionary bytes;
    bytes.append("a", "1");
    bytes.append("a", "2");
    EXPECT_STREQ(bytes.lookup("a").chars(), "1");
    bytes.remove("a");
    EXPECT_EQ(pairsOf(bytes), (Pairs{{"a", "2"}}));
}

TEST(CloudStringDictionary, ClearedFlagMatchesKeysWithoutCase)
{
    CStringDictionary bytes;
    bytes.append("Content-Type", "text/xml");
    EXPECT_TRUE(bytes.isCaseSensitive());
    // A miss answers an empty text, which a caller can't tell from a stored empty value.
    EXPECT_TRUE(bytes.lookup("CONTENT-TYPE").isEmpty());
    bytes.setCaseSensitive(false);
    EXPECT_STREQ(bytes.lookup("CONTENT-TYPE").chars(), "text/xml");
    // With the flag cleared, set finds the pair under another spelling. It replaces the value and
    // keeps the key as first stored, so the result is "Content-Type" and not "content-type".
    bytes.set("content-type", "text/plain");
    EXPECT_EQ(pairsOf(bytes), (Pairs{{"Content-Type", "text/plain"}}));

    StringDictionary wide;
    wide.append(String("Content-Type"), String("text/xml"));
    EXPECT_TRUE(wide.lookup(String("CONTENT-TYPE")).isEmpty());
    wide.setCaseSensitive(false);
    EXPECT_EQ(narrow(wide.lookup(String("CONTENT-TYPE"))), "text/xml");
}

TEST(CloudStringDictionary, SetKeepsTheIndexAndOutOfRangeIsEmpty)
{
    StringDictionary wide;
    for (const char* key : {"a", "b", "c"})
        wide.set(String(key), String("0"));
    // A set on an existing key writes in place: "b" stays at index 1 and doesn't move behind "c".
    wide.set(String("b"), String("9"));
    EXPECT_EQ(pairsOf(wide), (Pairs{{"a", "0"}, {"b", "9"}, {"c", "0"}}));
    // Both ends are tested, one below the first index and one past the last. Each answers an empty
    // text instead of failing.
    EXPECT_TRUE(wide.keyAt(-1).isEmpty());
    EXPECT_TRUE(wide.valueAt(wide.count()).isEmpty());

    CStringDictionary bytes;
    bytes.append("k", "v");
    EXPECT_TRUE(bytes.keyAt(-1).isEmpty());
    EXPECT_TRUE(bytes.valueAt(1).isEmpty());
}

TEST(CloudStringDictionary, EqualsNeedsTheSameOrderAndIgnoresTheFlag)
{
    StringDictionary first;
    StringDictionary second;
    first.append(String("a"), String("1"));
    first.append(String("b"), String("2"));
    // The same two pairs in the opposite order. Equality goes by position, so {a,b} and {b,a}
    // differ although every lookup would agree.
    second.append(String("b"), String("2"));
    second.append(String("a"), String("1"));
    EXPECT_FALSE(first.equals(second));
    StringDictionary copy(first);
    // The copy now has the same pairs but another case rule, and it must still compare equal.
    copy.setCaseSensitive(false);
    EXPECT_TRUE(first.equals(copy));
    CStringDictionary other;
    // Two wide pairs against an empty byte dictionary. The next line shows that an empty
    // dictionary still equals itself.
    EXPECT_FALSE(first.equals(other));
    EXPECT_TRUE(other.equals(other));
}

TEST(CloudStringDictionary, ConvertsBetweenTheTwoKinds)
{
    StringDictionary wide;
    wide.append(String("k"), String("v"));
    CStringDictionary bytes;
    // A pair already in the target, to show that convertTo replaces the content and doesn't add to
    // it.
    bytes.append("stale", "x");
    wide.convertTo(bytes, kEncodingUtf8);
    EXPECT_EQ(pairsOf(bytes), (Pairs{{"k", "v"}}));
    StringDictionary back;
    bytes.convertTo(back, kEncodingUtf8);
    EXPECT_TRUE(back.equals(wide));
}

TEST(CloudStringDictionary, SaveAndLoadKeepOrderAndDuplicates)
{
    StringDictionary wide;
    wide.append(String("a"), String("1"));
    wide.append(String("b"), String("2"));
    // The second "a" is the point of this data: an archive keyed by name would keep just one of
    // the two values.
    wide.append(String("a"), String("3"));
    Attributes archive;
    Storage storage(archive);
    EXPECT_TRUE(wide.save(storage));
    StringDictionary loaded;
    // The target starts with a foreign pair and a cleared flag. Loading must drop the pair and
    // bring back both "a" entries, so it can't go through set, which would merge them into one.
    loaded.append(String("stale"), String("x"));
    loaded.setCaseSensitive(false);
    EXPECT_TRUE(loaded.load(storage));
    EXPECT_EQ(pairsOf(loaded), (Pairs{{"a", "1"}, {"b", "2"}, {"a", "3"}}));

    // Each pair is an anonymous Association with "key" and "value".
    Iterator* items = archive.newQueueIterator("", Association::metaClass());
    ASSERT_NE(items, nullptr);
    auto* association = static_cast<Association*>(items->next());
    ASSERT_NE(association, nullptr);
    // Saving the first association into attributes of its own makes its two fields readable by
    // name.
    Attributes state;
    Storage associationStorage(state);
    association->save(associationStorage);
    EXPECT_EQ(narrow(state.getString("key")), "a");
    EXPECT_EQ(narrow(state.getString("value")), "1");
    items->release();
}

TEST(CloudStringDictionary, ByteDictionaryRoundTripKeepsAsciiAndLosesHighBytes)
{
    CStringDictionary bytes;
    bytes.append("Accept", "text/*");
    // The value ends in one byte above the ASCII range. After the round trip the test asks just
    // that it differs, not what it became; the pair itself must survive, since two are counted.
    bytes.append("Accept", "caf\xE9");
    Attributes archive;
    Storage storage(archive);
    bytes.save(storage);
    CStringDictionary loaded;
    loaded.load(storage);
    ASSERT_EQ(loaded.count(), 2);
    EXPECT_STREQ(loaded.keyAt(0).chars(), "Accept");
    EXPECT_STREQ(loaded.valueAt(0).chars(), "text/*");
    EXPECT_STRNE(loaded.valueAt(1).chars(), "caf\xE9");
}

TEST(CloudStringDictionary, ByteTextsAreCopiedEvenWhenEmpty)
{
    // Keys and values outlive the caller's buffers, empty ones too.
    char key[4] = "";
    char value[4] = "";
    CStringDictionary bytes;
    bytes.append(key, value);
    bytes.set("X-Empty", value);
    // Overwrites both buffers after the calls. A dictionary that had stored the pointers would now
    // show "k" and "v" where the empty texts are expected.
    std::strcpy(key, "k");
    std::strcpy(value, "v");
    EXPECT_STREQ(bytes.keyAt(0).chars(), "");
    EXPECT_STREQ(bytes.valueAt(0).chars(), "");
    EXPECT_STREQ(bytes.lookup("X-Empty").chars(), "");
}

// Past a handful of pairs the byte dictionary finds names through an index;
// the rules stay those of the linear search it replaces.
TEST(CloudStringDictionary, ByteLookupsKeepTheirRulesAsTheIndexGrowsAndEmpties)
{
    CStringDictionary bytes;
    bytes.setCaseSensitive(false);
    // Far above the handful of pairs at which the index comes into use, so additions run through
    // both ways of searching.
    constexpr int kNames = 100;
    const auto name = [](int i) { return "Name-" + std::to_string(i); };
    const auto upper = [](int i) { return "NAME-" + std::to_string(i); };
    // The second round fills a dictionary that was emptied, where entries left in the index from
    // the first round would give false hits.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < kNames; ++i)
            bytes.set(name(i).c_str(), ("v" + std::to_string(i)).c_str());
        ASSERT_EQ(bytes.count(), kNames);
        // Stored as "Name-i" and asked for as "NAME-i": the index has to treat both spellings as
        // one name while the flag is cleared.
        for (int i = 0; i < kNames; ++i)
            ASSERT_EQ(std::string(bytes.lookup(upper(i).c_str()).chars()), "v" + std::to_string(i)) << i;
        // Another spelling replaces the value in place, longer and then shorter.
        const std::string longer(300, 'L');
        // Replaces the three characters of "v50" with 300, so the new value can't fit where the
        // old one was.
        bytes.set("name-50", longer.c_str());
        EXPECT_EQ(std::string(bytes.valueAt(50).chars()), longer);
        bytes.set("NAME-50", "s");
        EXPECT_EQ(std::string(bytes.keyAt(50).chars()), "Name-50");
        EXPECT_STREQ(bytes.lookup("name-50").chars(), "s");
        EXPECT_EQ(bytes.count(), kNames);
        EXPECT_TRUE(bytes.lookup("Name-100").isEmpty());
        // Emptying keeps nothing findable; the second round fills it again.
        bytes.removeAll();
        EXPECT_EQ(bytes.count(), 0);
        EXPECT_TRUE(bytes.lookup("Name-1").isEmpty());
    }

    // Duplicates: the first is found and removed first; later pairs move down.
    for (int i = 0; i < kNames; ++i)
        bytes.append(name(i).c_str(), "first");
    // Goes in at index 100 as the 101st pair. To the case-blind lookup it is a duplicate of
    // "Name-7".
    bytes.append(upper(7).c_str(), "second");
    EXPECT_STREQ(bytes.lookup("name-7").chars(), "first");
    bytes.remove("name-7");
    EXPECT_STREQ(bytes.lookup("name-7").chars(), "second");
    // With index 7 gone each later pair is one lower: "NAME-7" went from 100 to 99 and "Name-8"
    // from 8 to 7.
    EXPECT_EQ(std::string(bytes.keyAt(kNames - 1).chars()), upper(7));
    EXPECT_EQ(std::string(bytes.keyAt(7).chars()), name(8));
    // "Name-99" now stands at 98, so this lookup fails if the index still holds the positions from
    // before the removal.
    EXPECT_STREQ(bytes.lookup("NAME-99").chars(), "first");

    // The case rule can change after the index was built.
    bytes.setCaseSensitive(true);
    EXPECT_TRUE(bytes.lookup("NAME-8").isEmpty());
    EXPECT_STREQ(bytes.lookup("Name-8").chars(), "first");
    // "Name-7" was removed above, which leaves "NAME-7" as the one spelling that can match once
    // case counts.
    EXPECT_STREQ(bytes.lookup("NAME-7").chars(), "second");
    EXPECT_TRUE(bytes.lookup("name-7").isEmpty());

    // Values replaced many times over, each longer than the last, stay whole.
    std::string grown;
    for (int i = 0; i < 400; ++i) {
        // The letters run through the alphabet, so a value that was cut or mixed with an older one
        // would not compare equal at 400 characters.
        grown += static_cast<char>('a' + i % 26);
        bytes.set("Name-3", grown.c_str());
    }
    EXPECT_EQ(std::string(bytes.lookup("Name-3").chars()), grown);
    EXPECT_STREQ(bytes.lookup("Name-4").chars(), "first");
    EXPECT_EQ(std::string(bytes.keyAt(0).chars()), name(0));
    EXPECT_EQ(bytes.count(), kNames);

    // Texts read out of the dictionary's own store are set while that store
    // grows and moves.
    for (int i = 10; i < 60; ++i)
        bytes.setBytes(bytes.keyBytes(i), bytes.valueBytes(3));
    // The key is itself a value read from the dictionary, "first". No pair has that key yet, so
    // this adds one and the count ends at 101.
    bytes.setBytes(bytes.valueBytes(4), bytes.valueBytes(3));
    for (int i = 10; i < 60; ++i)
        ASSERT_EQ(std::string(bytes.valueAt(i).chars()), grown) << i;
    EXPECT_EQ(std::string(bytes.lookup("first").chars()), grown);
    EXPECT_EQ(bytes.count(), kNames + 1);
}

TEST(CloudStringDictionary, FactoriesAnswerEmptyCaseSensitiveImplementations)
{
    // The factory hands out a reference that the caller must release, as the last lines for each
    // kind do.
    IStringDictionary* wide = createStringDictionary();
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(wide->isCaseSensitive());
    EXPECT_EQ(wide->count(), 0);
    void* answer = nullptr;
    // A successful query adds a reference, which is released through the answered pointer. The
    // refused query below adds none, so nothing is released for it.
    EXPECT_EQ(wide->queryInterface(kIidStringDictionary, &answer), kResultOk);
    static_cast<IUnknown*>(answer)->release();
    EXPECT_EQ(wide->queryInterface(kIidCStringDictionary, &answer), kResultNoInterface);
    wide->release();
    ICStringDictionary* bytes = createCStringDictionary();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->count(), 0);
    bytes->release();
}

}  // namespace
