/*
 * Feeds gettext catalogues to TranslationTable and checks what it answers for contexts, variables,
 * byte orders and damaged input. The catalogues are either read from disk by fileBytes() or put
 * together word by word by HandCatalogue, and both travel as a byte vector through loadBytes(),
 * which wraps them in a MemoryStream for load(). Results come back on two paths: translate() looks
 * up single keys, while a Recorder passed as listener notes the entries in the order load()
 * reports them. Tables, streams and recorders are created inside the tests, so no state passes
 * from one test to the next.
 */
#include "cloud/base/auto_ptr.h"
#include "cloud/base/stream.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/translation_table.h"
#include "tests/cloud/cloud_text.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace translation_table_test {

using namespace Zyn;

using cloud_test::narrow;

// A missing file is reported with EXPECT_TRUE because gtest's ASSERT macros need a function
// returning void. The caller then receives an empty vector, which load() refuses, so its own
// ASSERT on the load stops the test.
std::vector<unsigned char> fileBytes(const std::string& name)
{
    std::ifstream in(std::string(SCRIVO_CLOUD_CATALOGUES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An empty vector skips the write, as its data() may be null, and yields an empty stream. The seek
// back to 0 is needed because the write leaves the position behind the last byte, where load()
// would find nothing to read.
AutoPtr<MemoryStream> streamOf(const std::vector<unsigned char>& bytes)
{
    AutoPtr<MemoryStream> stream(new MemoryStream);
    if (!bytes.empty()) {
        EXPECT_EQ(stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size())),
                  static_cast<std::int32_t>(bytes.size()));
    }
    stream->seek(0, kSeekSet);
    return stream;
}

// The helper's own reference to the stream ends on return, so lookups made later must work from
// what load() put into the table.
Result loadBytes(TranslationTable& table, const std::vector<unsigned char>& bytes,
                 ITranslationListener* listener = nullptr)
{
    AutoPtr<MemoryStream> stream = streamOf(bytes);
    return table.load(stream.get(), listener);
}

// The text is returned whatever the result code is, since a missing key still yields text: "Save"
// comes back as "Save" with kResultFalse. A test that must tell a hit from a miss therefore passes
// result.
std::string translate(TranslationTable& table, const char* context, const char* key, Result* result = nullptr)
{
    String out;
    const Result answer = table.getTranslation(out, context, key);
    if (result != nullptr)
        *result = answer;
    return narrow(out);
}

// A catalogue written by hand: the header, the two descriptor tables and the
// strings, each number as given (so that a test can corrupt any of them).
struct HandCatalogue {
    struct Pair {
        std::string source;
        std::string translation;
    };

    // Writes a header of seven words (28 bytes), the source descriptors, the translation
    // descriptors and then the strings. With the three pairs of the corruption test the tables
    // start at 28 and 52 and the strings at 76, for 99 bytes in all. Pairs keep the order given;
    // they are not sorted by source.
    std::vector<unsigned char> build(const std::vector<Pair>& pairs) const
    {
        const auto count = static_cast<std::uint32_t>(pairs.size());
        const std::uint32_t sources = 28;
        const std::uint32_t translations = sources + count * 8;
        std::uint32_t at = translations + count * 8;
        std::vector<std::uint32_t> descriptors;
        std::string strings;
        // Side 0 collects the sources and side 1 the translations, so the one descriptor vector
        // holds both tables back to back, just as the header's two offsets expect.
        for (int side = 0; side < 2; ++side) {
            for (const Pair& pair : pairs) {
                const std::string& text = side == 0 ? pair.source : pair.translation;
                // The length leaves out the terminator that is still written after the text. "Yes"
                // is stored as length 3 but takes 4 bytes, so the next string starts 4 further on.
                descriptors.push_back(static_cast<std::uint32_t>(text.size()));
                descriptors.push_back(at + static_cast<std::uint32_t>(strings.size()));
                strings += text;
                strings.push_back('\0');
            }
        }
        std::vector<std::uint32_t> words = {magic, 0, count, sources, translations, 0, 0};
        words.insert(words.end(), descriptors.begin(), descriptors.end());
        std::vector<unsigned char> bytes;
        for (std::uint32_t word : words) {
            // Shifting the lowest byte out first gives little-endian words whatever the byte order
            // of the machine running the test.
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<unsigned char>(word >> (8 * i)));
        }
        bytes.insert(bytes.end(), strings.begin(), strings.end());
        return bytes;
    }

    // Can be changed before build() to make a file whose layout is right but whose first word is
    // not.
    std::uint32_t magic = TranslationTable::kMagic;
};

