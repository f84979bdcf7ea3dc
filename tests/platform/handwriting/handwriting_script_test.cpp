// The script of engine answers: what it reads, what it refuses (with the
// line), and the fake answering from what was read.
#include "platform/handwriting/handwriting_engine.h"
#include "tests/platform/handwriting/scripted_engine_test_access.h"

#include <gtest/gtest.h>

namespace hw = platform::handwriting;

// Blanks, tabs, trailing "#" remarks and a "\r\n" ending must not change what is read, so the
// eight lines mix them on purpose.
TEST(HandwritingScript, ReadsResultsPartsElementsAndTheLiveCount)
{
    hw::Handwriting_script script;
    std::string error;
    ASSERT_TRUE(hw::readHandwritingScript("# a quarter note after a bar\n"
                                          "result\n"
                                          "part\n"
                                          "  element bar\n"
                                          "\telement note 1=480 2=-3   # duration, pitch\n"
                                          "element 9999\n"
                                          "noresult\r\n"
                                          "live 2\n",
                                          script, error))
        << error;
    // "noresult" takes a place in the list like "result" does, which makes two entries; its entry
    // only has has_result cleared.
    ASSERT_EQ(script.results.size(), 2u);
    ASSERT_EQ(script.results[0].parts.size(), 1u);
    const auto& elements = script.results[0].parts[0].elements;
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].type, hw::kTypeBar);
    EXPECT_EQ(elements[1].type, hw::kTypeNote);
    // Properties keep the order in which they were written, and their values are signed: "1=480
    // 2=-3" gives {1, 480} and then {2, -3}.
    EXPECT_EQ(elements[1].properties, (std::vector<std::pair<std::uint32_t, std::int64_t>>{{1, 480}, {2, -3}}));
    // A type may be a bare number as well as a name, and a number that stands for no named type is
    // kept as written.
    EXPECT_EQ(elements[2].type, 9999u);
    EXPECT_FALSE(script.results[1].has_result);
    EXPECT_EQ(script.live_elements, 2u);
}

