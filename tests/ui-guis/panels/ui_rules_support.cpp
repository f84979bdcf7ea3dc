/*
 * Gives the rules editor's tests a document to edit and plays the part of the window around the
 * editor. Before the first test an expression list is written to a temporary folder, which becomes
 * the application data folder. A panel is opened on a rule text stored as a packet in the model's
 * header; each later change is applied by the editor, and serve() then carries out the updates and
 * rebuilds it asks for. Results are read back from the packet, not from the controls, so a test
 * sees what was really saved.
 */
#include "ui_rules_support.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "tests/support/test_data.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace rules_test {

namespace {

// The expression list the technique lists read: "bell" has a start
// technique, "zharm" shares its name with a built-in technique.
class Expression_list_environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time from writing to, or
        // removing, each other's folder.
        m_folder = std::filesystem::temp_directory_path() /
                   ("scrivo-rules-expr-" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(m_folder / "Lists");
        Core_packet_list list;
        // Without a start technique the property is left off the packet altogether, not stored as
        // an empty string.
        const auto define = [&](const char16_t* ident, const char16_t* name, const char16_t* start) {
            Core_packet packet(PACKET_EXPRESSION_DEFINE);
            packet.setString(PROP_EXPRESSION_IDENT, ident);
            packet.setString(PROP_EXPRESSION_TEXT, name);
            packet.setString(PROP_EXPRESSION_NAME, name);
            if (start)
                packet.setString(PROP_START_TECHNIQUE, start);
            list.pushBack(packet);
        };
        define(u"bell", u"Bells up", u"bels");
        define(u"zhrm", u"Harmonic", nullptr);
        Core_storage storage;
        const ustring path = utf8StringToWide((m_folder / "Lists" / "ExpressionList.tpk").string());
        ASSERT_TRUE(storage.writePacketFile(path, kStorageFormatXml, list));
        setAppDataFolder(utf8StringToWide(m_folder.string()));
    }
    void TearDown() override
    {
        std::error_code ignored;
        // With the error code passed in, a folder that cannot be removed does not throw and end
        // the test run.
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::filesystem::path m_folder;
};

// The variable exists for its initialiser, which registers the environment before main runs the
// tests. GoogleTest takes ownership of the object, so it is not deleted here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Expression_list_environment);

}  // namespace

std::string ruleSetText(const std::string& body)
{
    return "<rule-set version=\"1\">\n<rules>\n" + body + "</rules>\n</rule-set>\n";
}

std::string goldenText(const std::string& name)
{
    // Binary mode keeps the line ends as stored. A file that cannot be opened gives an empty
    // string, not an error.
    std::ifstream in(testDataFolder() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Rules_panel::open(const std::string& text, const ustring& name)
{
    Core_packet packet(PACKET_RULES);
    packet.setUInt32(PROP_RULES_ID, kRulesId);
    packet.setString(PROP_RULES_NAME, name);
    packet.setString(PROP_RULES_DATA, utf8StringToWide(text));
    // Meant for one call per panel: a second would add another packet, while data() and name() go
    // on reading the first.
    m_model.headerPackets().pushBack(packet);
    m_editor.setRuleSet(kRulesId, &m_model);
    m_editor.rebuild(nullptr, &m_canvas);
    serve();
}

void Rules_panel::serve()
{
    // Stops at the first turn with nothing to do. The limit of eight ends the loop even if the
    // editor asks for something new on each turn.
    for (int turn = 0; turn < 8; ++turn) {
        bool served = false;
        if (m_editor.m_want_area_update) {
            // Cleared before the work, as are the requests below, so that anything asked for
            // during the update or rebuild is kept for the next turn.
            m_editor.m_want_area_update = false;
            m_editor.updateAreas(&m_canvas);
            served = true;
        }
        if (m_editor.m_requested_command == kCommandRulesEdited) {
            m_editor.clearRequests();
            ++m_saves;
            m_editor.rebuild(nullptr, &m_canvas);
            served = true;
        }
        if (!served)
            return;
    }
}

std::string Rules_panel::data() const
{
    const Core_packet_list& header = m_model.headerPackets();
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next)
        if (node->m_packet.type() == PACKET_RULES) {
            std::string text;
            node->m_packet.getStringUtf8(PROP_RULES_DATA, text);
            return text;
        }
    return {};
}

ustring Rules_panel::name() const
{
    const Core_packet_list& header = m_model.headerPackets();
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next)
        if (node->m_packet.type() == PACKET_RULES) {
            ustring text;
            node->m_packet.getString(PROP_RULES_NAME, text);
            return text;
        }
    return {};
}

std::vector<Ply_rule_item> Rules_panel::documentRules() const
{
    // A fresh tree reads the packet's text on each call, so nothing held by the editor can hide a
    // rule that was not written.
    Ply_rule_tree store;
    store.parseRulesXml(data(), kRulesId);
    const Ply_rule_node* set = store.findRuleSet(kRulesId);
    return set ? set->m_rules : std::vector<Ply_rule_item>{};
}

void Rules_panel::choose(UI_control_pulldown* pulldown, std::int32_t value)
{
    // The order matters: the value is set, the focus names the control, and only then are the
    // values applied. The rebuild in serve() may replace the pulldown, so callers should fetch it
    // again for the next choice.
    pulldown->selectValue(value);
    m_editor.m_focus_area = pulldown;
    m_editor.applyControlValues();
    serve();
}

std::string Rules_panel::written() const
{
    ustring text;
    // What the controls would write now, without saving: the document stays as it is.
    m_editor.writeRuleSetXml(text);
    return toUtf8(text);
}

}  // namespace rules_test
