/*
 * Checks the string class, whose copies share one counted text object until one of them changes.
 * Many tests therefore look at two levels: the String, for its characters, and the text object
 * behind it, for its identity, reference count and buffer size. Default strings all point to one
 * shared empty text, which no change may touch. The rest covers searching, comparing, tokenizing,
 * replacing and case mapping, with attention to indexes out of range, terminators inside a run,
 * and arguments that point into the very string being changed.
 */
#include "cloud/base/auto_ptr.h"
#include "cloud/base/object.h"
#include "cloud/base/unicode_text.h"
#include "cloud/base/zyn_string.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Zyn;

// Used where a literal holds characters outside ASCII or comes from a UTF-16 table.
String text(const char16_t* units)
{
    String result;
    result.append(units);
    return result;
}

// Reaches the object behind the interface without taking a reference, so the counts read through
// it are those of the strings alone. The result is good only as long as the string keeps this
// text.
UnicodeText& objectOf(const String& value)
{
    return *UnicodeText::of(value.text());
}

TEST(CloudString, HashCodeIsTheUnitHash)
{
    EXPECT_EQ(String("A").hashCode(), 65u);
    // Each step multiplies by 65599 and adds the unit: 65 * 65599 + 66 = 4264001. The empty string
    // stays at the start value 0.
    EXPECT_EQ(String("AB").hashCode(), 4264001u);
    EXPECT_EQ(String().hashCode(), 0u);
}

TEST(CloudString, AppendingToADefaultStringLeavesTheSharedEmptyTextAlone)
{
    String first;
    String second;
    // Two default strings have the very same text object, so writing to it in place would change
    // both.
    EXPECT_EQ(first.text(), second.text());
    first.append(u"changed");
    EXPECT_EQ(first.view(), u"changed");
    EXPECT_TRUE(second.isEmpty());
    EXPECT_TRUE(String().isEmpty());
    EXPECT_TRUE(UnicodeText::sharedEmpty().isEmpty());
    // Clearing doesn't keep an emptied buffer; it goes back to the shared text.
    first.clear();
    EXPECT_EQ(first.text(), second.text());
}

