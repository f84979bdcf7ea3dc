// Rule sets in the document: ids in order, the import's refusals and their
// messages, names from file names, the text kept byte for byte both ways,
// the template, and an export that fails keeping the old file.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "tests/score/model/score_delta_support.h"
#include "tests/support/unprivileged_user.h"
#include "text/text_convert.h"
#include "ui/actions/ui_action_rules.h"
#include "util/util_markup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Accented letters in UTF-8, a comment and an element the sampler does not know are in here on
// purpose. An import that parsed the rules and wrote them out anew, or converted the text wrongly,
// would alter some of these bytes.
const std::string kRules = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!-- for strings: \xc3\xa9t\xc3\xa9 -->\n"
                           "<rule-set version=\"1\">\n"
                           "  <rules>\n"
                           "    <unknown-to-the-sampler flag=\"x\"/>\n"
                           "    <rule/>\n"
                           "  </rules>\n"
                           "</rule-set>\n";

class RuleSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp() overwrites the six X's in place, so it needs a writable buffer and the string
        // holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "scrivo-rules-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        // The permissions come back first because one test makes the folder read-only, and its
        // entries could not be deleted then. The error_code overloads keep a failed cleanup from
        // throwing out of the teardown.
        std::error_code ignored;
        fs::permissions(m_folder, fs::perms::owner_all, ignored);
        fs::remove_all(m_folder, ignored);
    }

    fs::path write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = m_folder / name;
        // Binary mode keeps line ends untranslated, which the byte comparisons rely on. The
        // temporary stream closes at the end of the statement, so the bytes are on file before the
        // path is handed to an import.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string read(const fs::path& path)
    {
        // A file that cannot be opened reads as an empty string, so callers compare with text that
        // is not empty.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // (id, name) of every "Rules" header packet in list order.
    static std::vector<std::pair<std::uint32_t, std::string>> ruleSets(const Score_document& document)
    {
        // The getters' results are not checked here: a rules packet lacking its id or name still
        // takes its place in the list, where a comparison reveals it.
        std::vector<std::pair<std::uint32_t, std::string>> out;
        for (const Core_packet_node* node = document.headerPackets().firstNode();
             node != document.headerPackets().endNode(); node = node->m_next) {
            if (node->m_packet.type() != PACKET_RULES)
                continue;
            std::uint32_t id = 0;
            ustring name;
            node->m_packet.getUInt32(PROP_RULES_ID, id);
            node->m_packet.getString(PROP_RULES_NAME, name);
            out.emplace_back(id, toUtf8(name));
        }
        return out;
    }

    // The result points into the document's own packet list, or is null when no rule set has the
    // id. Use it before the document changes again, since removing the packet would leave it
    // dangling.
    static const Core_packet* ruleSet(const Score_document& document, std::uint32_t id)
    {
        for (const Core_packet_node* node = document.headerPackets().firstNode();
             node != document.headerPackets().endNode(); node = node->m_next) {
            std::uint32_t found = 0;
            if (node->m_packet.type() == PACKET_RULES && node->m_packet.getUInt32(PROP_RULES_ID, found) == kPacketOk &&
                found == id)
                return &node->m_packet;
        }
        return nullptr;
    }

    static ustring dataOf(const Core_packet& packet)
    {
        // Stays empty when the packet has no rules text.
        ustring data;
        packet.getString(PROP_RULES_DATA, data);
        return data;
    }

    fs::path m_folder;
};

TEST_F(RuleSets, IdsRiseInPathOrderAndOneUndoTakesTheImport)
{
    Score_model model;
    // A copy of the document part taken before the import, for the comparison after the last undo.
    const Score_document before = model;
    ustring error;
    ASSERT_TRUE(importRulesFiles(
        model, {write("Brass Rules.prules", kRules), write("a.b.prules", kRules), write("Strings", kRules)}, error))
        << toUtf8(error);
    // Numbering starts at 100 in an empty document. Only the last extension is dropped from a
    // name: "a.b.prules" becomes "a.b", and "Strings" has none to lose.
    EXPECT_EQ(ruleSets(model), (std::vector<std::pair<std::uint32_t, std::string>>{
                                   {100, "Brass Rules"}, {101, "a.b"}, {102, "Strings"}}));
    ASSERT_EQ(model.undoCount(), 1u);

    ASSERT_TRUE(deleteRuleSet(model, 101));
    // A second delete finds nothing and adds no undo step; otherwise the count below would be 4.
    EXPECT_FALSE(deleteRuleSet(model, 101));
    // The freed 101 is not handed out again: the new set gets 103, one above the highest id in
    // use, 102.
    EXPECT_EQ(newRuleSet(model), 103u);
    EXPECT_EQ(ruleSets(model).back(), (std::pair<std::uint32_t, std::string>{103, "New ruleset"}));
    ASSERT_EQ(model.undoCount(), 3u);
    // Taken back in reverse: the new set, the deletion of 101, then the three imported files as
    // one step.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(model.undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, model));
}