TEST(HandwritingScript, RefusesWhatItCannotUseWithTheLineAndKeepsTheOldScript)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"part\n", "line 1: a part needs a result before it"},
        {"result\nelement note\n", "line 2: an element needs a part before it"},
        {"noresult\npart\n", "line 2: a part needs a result before it"},
        {"result\npart\nelement\n", "line 3: an element needs its type"},
        {"result\npart\nelement harp\n", "line 3: unknown element type \"harp\""},
        {"result\npart\nelement note 1=\n", "line 3: a property is NUMBER=NUMBER, not \"1=\""},
        {"result\npart\nelement note x=4\n", "line 3: a property is NUMBER=NUMBER, not \"x=4\""},
        {"result\npart\nelement note 1=99999999999999999999\n",
         "line 3: a property is NUMBER=NUMBER, not \"1=99999999999999999999\""},
        {"live -1\n", "line 1: \"live\" takes one count"},
        {"result extra\n", "line 1: \"result\" takes nothing after it"},
        {"paste\n", "line 1: unknown command \"paste\""},
        {"result\npart\nsub 1 mark\n", "line 3: \"sub\" needs an element before it"},
        {"result\npart\nelement note\nsub x mark\n", "line 4: \"sub\" takes an operation number and a type"},
        {"result\npart\nelement note\nsub 3\n", "line 4: \"sub\" takes an operation number and a type"},
        {"result\npart\nelement note\nsub 3 harp\n", "line 4: unknown element type \"harp\""},
        {"result\npart\nelement note\nsub 3 mark 1\n", "line 4: a property is NUMBER=NUMBER, not \"1\""},
        {"result\npart\nelement time\ntext 1\n", "line 4: \"text\" takes an operation number and a text"},
        {"result\npart\nelement time\ntext 1 3 4\n", "line 4: a text is one word"},
    };
    for (const auto& c : cases) {
        hw::Handwriting_script script;
        // None of the texts sets 7, so finding it again after the refusal shows the reader left
        // the caller's script alone. This matters for texts such as "result\nelement note\n",
        // whose first line is good and could have been stored before the second failed.
        script.live_elements = 7;
        std::string error;
        EXPECT_FALSE(hw::readHandwritingScript(c.text, script, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(script.live_elements, 7u) << "nothing half read";
        EXPECT_TRUE(script.results.empty());
    }
    std::string many;
    // The "<=" writes one line more than the limit. The message below spells out 1001 and 1000, so
    // it has to change together with kScriptMostResults.
    for (std::size_t i = 0; i <= hw::kScriptMostResults; ++i)
        many += "result\n";
    hw::Handwriting_script script;
    std::string error;
    EXPECT_FALSE(hw::readHandwritingScript(many, script, error));
    EXPECT_EQ(error, "line 1001: more than 1000 results");
}

// Walks the engine's calls as a caller would: the recogniser processes a document, the document
// hands out its result, and the result tells its number of parts.
TEST(HandwritingScript, TheFakeAnswersFromTheScriptAndTheLastResultRepeats)
{
    hw::Handwriting_script script;
    std::string error;
    ASSERT_TRUE(hw::readHandwritingScript("result\npart\nelement note\nresult\n", script, error)) << error;
    hw::Scripted_engine engine;
    // The fake gets its own copy of the results, so the script that was read stays as it was.
    engine.results = script.results;
    const hw::Engine_handle e = engine.createEngine(hw::kEngineVersion);
    const hw::Object_handle recogniser = engine.createObject(e, hw::kTypeMusicRecognizer);
    std::vector<std::int64_t> partCounts;
    // Three rounds over two scripted results. The first has one part, the second has none, and the
    // third round finds no further entry and gets the second again, hence 1, 0, 0 below.
    for (int i = 0; i < 3; ++i) {
        const hw::Object_handle document = engine.createObject(e, hw::kTypeMusicDocument);
        hw::Engine_call process;
        process.interface_id = hw::kInterfaceMusicRecognizer;
        // The order counts: the recogniser that works comes first, the document it fills second.
        process.objects = {recogniser, document};
        ASSERT_TRUE(engine.call(e, process).ok);
        hw::Engine_call ask;
        ask.interface_id = hw::kInterfaceMusicDocument;
        ask.operation = hw::kDocumentResult;
        ask.objects = {document};
        // The result comes back as an object of its own, which the caller has to release apart
        // from the document.
        const hw::Engine_answer result = engine.call(e, ask);
        ASSERT_TRUE(result.ok);
        // No operation is set, so the call's default one is used, which for a result answers the
        // number of parts.
        hw::Engine_call count;
        count.interface_id = hw::kInterfaceResult;
        count.objects = {result.object};
        partCounts.push_back(engine.call(e, count).number);
        engine.releaseObject(e, result.object);
        engine.releaseObject(e, document);
    }
    EXPECT_EQ(partCounts, (std::vector<std::int64_t>{1, 0, 0}));
    engine.releaseObject(e, recogniser);
    // The engine handle is still held at this point, so it does not count among the objects.
    EXPECT_EQ(platform::handwriting::Scripted_engine_test_access::liveObjects(engine), 0u);
}

// An element's sub-objects and texts: a list's count, the item at an index
// (a fresh object each time), a text read through the text interface, and a
// text given after a sub belongs to that sub.
TEST(HandwritingScript, SubObjectsAndTextsAnswerTheirOperations)
{
    hw::Handwriting_script script;
    std::string error;
    ASSERT_TRUE(hw::readHandwritingScript("result\npart\n"
                                          "element note 2=480\n"
                                          "sub 21 decoration 0=4\nsub 21 decoration 0=5\n"
                                          "sub 22 mark 1=1\ntext 3 3:2\n"
                                          "element time 0=0\ntext 1 6\ntext 2 8\n",
                                          script, error))
        << error;
    const auto& elements = script.results[0].parts[0].elements;
    ASSERT_EQ(elements.size(), 2u);
    // Two "sub 21" lines and one "sub 22" make three children. "text 3 3:2" is not a fourth, since
    // it follows the mark and goes to it.
    ASSERT_EQ(elements[0].children.size(), 3u);
    EXPECT_EQ(elements[0].children[2].element.children.size(), 1u) << "the text is the mark's";
    // No "sub" stands between this element and its two texts, so they hang on the element itself.
    EXPECT_EQ(elements[1].children.size(), 2u);

    hw::Scripted_engine engine;
    engine.results = script.results;
    const hw::Engine_handle e = engine.createEngine(hw::kEngineVersion);
    const hw::Object_handle recogniser = engine.createObject(e, hw::kTypeMusicRecognizer);
    const hw::Object_handle document = engine.createObject(e, hw::kTypeMusicDocument);
    // Sends one call about one object. The numbers carry an index where an operation picks from a
    // list and stay empty otherwise.
    const auto ask = [&](std::uint32_t interfaceId, std::uint32_t op, hw::Object_handle object,
                         std::vector<std::int64_t> numbers = {}) {
        hw::Engine_call call;
        call.interface_id = interfaceId;
        call.operation = op;
        call.objects = {object};
        call.numbers = std::move(numbers);
        return engine.call(e, call);
    };
    hw::Engine_call process;
    process.interface_id = hw::kInterfaceMusicRecognizer;
    process.objects = {recogniser, document};
    ASSERT_TRUE(engine.call(e, process).ok);
    const hw::Object_handle result = ask(hw::kInterfaceMusicDocument, hw::kDocumentResult, document).object;
    // Going down from result to part to note, operation 1 with index 0 fetches the first item each
    // time, and each answer is a handle to release later.
    const hw::Object_handle part = ask(hw::kInterfaceResult, 1, result, {0}).object;
    const hw::Object_handle note = ask(hw::kInterfacePart, 1, part, {0}).object;
    // The count of a list is asked one operation below the list's own: 21 holds the items, 20
    // tells how many there are.
    EXPECT_EQ(ask(hw::kInterfaceNote, 20, note).number, 2) << "the count of operation 21's items";
    // Indexes start at zero, so 1 picks the second "sub 21" line, whose property 0 is 5 where the
    // first line's is 4.
    const hw::Object_handle second = ask(hw::kInterfaceNote, 21, note, {1}).object;
    EXPECT_EQ(ask(hw::kInterfaceDecoration, 0, second).number, 5);
    // With two items the last valid index is 1; index 2 is refused and makes no object that would
    // need a release.
    EXPECT_FALSE(ask(hw::kInterfaceNote, 21, note, {2}).ok) << "no third";
    EXPECT_FALSE(ask(hw::kInterfaceNote, 12, note).ok) << "nothing scripted";
    // Operation 22 was scripted once and is asked here without an index.
    const hw::Object_handle mark = ask(hw::kInterfaceNote, 22, note).object;
    const hw::Object_handle text = ask(hw::kInterfaceTupletMark, 3, mark).object;
    const hw::Engine_answer read = ask(hw::kInterfaceText, 0, text);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.text, "3:2");
    EXPECT_FALSE(ask(hw::kInterfaceText, 0, mark).ok) << "a mark is no text";
    // Elements and what they answered, still held, count as living.
    std::uint32_t living = 0;
    ASSERT_TRUE(engine.getTypeProperty(e, hw::kTypeMusicElement, hw::kPropertyLiveElements, &living, 4));
    // Eight handles are held here, but the result, the part, the document and the recogniser do
    // not count as elements. The first decoration was never asked for, so it does not count
    // either.
    EXPECT_EQ(living, 4u) << "text, mark, decoration and note";
    // Each release has to succeed, and together they cover every object made in this test; a
    // forgotten one would show in both counts below.
    for (const hw::Object_handle object : {text, mark, second, note, part, result, document, recogniser})
        EXPECT_TRUE(engine.releaseObject(e, object));
    EXPECT_EQ(platform::handwriting::Scripted_engine_test_access::liveObjects(engine), 0u);
    ASSERT_TRUE(engine.getTypeProperty(e, hw::kTypeMusicElement, hw::kPropertyLiveElements, &living, 4));
    EXPECT_EQ(living, 0u);
}