// The shared empty text is not counted by the strings that point to it, and
// its count stays above 1, so that no change takes it for a sole holder's.
TEST(CloudString, EveryChangeOfAnEmptyStringMakesATextOfItsOwn)
{
    UnicodeText& empty = UnicodeText::sharedEmpty();
    // The value every later check compares with. It is read and not assumed, since other code may
    // have set it.
    const std::int32_t count = empty.referenceCount();
    EXPECT_GT(count, 1);
    // One row for each way to change a string. The lambdas capture nothing, which lets them be
    // held as plain function pointers.
    const struct {
        const char* name;
        void (*change)(String&);
    } cases[] = {
        {"append units", [](String& value) { value.append(u"ab", 2); }},
        {"append a string", [](String& value) { value.append(String("ab")); }},
        {"append 8-bit text", [](String& value) { value.appendCString(kEncodingAscii, "ab"); }},
        {"assign", [](String& value) { value.assign(u"ab"); }},
        {"insert", [](String& value) { value.insert(0, String("ab")); }},
        {"append a number", [](String& value) { value.appendNumber(12); }},
        {"detach, then change through the interface",
         [](String& value) {
             // A change through the interface goes straight to the text object, so detach has to
             // give the string its own text first.
             value.detach();
             value.text()->append(u"ab", 2);
         }},
    };
    // A holder through the interface retains and releases it in pairs.
    IString* shared = String().text();
    // On a counted object retain would answer one more than before. Here both calls answer the
    // same number, because the count doesn't move.
    EXPECT_EQ(shared->retain(), static_cast<std::uint32_t>(count));
    EXPECT_EQ(shared->release(), static_cast<std::uint32_t>(count));
    for (const auto& row : cases) {
        String value;
        // Points to the same empty text as value and would show a change that reached it.
        String copy = value;
        row.change(value);
        EXPECT_FALSE(value.isEmpty()) << row.name;
        EXPECT_NE(value.text(), static_cast<IString*>(&empty)) << row.name;
        EXPECT_TRUE(copy.isEmpty()) << row.name;
        EXPECT_TRUE(empty.isEmpty()) << row.name;
        EXPECT_EQ(empty.referenceCount(), count) << row.name;
    }
    std::vector<std::thread> threads;
    // Four threads create, copy and clear default strings at the same time. If any of these steps
    // counted the shared text without its opposite, the count would drift.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) {
                String value;
                String copy(value);
                copy.clear();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(empty.referenceCount(), count);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(CloudString, CopiesShareUntilOneChangesAndASoleOwnerDoesNotClone)
{
    String original("shared");
    String copy = original;
    EXPECT_EQ(copy.text(), original.text());
    // The text has two holders, so the append first makes a copy of it and original keeps
    // "shared".
    copy.append(u"!");
    EXPECT_NE(copy.text(), original.text());
    EXPECT_EQ(original.view(), u"shared");
    EXPECT_EQ(copy.view(), u"shared!");

    IString* before = copy.text();
    // With a single holder there is nothing to part from: detach succeeds and keeps the same
    // object.
    EXPECT_TRUE(copy.detach());
    EXPECT_EQ(copy.text(), before);
    EXPECT_EQ(objectOf(copy).referenceCount(), 1);

    // Self-assignment keeps the text.
    String& alias = copy;
    copy = alias;
    EXPECT_EQ(copy.view(), u"shared!");
}

// Copies of one text change on threads of their own: each change detaches,
// and the shared text, still held by the original, stays as it was.
TEST(CloudString, CopiesChangedOnSeveralThreadsEachDetach)
{
    const String original("shared");
    // Five strings now hold one text: the original and four copies.
    std::vector<String> copies(4, original);
    std::vector<std::thread> threads;
    for (String& copy : copies)
        threads.emplace_back([&copy] {
            // Each thread writes to its own String; what they have in common is the text behind it
            // and its count. The first append detaches and the other 199 change a text held once.
            for (int i = 0; i < 200; ++i)
                copy.append(u"ab", 2);
        });
    for (std::thread& thread : threads)
        thread.join();
    const std::u16string expected = u"shared" + [] {
        std::u16string runs;
        for (int i = 0; i < 200; ++i)
            runs += u"ab";
        return runs;
    }();
    for (const String& copy : copies) {
        // 6 + 200 * 2 = 406 units in every copy. A count of 1 here and for the original shows that
        // the five references were all given back or moved on.
        EXPECT_EQ(copy.view(), expected);
        EXPECT_EQ(objectOf(copy).referenceCount(), 1);
    }
    EXPECT_EQ(original.view(), u"shared");
    EXPECT_EQ(objectOf(original).referenceCount(), 1);
}

TEST(CloudString, BufferGrowsInStepsOf32Bytes)
{
    String value;
    value.assign(u"abcdefghijklmn", 14);
    // 14 units and the terminator take 30 bytes, which fit into the first step of 32.
    EXPECT_EQ(objectOf(value).capacity(), 32);
    value.append(u"o");
    EXPECT_EQ(value.length(), 15);
    // 15 units and the terminator take exactly 32 bytes, and still the buffer goes up to 64: the
    // size is rounded to the next step above, never to an equal one.
    EXPECT_EQ(objectOf(value).capacity(), 64);
    EXPECT_EQ(UnicodeText::bufferBytesFor(15), 64);
    EXPECT_EQ(UnicodeText::bufferBytesFor(14), 32);
    EXPECT_EQ(UnicodeText::bufferBytesFor(0), 32);

    // An exactly sized text grows within the smallest buffer, then past it,
    // and keeps its characters each time.
    AutoPtr<UnicodeText> exact(new UnicodeText);
    ASSERT_EQ(exact->setFromAscii("abc"), kResultOk);
    // Set from ASCII, the buffer is made to measure: four units with the terminator, 8 bytes.
    EXPECT_EQ(exact->capacity(), 8);
    // The last step needs 37 units, 74 bytes. Steps of 32 would give 96, but the buffer doubles
    // from 64 to 128.
    const struct {
        const char16_t* run;
        std::int32_t capacity;
        const char16_t* text;
    } steps[] = {
        {u"defgh", 32, u"abcdefgh"},
        {u"ijklmno", 64, u"abcdefghijklmno"},
        {u"pqrstuvwxyz0123456789", 128, u"abcdefghijklmnopqrstuvwxyz0123456789"},
    };
    for (const auto& step : steps) {
        // A count of -1 reads up to the terminator.
        ASSERT_EQ(exact->append(step.run, -1), kResultOk);
        EXPECT_EQ(exact->capacity(), step.capacity);
        EXPECT_EQ(std::u16string(exact->chars()), step.text);
        EXPECT_EQ(exact->length(), static_cast<std::int32_t>(std::u16string(step.text).size()));
    }
    // Leaves the object without a buffer, so the next set has to allocate one and the one after it
    // writes a shorter text.
    exact->freeChars();
    EXPECT_EQ(exact->chars(), nullptr);
    ASSERT_EQ(exact->setFromAscii("a text longer than the smallest buffer"), kResultOk);
    EXPECT_EQ(std::u16string(exact->chars()), u"a text longer than the smallest buffer");
    ASSERT_EQ(exact->setFromAscii("short"), kResultOk);
    EXPECT_EQ(std::u16string(exact->chars()), u"short");
}

// The length is kept beside the buffer, which now grows by doubling: every
// change must leave length, terminator and contents as the plain model has them.
TEST(CloudString, LengthFollowsEveryChangeAcrossManyBufferSteps)
{
    String value;
    // A plain standard string that gets the same changes and serves as the expected result.
    std::u16string model;
    for (int i = 0; i < 300; ++i) {
        // Runs of 8 to 12 units, so that the buffer's steps are met at varying fill.
        const std::u16string run = u"Violin " + std::u16string(static_cast<std::size_t>(i % 5 + 1), u'I');
        value.append(run.c_str(), static_cast<std::int32_t>(run.size()));
        model += run;
        // Removing and inserting start at different turns, the first at 0, 37, 74 and the second
        // at 52, 105, 158, so they mix with appends at many lengths.
        if (i % 37 == 0) {
            value.remove(3, 4);
            model.erase(3, 4);
        }
        if (i % 53 == 52) {
            value.insert(1, String("<>"));
            model.insert(1, u"<>");
        }
        ASSERT_EQ(value.length(), static_cast<std::int32_t>(model.size())) << i;
    }
    EXPECT_EQ(value.view(), model);
    EXPECT_EQ(value.chars()[model.size()], 0);
    // At least and not equal, because doubling can leave more room than the rounded size asks for.
    EXPECT_GE(objectOf(value).capacity(), UnicodeText::bufferBytesFor(value.length()));

    // The append after the cut must start at unit 100. A stale length would leave a gap or keep
    // old text; the right total is 103, of which 13 follow index 90.
    value.truncate(100);
    model.resize(100);
    EXPECT_EQ(value.length(), 100);
    value.append(u"end");
    model += u"end";
    EXPECT_EQ(value.view(), model);
    EXPECT_EQ(value.subString(90, -1).length(), 13);
    EXPECT_EQ(String(value).length(), 103);

    value.assign(u"  x  ");
    value.trimWhitespace();
    EXPECT_EQ(value.length(), 1);
    value.append(u"\u00e9");
    value.toAsciiApproximation();
    EXPECT_EQ(value.view(), u"xe");
    EXPECT_EQ(value.length(), 2);
}

TEST(CloudString, SubStringCutsOrAnswersTheEmptyString)
{
    struct Case {
        int index;
        int count;
        const char16_t* expected;
    };
    // A count of -1 means up to the end, and a count that is too large is cut to what is there. A
    // negative index, an index at the length or a count of 0 gives an empty result.
    const Case cases[] = {
        {2, -1, u"cdef"}, {6, 1, u""}, {0, 0, u""}, {-1, 2, u""}, {1, 2, u"bc"}, {4, 10, u"ef"}, {0, -1, u"abcdef"},
    };
    const String source("abcdef");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "," + std::to_string(c.count));
        EXPECT_EQ(source.subString(c.index, c.count).view(), c.expected);
    }
    // The interface answers null for an empty cut. The String wrapper turns that into the shared
    // empty text, as the last line of this test shows.
    EXPECT_EQ(source.text()->subString(6, 1), nullptr);
    EXPECT_EQ(source.text()->subString(0, 0), nullptr);
    EXPECT_EQ(source.subString(6, 1).text(), String().text());
}