TEST_F(RuleSets, RefusalsNameTheFileAndInsertNothing)
{
    const struct {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"wrong root", "<rules><rule/></rules>", "Error reading rules from bad: could not find rule-set element."},
        {"no rules", "<rule-set version=\"1\"><rule/></rule-set>",
         "Error reading rules from bad: could not find rules element."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Score_model model;
        ustring error;
        // The good file comes first, so the empty document afterwards shows that one bad file
        // stops the whole import, including what was already read.
        EXPECT_FALSE(importRulesFiles(model, {write("good.prules", kRules), write("bad.prules", c.bytes)}, error));
        EXPECT_EQ(toUtf8(error), c.message);
        EXPECT_TRUE(ruleSets(model).empty());
        EXPECT_EQ(model.undoCount(), 0u);
    }

    // An empty file, a folder and a missing file: the decoder's message.
    Util_markup markup;
    // The expected message is fetched by decoding zero bytes, not spelled out, so the test follows
    // the decoder's wording. All three paths below must end with that same text.
    ustring decoder;
    ASSERT_FALSE(decodeMarkupBytes("", 0, markup, decoder));
    fs::create_directory(m_folder / "folder.prules");
    for (const fs::path& path : {write("empty.prules", ""), m_folder / "folder.prules", m_folder / "gone.prules"}) {
        SCOPED_TRACE(path.string());
        Score_model model;
        ustring error;
        EXPECT_FALSE(importRulesFiles(model, {path}, error));
        EXPECT_EQ(toUtf8(error), "Error reading rules from " + path.stem().string() + ": " + toUtf8(decoder));
        EXPECT_EQ(model.undoCount(), 0u);
    }
}

TEST_F(RuleSets, AFileAboveTheLimitIsRefusedUnread)
{
    std::string big = "<rule-set version=\"1\"><rules>";
    // Spaces fill the text to one byte above the limit, and the 19 characters of the closing tags
    // follow. The document stays well formed, so its size is the only reason left to refuse it.
    big.resize(kRulesFileMaxBytes + 1, ' ');
    const fs::path path = write("big.prules", big + "</rules></rule-set>");
    Score_model model;
    ustring error;
    EXPECT_FALSE(importRulesFiles(model, {path}, error));
    EXPECT_EQ(toUtf8(error), "Error reading rules from big: " + toUtf8(markupTooLargeText()));
    EXPECT_TRUE(ruleSets(model).empty());
}

TEST_F(RuleSets, TheTextRoundTripsByteForByte)
{
    Score_model model;
    ustring error;
    ASSERT_TRUE(importRulesFiles(model, {write("in.prules", kRules)}, error));
    const Core_packet* packet = ruleSet(model, 100);
    ASSERT_NE(packet, nullptr);
    // Checked in the packet as well as in the exported file: two conversion errors that cancel
    // each other out would pass a comparison of the files alone.
    EXPECT_EQ(toUtf8(dataOf(*packet)), kRules);
    const fs::path out = m_folder / "out.prules";
    ASSERT_TRUE(exportRuleSet(*packet, out));
    EXPECT_EQ(read(out), kRules);
    // A packet of another type is refused before a file appears at the target.
    EXPECT_FALSE(exportRuleSet(Core_packet(PACKET_TEXT), m_folder / "text.prules"));
    EXPECT_FALSE(fs::exists(m_folder / "text.prules"));
}

