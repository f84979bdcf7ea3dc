// The script of engine answers: what it reads, what it refuses (with the
// line), and the fake answering from what was read.
#include "platform/handwriting/handwriting_engine.h"

#include <gtest/gtest.h>

namespace hw = platform::handwriting;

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
    ASSERT_EQ(script.results.size(), 2u);
    ASSERT_EQ(script.results[0].parts.size(), 1u);
    const auto& elements = script.results[0].parts[0].elements;
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].type, hw::kTypeBar);
    EXPECT_EQ(elements[1].type, hw::kTypeNote);
    EXPECT_EQ(elements[1].properties, (std::vector<std::pair<std::uint32_t, std::int64_t>>{{1, 480}, {2, -3}}));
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
    };
    for (const auto& c : cases) {
        hw::Handwriting_script script;
        script.live_elements = 7;
        std::string error;
        EXPECT_FALSE(hw::readHandwritingScript(c.text, script, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(script.live_elements, 7u) << "nothing half read";
        EXPECT_TRUE(script.results.empty());
    }
    std::string many;
    for (std::size_t i = 0; i <= hw::kScriptMostResults; ++i)
        many += "result\n";
    hw::Handwriting_script script;
    std::string error;
    EXPECT_FALSE(hw::readHandwritingScript(many, script, error));
    EXPECT_EQ(error, "line 1001: more than 1000 results");
}

TEST(HandwritingScript, TheFakeAnswersFromTheScriptAndTheLastResultRepeats)
{
    hw::Handwriting_script script;
    std::string error;
    ASSERT_TRUE(hw::readHandwritingScript("result\npart\nelement note\nresult\n", script, error)) << error;
    hw::Scripted_engine engine;
    engine.results = script.results;
    const hw::Engine_handle e = engine.createEngine(hw::kEngineVersion);
    const hw::Object_handle recogniser = engine.createObject(e, hw::kTypeMusicRecognizer);
    std::vector<std::int64_t> partCounts;
    for (int i = 0; i < 3; ++i) {
        const hw::Object_handle document = engine.createObject(e, hw::kTypeMusicDocument);
        hw::Engine_call process;
        process.interface_id = hw::kInterfaceMusicRecognizer;
        process.objects = {recogniser, document};
        ASSERT_TRUE(engine.call(e, process).ok);
        hw::Engine_call ask;
        ask.interface_id = hw::kInterfaceMusicDocument;
        ask.operation = hw::kDocumentResult;
        ask.objects = {document};
        const hw::Engine_answer result = engine.call(e, ask);
        ASSERT_TRUE(result.ok);
        hw::Engine_call count;
        count.interface_id = hw::kInterfaceResult;
        count.objects = {result.object};
        partCounts.push_back(engine.call(e, count).number);
        engine.releaseObject(e, result.object);
        engine.releaseObject(e, document);
    }
    EXPECT_EQ(partCounts, (std::vector<std::int64_t>{1, 0, 0}));
    engine.releaseObject(e, recogniser);
    EXPECT_EQ(engine.liveObjects(), 0u);
}