TEST(CloudString, RemoveAndTruncateChangeOnlyWithinTheText)
{
    struct Case {
        int index;
        int count;
        const char16_t* expected;
    };
    // Unlike subString, remove doesn't cut a count that is too large: {1, 10} changes nothing,
    // though the result is still OK. A count of -1 removes from the index to the end.
    const Case cases[] = {{1, 10, u"abc"}, {1, -1, u"a"}, {-1, 1, u"abc"}, {0, 0, u"abc"}, {1, 1, u"ac"}, {0, 3, u""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "," + std::to_string(c.count));
        String value("abc");
        EXPECT_EQ(value.remove(c.index, c.count), kResultOk);
        EXPECT_EQ(value.view(), c.expected);
    }
    String value("abc");
    // The new length must be below the present one, so cutting three units to 3 is refused as
    // well.
    EXPECT_EQ(value.truncate(3), kResultInvalidArgument);
    EXPECT_EQ(value.truncate(-1), kResultInvalidArgument);
    EXPECT_EQ(value.view(), u"abc");
    const std::int32_t capacity = objectOf(value).capacity();
    EXPECT_EQ(value.truncate(1), kResultOk);
    EXPECT_EQ(value.view(), u"a");
    // Truncating moves the terminator and keeps the buffer.
    EXPECT_EQ(objectOf(value).capacity(), capacity);
}