// Overwrites four bytes in place, little-endian like build(), so the size and the other offsets
// stay as they were. The caller must keep offset + 3 inside the vector, since operator[] does not
// check.
void putWord(std::vector<unsigned char>& bytes, std::size_t offset, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<unsigned char>(word >> (8 * i));
}

// Joins each reported entry as context|key|translation, for example "b|x|second x". An empty part
// leaves its bars standing: "|Empty|no context" has no context and "x||no key" has no key. Context
// and key must come with a non-null chars(), because std::string cannot be built from null.
struct Recorder final : public Unknown, public ITranslationListener {
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    void onTranslation(const CString& context, const CString& key, const String& translation) override
    {
        seen.push_back(std::string(context.chars()) + "|" + key.chars() + "|" + narrow(translation));
    }
    std::vector<std::string> seen;
};

// A source text written as "[context]key" is split at the brackets. The context picks between
// several translations of one key, but a context that does not match is no miss.
TEST(TranslationTable, ContextsOfMsgfmtCatalogue)
{
    AutoPtr<TranslationTable> table(new TranslationTable);
    ASSERT_EQ(loadBytes(*table.get(), fileBytes("translations.mo")), kResultOk);
    // One context: found with it, with another and with none.
    EXPECT_EQ(translate(*table.get(), "menu", "Open"), "Öffnen");
    EXPECT_EQ(translate(*table.get(), "toolbar", "Open"), "Öffnen");
    EXPECT_EQ(translate(*table.get(), nullptr, "Open"), "Öffnen");
    // Two contexts under one key.
    EXPECT_EQ(translate(*table.get(), "a", "x"), "first x");
    EXPECT_EQ(translate(*table.get(), "b", "x"), "second x");
    // With no item for "c" or for the empty context, the first item loaded under the key answers.
    EXPECT_EQ(translate(*table.get(), "c", "x"), "first x");
    EXPECT_EQ(translate(*table.get(), "", "x"), "first x");
    // No closing bracket: the whole text is the key.
    EXPECT_EQ(translate(*table.get(), nullptr, "[broken context"), "no context");
    Result result = kResultOk;
    EXPECT_EQ(translate(*table.get(), nullptr, "Save", &result), "Save");
    EXPECT_EQ(result, kResultFalse);
    // An empty translation is not added; the header entry neither.
    EXPECT_EQ(translate(*table.get(), nullptr, "Untranslated", &result), "Untranslated");
    EXPECT_EQ(result, kResultFalse);
    // The empty key counts as found and gives empty text, so the header entry's text does not show
    // up here.
    EXPECT_EQ(translate(*table.get(), nullptr, "", &result), "");
    EXPECT_EQ(result, kResultOk);
}

