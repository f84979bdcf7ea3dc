// Expressions: the definition named by the ident gives the text or glyph and
// the stacking level; an unknown ident shows "?". The definitions come from
// an expression list this test writes and points the data folder at.
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "core/core_storage.h"
#include "score_obj/score_obj_expression.h"
#include "score_tools/score_expression.h"
#include "tests/score_obj/text_fixture.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using text_test::Text_bench;

// Builds one entry of the expression list. Null for text or glyph leaves that property out, so an
// entry can define either. The glyph is given by its enum text and turned into a code here.
Core_packet definition(const char16_t* ident, const char16_t* text, std::uint32_t level,
                       const char16_t* glyph = nullptr)
{
    Core_packet packet(PACKET_EXPRESSION_DEFINE);
    EXPECT_EQ(packet.setString(PROP_EXPRESSION_IDENT, ident), kPacketOk);
    if (text != nullptr) {
        EXPECT_EQ(packet.setString(PROP_EXPRESSION_TEXT, text), kPacketOk);
    }
    if (glyph != nullptr) {
        EXPECT_EQ(packet.setEnumCode(PROP_GLYPH_ID, enumCodeFromText(PROP_GLYPH_ID, glyph)), kPacketOk);
    }
    EXPECT_EQ(packet.setUInt32(PROP_EXPRESSION_LEVEL, level), kPacketOk);
    return packet;
}

// Writes the expression list once, before the first test of the program runs, and removes the
// folder after the last one. The data folder is a setting of the whole program, so other tests
// linked into it can see this list too.
class Expression_list_for_objects : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time from writing to, or
        // deleting, each other's folder.
        m_folder = std::filesystem::temp_directory_path() /
                   ("scrivo-objexpr-" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(m_folder / "Lists");
        Core_packet_list list;
        list.pushBack(definition(u"espr", u"espress.", 25));
        list.pushBack(definition(u"dolc", u"dolce", 3));
        list.pushBack(definition(u"upbw", nullptr, 0, u"xupb"));
        Core_storage storage;
        const ustring path = utf8StringToWide((m_folder / "Lists" / "ExpressionList.tpk").string());
        // A failed write returns from SetUp() here, so the data folder is not pointed at a list
        // that does not exist.
        ASSERT_TRUE(storage.writePacketFile(path, kStorageFormatXml, list)) << toUtf8(storage.errorText());
        setAppDataFolder(utf8StringToWide(m_folder.string()));
    }
    void TearDown() override
    {
        // With an error code remove_all reports a failure instead of throwing, so a folder that
        // cannot be removed does not end the test run.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::filesystem::path m_folder;
};

// The environment has to be added before RUN_ALL_TESTS, which the initialisation of a global
// ensures. GoogleTest takes ownership and deletes the object, so nothing here may delete it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Expression_list_for_objects);

// Lays out one expression for an ident. The list must already be in place, as process() looks the
// ident up there; a non-null text goes into the packet and competes with the definition's text.
std::unique_ptr<Score_obj_expression> processed(Text_bench& bench, const char16_t* ident, const char16_t* text)
{
    Core_packet packet = Text_bench::packet(PACKET_EXPRESSION, text);
    EXPECT_EQ(packet.setString(PROP_EXPRESSION_IDENT, ident), kPacketOk);
    auto expression = std::make_unique<Score_obj_expression>();
    bench.position = TPosition_info{};
    bench.position.m_divis = static_cast<std::int32_t>(notes_test::kLcm);
    expression->process(bench.ctx, packet, bench.position);
    return expression;
}

}  // namespace

TEST(ObjExpression, DefinitionGivesTextAndLevel)
{
    struct Case {
        const char* what;
        const char16_t* ident;
        const char16_t* packet_text;
        const char16_t* shown;
        std::int32_t level;
    };
    // The definition's level is added to one of two bases: 25 gives 5000 + 25 and 3 gives 1500 +
    // 3. An unknown ident has no level to add and stays at 1500. Replacing the text in the packet
    // does not change the level, as the last case shows.
    const Case cases[] = {
        {"level 25 stacks above the low kinds", u"espr", nullptr, u"espress.", 5025},
        {"level 3 is a low level", u"dolc", nullptr, u"dolce", 1503},
        {"an unknown ident shows ?", u"zzzz", nullptr, u"?", 1500},
        {"the packet's text replaces ?", u"zzzz", u"rit. molto", u"rit. molto", 1500},
        {"the packet's text replaces the definition's", u"espr", u"con espr.", u"con espr.", 5025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        const auto expression = processed(bench, c.ident, c.packet_text);
        EXPECT_EQ(expression->m_text, ustring(c.shown));
        EXPECT_EQ(expression->displayText(), ustring(c.shown));
        // The shown text is held in the expression and again in the base class, which lays it out,
        // so the two have to stay equal.
        EXPECT_EQ(expression->Score_obj_basic::m_text, ustring(c.shown)) << "laid out";
        EXPECT_EQ(expression->m_object_level, c.level);
        EXPECT_FALSE(expression->hasGlyph());
        // The tuck is half a staff space for text; the glyph test below expects 0 instead.
        EXPECT_FLOAT_EQ(expression->m_text_tuck, 0.5f * notes_test::kSpace);
        EXPECT_FLOAT_EQ(expression->m_padding_top, 0.5f);
        EXPECT_FLOAT_EQ(expression->m_padding_bottom, 0.5f);
    }
}

TEST(ObjExpression, GlyphDefinitionShowsItsGlyph)
{
    Text_bench bench;
    const auto expression = processed(bench, u"upbw", nullptr);
    EXPECT_TRUE(expression->hasGlyph());
    // The expected id comes from the same enum text that the definition was written with, so the
    // test does not depend on the number behind it.
    EXPECT_EQ(expression->m_glyph_id, static_cast<std::int32_t>(enumCodeFromText(PROP_GLYPH_ID, u"xupb")));
    EXPECT_EQ(expression->m_text_tuck, 0.0f) << "no tuck for a glyph";

    std::unique_ptr<Score_object> copy(expression->clone());
    const auto& back = dynamic_cast<const Score_obj_expression&>(*copy);
    EXPECT_EQ(back.m_glyph_id, expression->m_glyph_id);
    EXPECT_EQ(back.m_text, expression->m_text);
    EXPECT_STREQ(back.typeName(), "expression");
}