TEST(CloudString, IndexOfSearchesFromEitherEndAndIgnoresCaseOnRequest)
{
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        int flags;
        int expected;
    };
    // The answer is the index where the match starts, also when searching from the end: the second
    // "déjà" starts at 8. An empty pattern is never found, and "cafe" doesn't match "café".
    const Case cases[] = {
        {u"abcb", u"b", 0, 1},
        {u"abcb", u"b", kSearchFromEnd, 3},
        {u"abcb", u"B", 0, -1},
        {u"abcb", u"B", kSearchIgnoreCase, 1},
        {u"abcb", u"B", kSearchIgnoreCase | kSearchFromEnd, 3},
        {u"", u"b", 0, -1},
        {u"abc", u"", 0, -1},
        {u"déjà vu déjà", u"DÉJÀ", kSearchIgnoreCase, 0},
        {u"déjà vu déjà", u"DÉJÀ", kSearchIgnoreCase | kSearchFromEnd, 8},
        {u"déjà vu déjà", u"DÉJÀ", 0, -1},
        {u"cafe café", u"café", 0, 5},
        {u"naïve", u"ï", 0, 2},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(text(c.text).indexOf(text(c.pattern), c.flags), c.expected);
    }
}

TEST(CloudString, CompareOrdersByTheInvariantCollation)
{
    EXPECT_NE(String("a").compare(String("A")), 0);
    EXPECT_EQ(String("a").compare(String("A"), kCompareIgnoreCase), 0);
    // By code units "Banana" would come first, since B is 0x42 and a is 0x61. The collation puts
    // letters before case.
    EXPECT_EQ(String("apple").compare(String("Banana")), -1);
    EXPECT_EQ(String("Banana").compare(String("apple")), 1);
    EXPECT_EQ(text(u"café").compare(String("cafe")), 1);
    EXPECT_EQ(text(u"café").compare(String("cafe"), kCompareIgnoreDiacritics), 0);
    // Dropping accents leaves the difference in case, so both flags are needed for equality.
    EXPECT_NE(text(u"Café").compare(String("cafe"), kCompareIgnoreDiacritics), 0);
    EXPECT_EQ(text(u"Café").compare(String("cafe"), kCompareIgnoreDiacritics | kCompareIgnoreCase), 0);
    const String same("x");
    EXPECT_EQ(same.compare(same), 0);
    EXPECT_EQ(String().compare(String("a")), -1);
    // The count limits the other side to its first unit, so "a" meets "a" and not "ab". Null
    // characters sort before any text.
    EXPECT_EQ(String("a").text()->compareChars(u"ab", 1), 0);
    EXPECT_EQ(String("a").text()->compareChars(nullptr, -1), 1);
}