TEST(TranslationTable, BothByteOrdersLoadTheSameEntries)
{
    AutoPtr<TranslationTable> little(new TranslationTable);
    AutoPtr<TranslationTable> big(new TranslationTable);
    AutoPtr<Recorder> littleSeen(new Recorder);
    AutoPtr<Recorder> bigSeen(new Recorder);
    const std::vector<unsigned char> bigBytes = fileBytes("translations-be.mo");
    // Must be an ASSERT: indexing an empty vector in the next check would be undefined.
    ASSERT_GE(bigBytes.size(), 4u);
    // The top byte of the magic number comes first in a big-endian file, so this proves the
    // catalogue really has the other byte order.
    EXPECT_EQ(bigBytes[0], 0x95);
    ASSERT_EQ(loadBytes(*little.get(), fileBytes("translations.mo"), littleSeen.get()), kResultOk);
    ASSERT_EQ(loadBytes(*big.get(), bigBytes, bigSeen.get()), kResultOk);
    EXPECT_EQ(littleSeen->seen, bigSeen->seen);
    // Counts entries, not keys: "x" is reported once for context a and once for b. The header and
    // the untranslated entry are not reported.
    EXPECT_EQ(bigSeen->seen.size(), 7u);
    EXPECT_NE(std::find(bigSeen->seen.begin(), bigSeen->seen.end(), "b|x|second x"), bigSeen->seen.end());
    EXPECT_EQ(translate(*big.get(), "menu", "Open"), "Öffnen");
    EXPECT_EQ(little->keyCount(), big->keyCount());
}

// Variables are written $name in translations and in keys that have no translation. Expansion
// depends on variables being defined: the second table has none and returns "$app" and "$$5"
// untouched, while the first turns "$$5" into "$5".
TEST(TranslationTable, VariablesExpandInTranslationsAndMissingKeys)
{
    AutoPtr<TranslationTable> table(new TranslationTable);
    ASSERT_EQ(table->setVariable("app", String("Editor")), kResultOk);
    // A later definition of a name is never found.
    ASSERT_EQ(table->setVariable("app", String("Other")), kResultOk);
    ASSERT_EQ(loadBytes(*table.get(), fileBytes("translations.mo")), kResultOk);
    EXPECT_EQ(translate(*table.get(), nullptr, "About"), "About Editor");
    EXPECT_EQ(translate(*table.get(), nullptr, "Cost"), "Cost: $5");
    EXPECT_EQ(translate(*table.get(), nullptr, "Nope"), "$nope");
    Result result = kResultOk;
    // The key is missing, so the key itself is expanded and returned, still with kResultFalse. The
    // name ends at the "!", which stays in the text.
    EXPECT_EQ(translate(*table.get(), nullptr, "Welcome to $app!", &result), "Welcome to Editor!");
    EXPECT_EQ(result, kResultFalse);
    // A dollar sign followed by a space or by the end of the text starts no name and is kept.
    EXPECT_EQ(translate(*table.get(), nullptr, "Price $ 5 $"), "Price $ 5 $");

    AutoPtr<TranslationTable> plain(new TranslationTable);
    ASSERT_EQ(loadBytes(*plain.get(), fileBytes("translations.mo")), kResultOk);
    EXPECT_EQ(translate(*plain.get(), nullptr, "About"), "About $app");
    EXPECT_EQ(translate(*plain.get(), nullptr, "Cost"), "Cost: $$5");
}

TEST(TranslationTable, WideKeysAndReplacedItems)
{
    AutoPtr<TranslationTable> table(new TranslationTable);
    table->addTranslation("Caf&#233;", CString(), String("Coffee shop"));
    table->addTranslation("Open", CString("menu"), String("first"));
    // The same key and context as the line before, so the translation is replaced rather than
    // added beside the first.
    table->addTranslation("Open", CString("menu"), String("second"));
    String key;
    key.append(u"Caf\u00e9");
    String out;
    EXPECT_EQ(table->getTranslation(out, nullptr, key), kResultOk);
    EXPECT_EQ(narrow(out), "Coffee shop");
    String missing;
    missing.append(u"Gr\u00fc\u00dfe");
    // This lookup with a 16-bit key answers kResultOk even though the table lacks the key, and
    // hands the key back as the text.
    EXPECT_EQ(table->getTranslation(out, nullptr, missing), kResultOk);
    EXPECT_EQ(narrow(out), "Grüße");
    EXPECT_EQ(translate(*table.get(), "menu", "Open"), "second");
}