TEST_F(RuleSets, NewRuleSetStoresTheTemplate)
{
    Score_model model;
    const std::uint32_t id = newRuleSet(model);
    ASSERT_EQ(id, 100u);
    const ustring text = dataOf(*ruleSet(model, id));
    EXPECT_EQ(text, ruleSetTemplate());
    Util_markup markup;
    // The walk works on a cursor: findElem() moves on to the next sibling, by name or of any kind,
    // and intoElem() steps down to the children.
    ASSERT_TRUE(markup.setDoc(text.c_str()));
    ASSERT_TRUE(markup.findElem(u"rule-set"));
    EXPECT_EQ(markup.attribAt(markup.currentElem(), u"version"), u"1");
    ASSERT_TRUE(markup.intoElem());
    ASSERT_TRUE(markup.findElem(u"rules"));
    ASSERT_TRUE(markup.intoElem());
    std::vector<std::string> children;
    while (markup.findElem())
        children.push_back(toUtf8(markup.nodeName()));
    EXPECT_EQ(children, (std::vector<std::string>{"dynamic-map", "dynamic-map", "setup", "rule"}));

    // The order counts, because the search below only moves forward through a map's children.
    const std::pair<const char16_t*, const char16_t*> dynamics[] = {
        {u"pppp", u"0"}, {u"ppp", u"30"}, {u"pp", u"40"},  {u"p", u"60"},    {u"mp", u"80"},
        {u"mf", u"90"},  {u"f", u"100"},  {u"ff", u"110"}, {u"fff", u"120"}, {u"ffff", u"127"},
    };
    // The maps, their dynamics and the setup, in order.
    Util_markup again;
    // A fresh parse, since the loop above has run the first cursor past the last child.
    ASSERT_TRUE(again.setDoc(text.c_str()));
    ASSERT_TRUE(again.findElem(u"rule-set"));
    again.intoElem();
    ASSERT_TRUE(again.findElem(u"rules"));
    again.intoElem();
    for (const char16_t* map : {u"VELO", u"HAIR"}) {
        ASSERT_TRUE(again.findElem(u"dynamic-map"));
        EXPECT_EQ(again.attribAt(again.currentElem(), u"id"), map);
        again.intoElem();
        for (const auto& [dynamic, value] : dynamics) {
            ASSERT_TRUE(again.findElem(u"dynamic"));
            EXPECT_EQ(again.attribAt(again.currentElem(), u"dynamic"), dynamic);
            EXPECT_EQ(again.attribAt(again.currentElem(), u"value"), value);
        }
        // No eleventh dynamic may follow. Stepping out then puts the cursor back on the map, so
        // the next search looks among the map's siblings.
        EXPECT_FALSE(again.findElem());
        again.outOfElem();
    }
    ASSERT_TRUE(again.findElem(u"setup"));
    again.intoElem();
    // Element name, then the attribute and its value. The two ids refer to the maps checked above,
    // so renaming a map in the template means changing its reference too.
    const std::pair<const char16_t*, std::pair<const char16_t*, const char16_t*>> setup[] = {
        {u"velocity-map", {u"id", u"VELO"}}, {u"hairpin-map", {u"id", u"HAIR"}}, {u"hairpin-cc", {u"value", u"11"}}};
    for (const auto& [name, attribute] : setup) {
        ASSERT_TRUE(again.findElem(name));
        EXPECT_EQ(again.attribAt(again.currentElem(), attribute.first), attribute.second);
    }
    EXPECT_FALSE(again.findElem());
}

TEST_F(RuleSets, AFailedExportKeepsTheOldFile)
{
    Score_model model;
    newRuleSet(model);
    const Core_packet& packet = *ruleSet(model, 100);

    // A folder at the path stays a folder.
    fs::create_directory(m_folder / "folder.prules");
    // A folder at the target makes the export fail, and it must not be removed or replaced on the
    // way.
    EXPECT_FALSE(exportRuleSet(packet, m_folder / "folder.prules"));
    EXPECT_TRUE(fs::is_directory(m_folder / "folder.prules"));

    // An old file in a folder that cannot be written keeps its text.
    const fs::path old = write("old.prules", "old text");
    // Root ignores permission bits, so under a root account the export would succeed. The folder
    // is handed over and the export runs as a user whom mode 0555 really stops from creating or
    // renaming entries.
    test_support::giveToUnprivileged(m_folder);
    ASSERT_EQ(chmod(m_folder.c_str(), 0555), 0);
    test_support::runAsUnprivileged([&] {
        EXPECT_FALSE(exportRuleSet(packet, old));
        // The old text shows that the failed export did not truncate the target first.
        EXPECT_EQ(read(old), "old text");
    });
}

}  // namespace