// Collects every token with the delimiter that ended it. The token comes back by reference and is
// copied before the next call; no tokenizer gives an empty list.
std::vector<std::pair<std::u16string, char16_t>> tokens(const String& source, const char* delimiters, int flags)
{
    std::vector<std::pair<std::u16string, char16_t>> result;
    AutoPtr<IStringTokenizer> tokenizer(source.text()->tokenize(String(delimiters).text(), flags));
    if (!tokenizer)
        return result;
    while (!tokenizer->isDone()) {
        // A start value that nextToken must overwrite, with 0 when the text ended instead of a
        // delimiter.
        char16_t delimiter = 0xFFFF;
        const String& token = tokenizer->nextToken(&delimiter);
        result.emplace_back(std::u16string(token.view()), delimiter);
    }
    char16_t after = 0xFFFF;
    // Asking again after the end is allowed and answers an empty token with delimiter 0.
    EXPECT_TRUE(tokenizer->nextToken(&after).isEmpty());
    EXPECT_EQ(after, 0);
    return result;
}

TEST(CloudString, TokenizeKeepsEmptyTokensOnlyWhenAsked)
{
    using Tokens = std::vector<std::pair<std::u16string, char16_t>>;
    EXPECT_EQ(tokens(String("a,,b"), ",", 0), (Tokens{{u"a", u','}, {u"b", 0}}));
    EXPECT_EQ(tokens(String("a,,b"), ",", kTokenizeKeepEmpty), (Tokens{{u"a", u','}, {u"", u','}, {u"b", 0}}));
    // Each character of the delimiter string counts by itself. A delimiter at the very end opens
    // no further token, even when empty ones are kept.
    EXPECT_EQ(tokens(String("a;b,"), ",;", kTokenizeKeepEmpty), (Tokens{{u"a", u';'}, {u"b", u','}}));
    EXPECT_TRUE(tokens(String(""), ",", 0).empty());
    EXPECT_EQ(String("a").text()->tokenize(nullptr, 0), nullptr);

    // A token longer than the tokenizer's collecting block.
    const std::string longToken(600, 'x');
    const Tokens longTokens = tokens(String((longToken + ",y").c_str()), ",", 0);
    ASSERT_EQ(longTokens.size(), 2u);
    EXPECT_EQ(longTokens[0].first.size(), 600u);
}