TEST(TranslationTable, EmptyContextsAndKeysOwnTheirText)
{
    AutoPtr<TranslationTable> table(new TranslationTable);
    AutoPtr<Recorder> seen(new Recorder);
    const std::vector<unsigned char> bytes = HandCatalogue().build({{"[]Empty", "no context"}, {"[x]", "no key"}});
    ASSERT_EQ(loadBytes(*table.get(), bytes, seen.get()), kResultOk);
    EXPECT_EQ(seen->seen, (std::vector<std::string>{"|Empty|no context", "x||no key"}));
    EXPECT_EQ(translate(*table.get(), "other", "Empty"), "no context");
    std::string context = "kept";
    // The view points into the buffer of context, which the next assignment overwrites, so the
    // table has to store its own copy of the characters.
    table->addTranslation("Viewed", CString::view(context.c_str()), String("first"));
    context = "gone";
    table->addTranslation("Viewed", CString("two"), String("second"));
    EXPECT_EQ(translate(*table.get(), "kept", "Viewed"), "first");
    EXPECT_EQ(translate(*table.get(), "two", "Viewed"), "second");
}

// A stream that cannot seek, or no stream, gives kResultInvalidArgument; contents that cannot be
// used give kResultFailed instead, as the corruption test shows.
TEST(TranslationTable, StreamThatCannotSeekIsRefused)
{
    struct OneWay final : public Unknown, public IStream {
        Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
        std::uint32_t retain() override { return retainCount(); }
        std::uint32_t release() override { return releaseCount(); }
        std::int32_t read(void*, std::int32_t) override { return 0; }
        std::int32_t write(const void*, std::int32_t) override { return -1; }
        std::int64_t tell() override { return 0; }
        bool isSeekable() override { return false; }
        std::int64_t seek(std::int64_t, std::int32_t) override { return -1; }
    };
    AutoPtr<TranslationTable> table(new TranslationTable);
    AutoPtr<OneWay> stream(new OneWay);
    EXPECT_EQ(table->load(stream.get(), nullptr), kResultInvalidArgument);
    EXPECT_EQ(table->load(nullptr, nullptr), kResultInvalidArgument);
}

// Loading is all or nothing. Each case damages one aspect of a catalogue, and the table must
// refuse it without reporting an entry to the listener or changing what an earlier load put there.
TEST(TranslationTable, CorruptCataloguesAreRefusedAndTheTableKeepsWhatItHad)
{
    const HandCatalogue hand;
    const std::vector<unsigned char> good = hand.build({{"", "header"}, {"Yes", "Ja"}, {"No", "Nein"}});
    // Offsets of the fields the cases corrupt.
    constexpr std::size_t kCount = 8;
    constexpr std::size_t kSourceTable = 12;
    // The descriptor at 28 belongs to the header entry with its empty source, so the "first"
    // string is "Yes": its length is at 36 and its offset at 40.
    constexpr std::size_t kFirstSourceLength = 28 + 8;
    constexpr std::size_t kFirstSourceOffset = 28 + 12;
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"short header", std::vector<unsigned char>(good.begin(), good.begin() + 20)});
    // Cuts the last three bytes, the "in" of "Nein" and its terminator, while the descriptor still
    // claims the full length.
    cases.push_back({"truncated strings", std::vector<unsigned char>(good.begin(), good.end() - 3)});
    cases.push_back({"truncated tables", std::vector<unsigned char>(good.begin(), good.begin() + 40)});
    {
        HandCatalogue wrong;
        wrong.magic = 0x12345678u;
        cases.push_back({"wrong magic", wrong.build({{"Yes", "Ja"}})});
    }
    {
        std::vector<unsigned char> bytes = good;
        // Offset 77 plus this length wraps to 76 in 32 bits, so a check that adds the two before
        // comparing would let it through.
        putWord(bytes, kFirstSourceLength, 0xFFFFFFFFu);
        cases.push_back({"length 0xFFFFFFFF", bytes});
    }
    {
        std::vector<unsigned char> bytes = good;
        putWord(bytes, kFirstSourceOffset, static_cast<std::uint32_t>(good.size()));
        cases.push_back({"string past the end", bytes});
    }
    {
        std::vector<unsigned char> bytes = good;
        // At 8 bytes a descriptor this claims a table of 0x80000000 bytes in a file of 99.
        putWord(bytes, kCount, 0x10000000u);
        cases.push_back({"count past the end", bytes});
    }
    {
        std::vector<unsigned char> bytes = good;
        // Three descriptors from here end at 0xFFFFFFF0 + 24, which wraps to 8 in 32 bits and
        // would look like a place inside the file.
        putWord(bytes, kSourceTable, 0xFFFFFFF0u);
        cases.push_back({"table past the end", bytes});
    }
    {
        // The second entry's translation placed over the first's.
        std::vector<unsigned char> bytes = good;
        const std::size_t translations = 28 + 3 * 8;
        // Reads the offset of "Ja", 91, from byte 64. The top byte is cast before its shift
        // because a plain int could not hold a set high bit there.
        const std::uint32_t first = bytes[translations + 12] | bytes[translations + 13] << 8 |
                                    bytes[translations + 14] << 16 |
                                    static_cast<std::uint32_t>(bytes[translations + 15]) << 24;
        putWord(bytes, translations + 20, first);
        cases.push_back({"overlapping strings", bytes});
    }
    {
        // A string inside the descriptor tables.
        std::vector<unsigned char> bytes = good;
        // Byte 30 lies inside the first source descriptor, which covers 28 to 35.
        putWord(bytes, kFirstSourceOffset, 30);
        cases.push_back({"string over the tables", bytes});
    }
    {
        // Many descriptors pointing at one long string: refused, not multiplied.
        std::vector<HandCatalogue::Pair> pairs(200, {"k", std::string(1000, 'v')});
        std::vector<unsigned char> bytes = hand.build(pairs);
        const std::size_t translations = 28 + 200 * 8;
        const std::uint32_t first = bytes[translations + 4] | bytes[translations + 5] << 8 |
                                    bytes[translations + 6] << 16 |
                                    static_cast<std::uint32_t>(bytes[translations + 7]) << 24;
        // Starts at 1 because entry 0 already points at the string. Each of the 200 descriptors
        // claims 1000 bytes, so copying them all would take 200,000 characters from a single text.
        for (std::size_t i = 1; i < 200; ++i)
            putWord(bytes, translations + i * 8 + 4, first);
        cases.push_back({"shared string", bytes});
    }

    for (const Case& bad : cases) {
        // Each case gets a fresh table with a good catalogue in it, so there is something to lose
        // and no case can affect the next.
        AutoPtr<TranslationTable> table(new TranslationTable);
        ASSERT_EQ(loadBytes(*table.get(), fileBytes("translations.mo")), kResultOk);
        const std::int32_t keys = table->keyCount();
        AutoPtr<Recorder> seen(new Recorder);
        EXPECT_EQ(loadBytes(*table.get(), bad.bytes, seen.get()), kResultFailed) << bad.what;
        EXPECT_TRUE(seen->seen.empty()) << bad.what;
        EXPECT_EQ(table->keyCount(), keys) << bad.what;
        EXPECT_EQ(translate(*table.get(), "menu", "Open"), "Öffnen") << bad.what;
        Result result = kResultOk;
        // "Yes" stands in many of the damaged files but not in the one loaded before, so finding
        // it would reveal a partial load.
        EXPECT_EQ(translate(*table.get(), nullptr, "Yes", &result), "Yes") << bad.what;
        EXPECT_EQ(result, kResultFalse) << bad.what;
    }
    AutoPtr<TranslationTable> table(new TranslationTable);
    // Loads the undamaged bytes to show that the cases above were refused for their damage and not
    // for the way the catalogue is built. Two keys remain of three pairs, as the header entry is
    // not added.
    EXPECT_EQ(loadBytes(*table.get(), good), kResultOk);
    EXPECT_EQ(translate(*table.get(), nullptr, "No"), "Nein");
    EXPECT_EQ(table->keyCount(), 2);
}

}  // namespace translation_table_test