TEST(CloudString, ReplaceCountsNonOverlappingMatches)
{
    struct Case {
        const char16_t* text;
        const char16_t* search;
        const char16_t* replacement;
        int flags;
        const char16_t* expected;
        int count;
    };
    // The search goes on behind each match and doesn't look at the replacement again: "aaaa" has
    // two matches and becomes "aa", while "aaa" has one and keeps its last unit.
    const Case cases[] = {
        {u"aaaa", u"aa", u"a", 0, u"aa", 2},
        {u"aaa", u"aa", u"b", 0, u"ba", 1},
        {u"one two one", u"one", u"1", 0, u"1 two 1", 2},
        {u"One two one", u"one", u"1", kReplaceIgnoreCase, u"1 two 1", 2},
        {u"One two", u"one", u"1", 0, u"One two", 0},
        {u"abc", u"b", u"", 0, u"ac", 1},
        {u"Grüße", u"ü", u"ue", 0, u"Grueße", 1},
    };
    for (const Case& c : cases) {
        String value = text(c.text);
        EXPECT_EQ(value.replace(text(c.search), text(c.replacement), c.flags), c.count);
        EXPECT_EQ(value.view(), c.expected);
    }
}

TEST(CloudString, AsciiApproximationReplacesTypographyAndAccents)
{
    // One unit may become two, ö to "oe" and ß to "ss", so the text can grow.
    String value = text(u"Größe «x»");
    value.toAsciiApproximation();
    EXPECT_EQ(value.view(), u"Groesse \"x\"");

    String mixed = text(u"“Ça” – naïve ×2 ’n’ ☃");
    mixed.toAsciiApproximation();
    // The dash and the snowman have no row in the table and stay.
    EXPECT_EQ(mixed.view(), u"\"Ca\" – naive X2 'n' ☃");

    // Longer than the stack scratch buffer.
    std::u16string longText(3000, u'ä');
    String longValue = text(longText.c_str());
    longValue.toAsciiApproximation();
    // 3000 units double to 6000, and the last pair must be whole.
    EXPECT_EQ(longValue.length(), 6000);
    EXPECT_EQ(longValue.subString(5998, 2).view(), u"ae");
}

TEST(CloudString, CaseMappingAndCapitalizeWorkUnitByUnit)
{
    String value("hello world-wide");
    // A letter after a hyphen starts a word just as one after a space does.
    value.capitalize();
    EXPECT_EQ(value.view(), u"Hello World-Wide");
    String accented = text(u"élan ümlaut");
    accented.capitalize();
    EXPECT_EQ(accented.view(), u"Élan Ümlaut");
    accented.toUppercase();
    EXPECT_EQ(accented.view(), u"ÉLAN ÜMLAUT");
    accented.toLowercase();
    EXPECT_EQ(accented.view(), u"élan ümlaut");
    // ß has no one-unit upper case: it stays.
    String sharp = text(u"straße");
    sharp.toUppercase();
    EXPECT_EQ(sharp.view(), u"STRAßE");
}

TEST(CloudString, TrimWhitespaceRemovesTabsNewlinesAndSpaces)
{
    String value = text(u" \t\r\n text \n");
    value.trimWhitespace();
    EXPECT_EQ(value.view(), u"text");
    String inner = text(u"a b");
    inner.trimWhitespace();
    // Whitespace between other characters stays.
    EXPECT_EQ(inner.view(), u"a b");
    String blank = text(u" \t ");
    blank.trimWhitespace();
    EXPECT_TRUE(blank.isEmpty());
}

TEST(CloudString, InsertPlacesTextOrAppendsPastTheEnd)
{
    struct Case {
        int index;
        const char16_t* expected;
    };
    // An index past the end appends, and a negative one changes nothing but still answers OK.
    const Case cases[] = {{0, u"XYabc"}, {1, u"aXYbc"}, {3, u"abcXY"}, {10, u"abcXY"}, {-1, u"abc"}};
    for (const Case& c : cases) {
        String value("abc");
        EXPECT_EQ(value.insert(c.index, String("XY")), kResultOk);
        EXPECT_EQ(value.view(), c.expected);
    }
    String empty;
    EXPECT_EQ(empty.insert(5, String("XY")), kResultOk);
    EXPECT_EQ(empty.view(), u"XY");
    String self("ab");
    // The inserted text is the one being changed. It has to stay whole until it is copied, giving
    // a + ab + b.
    self.insert(1, self);
    EXPECT_EQ(self.view(), u"aabb");
    String grown("ab");
    // The second append sees the result of the first: "ab" becomes "abab", and that is doubled to
    // eight units.
    grown.append(grown).append(grown);
    EXPECT_EQ(grown.view(), u"abababab");
}

TEST(CloudString, AppendStopsAtATerminatorInsideTheRun)
{
    String value("ab");
    // The count is an upper limit; the zero after "cd" ends the run before it is reached.
    value.append(u"cd\0ef", 5);
    EXPECT_EQ(value.view(), u"abcd");
    // A count of 0 adds nothing, unlike -1, which means up to the terminator.
    value.append(u"zz", 0);
    EXPECT_EQ(value.view(), u"abcd");
    value.append(u"xyz", 2);
    EXPECT_EQ(value.view(), u"abcdxy");
    value.text()->appendRepeated(String("-").text(), 3);
    EXPECT_EQ(value.view(), u"abcdxy---");
}

// Runs are scanned several units at a time: units with the high or the low
// bit of a lane set are copied, and a terminator stops the copy wherever it
// falls, whether the buffer has room or must grow.
TEST(CloudString, AppendCopiesUpToATerminatorAtAnyPlaceInTheRun)
{
    const std::u16string units = {u'a', 0x8000, 0x0001, 0xffff, 0x0100, 0x7fff, 0x00ff, u'b', 0xfffe, 0x8001};
    for (const bool roomy : {false, true}) {
        // Moves the terminator through every place. The last turn, with zero equal to the size,
        // sets none, and all ten units must arrive.
        for (std::size_t zero = 0; zero <= units.size(); ++zero) {
            std::u16string run = units;
            if (zero < run.size())
                run[zero] = 0;
            String value("start");
            if (roomy)
                value.assign(u"start with a buffer of some room");
            // Cuts the roomy text to "start" while keeping its large buffer. On the plain "start"
            // the call is refused, as 5 is already its length, and the buffer stays small.
            value.truncate(5);
            value.append(run.c_str(), static_cast<std::int32_t>(run.size()));
            const std::u16string expected = u"start" + units.substr(0, zero);
            EXPECT_EQ(value.view(), expected) << zero << (roomy ? " roomy" : "");
            EXPECT_EQ(value.length(), static_cast<std::int32_t>(expected.size()));
            EXPECT_EQ(value.chars()[expected.size()], 0);
        }
    }

    // A run inside the string's own buffer is copied before the text moves.
    String self;
    self.assign(u"abcdefgh and room to spare");
    self.truncate(8);
    // The source lies in the buffer that is written to: units 2 to 5, "cdef", behind "abcdefgh".
    self.append(self.chars() + 2, 4);
    EXPECT_EQ(self.view(), u"abcdefghcdef");
}

TEST(CloudString, AssignCopiesAtMostCountUnits)
{
    String value;
    EXPECT_EQ(value.assign(u"abcdef", 3), kResultOk);
    EXPECT_EQ(value.view(), u"abc");
    EXPECT_EQ(value.assign(u"xy\0z", 4), kResultOk);
    EXPECT_EQ(value.view(), u"xy");
    // Its own characters, from the second on.
    value.assign(u"hello");
    // Source and target overlap by all but one unit, so the text must not be dropped or
    // overwritten before it is read.
    EXPECT_EQ(value.assign(value.chars() + 1, -1), kResultOk);
    EXPECT_EQ(value.view(), u"ello");
    // Null gives an empty text and frees the buffer, whatever the count says.
    EXPECT_EQ(value.assign(nullptr, 3), kResultOk);
    EXPECT_TRUE(value.isEmpty());
    EXPECT_EQ(objectOf(value).capacity(), 0);
}

TEST(CloudString, CopyToTerminatesAtTheBufferEnd)
{
    const String value("abcdef");
    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    // The size includes the terminator, so four units hold three characters. A size of 0 has no
    // room even for that and is refused.
    EXPECT_EQ(value.text()->copyTo(buffer, 4), kResultOk);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(value.text()->copyTo(buffer, 0), kResultInvalidArgument);
    EXPECT_EQ(value.text()->copyTo(nullptr, 4), kResultInvalidArgument);
    // Copying the empty string still writes the terminator.
    EXPECT_EQ(String().text()->copyTo(buffer, 4), kResultOk);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(value.text()->charAt(5), u'f');
    // An index outside the text answers 0 at both ends.
    EXPECT_EQ(value.text()->charAt(6), 0);
    EXPECT_EQ(value.text()->charAt(-1), 0);
}

TEST(CloudString, BstrCopiesTheCharacters)
{
    const String value("bstr");
    Bstr copy = value.text()->createBSTR();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::u16string(copy), u"bstr");
    value.text()->freeBSTR(copy);
    // An empty string gives a real allocation with just a terminator, not null, and it must be
    // freed as well. Freeing null is allowed.
    Bstr empty = String().text()->createBSTR();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    value.text()->freeBSTR(empty);
    value.text()->freeBSTR(nullptr);
}

TEST(CloudString, InterningGivesOneObjectPerLiteral)
{
    const String& first = String::getConstant("changed");
    const String& second = String::getConstant("changed");
    // The same String object is answered, not merely an equal one, so its address can be kept.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.text(), second.text());
    EXPECT_EQ(first.view(), u"changed");
    EXPECT_TRUE(String::getConstant("").isEmpty());
    EXPECT_NE(String::getConstant("other").text(), first.text());

    // A change to a copy never reaches the interned text.
    String copy = first;
    // The copy shares the interned text at first and detaches on this change.
    copy.append(u"!");
    EXPECT_EQ(String::getConstant("changed").view(), u"changed");

    // Names alike at both ends and of one length stay apart, and each keeps
    // its address while the table grows.
    std::vector<const String*> alike;
    // The names run from "item 10000 end" to "item 12999 end" and differ just in the middle
    // digits, so a table that compared length and ends alone would mix them up.
    for (int i = 0; i < 3000; ++i)
        alike.push_back(&String::getConstant(("item " + std::to_string(10000 + i) + " end").c_str()));
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "item " + std::to_string(10000 + i) + " end";
        ASSERT_EQ(&String::getConstant(name.c_str()), alike[static_cast<std::size_t>(i)]) << name;
        ASSERT_EQ(alike[static_cast<std::size_t>(i)]->view(), std::u16string(name.begin(), name.end()));
    }
    // The first entry is still at its old address after 3000 more were added.
    EXPECT_EQ(&String::getConstant("changed"), &first);
}

TEST(CloudString, QueryInterfaceAnswersTheTextInterfaces)
{
    String value("q");
    UnicodeText& object = objectOf(value);
    void* answer = nullptr;
    EXPECT_EQ(object.queryInterface(kIidString, &answer), kResultOk);
    EXPECT_EQ(object.referenceCount(), 2);
    static_cast<IString*>(answer)->release();
    // Unlike the query before it, this one adds no reference: the count stays 1, so the answer
    // must not be released.
    EXPECT_EQ(object.queryInterface(kIidStringPrivate, &answer), kResultOk);
    EXPECT_EQ(object.referenceCount(), 1);
    EXPECT_EQ(static_cast<IStringPrivate*>(answer)->implementation(), &object);
    // A refused query also sets the answer to null, clearing the pointer from the query before.
    EXPECT_EQ(object.queryInterface(kIidSubject, &answer), kResultNoInterface);
    EXPECT_EQ(answer, nullptr);
}

}  // namespace
