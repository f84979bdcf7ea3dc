#pragma once
// The expression list the edit helpers' tests read: written once into a
// temporary data folder before any test of the program runs. "legv" moves with its voice,
// "ornx" does not; "cres" and "dimi" share a conflict group.

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace edit_test {

class Expression_list_environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("scrivo-edit-expr-" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(m_folder / "Lists");
        Core_packet_list list;
        list.pushBack(definition(u"legv", true, nullptr));
        list.pushBack(definition(u"ornx", false, nullptr));
        list.pushBack(definition(u"cres", false, u"hair"));
        list.pushBack(definition(u"dimi", false, u"hair"));
        Core_storage storage;
        const ustring path = utf8StringToWide((m_folder / "Lists" / "ExpressionList.tpk").string());
        ASSERT_TRUE(storage.writePacketFile(path, kStorageFormatXml, list));
        setAppDataFolder(utf8StringToWide(m_folder.string()));
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    static Core_packet definition(const char16_t* ident, bool moves_with_voice, const char16_t* conflict)
    {
        Core_packet packet(PACKET_EXPRESSION_DEFINE);
        packet.setString(PROP_EXPRESSION_IDENT, ident);
        packet.setString(PROP_EXPRESSION_TEXT, ident);
        if (moves_with_voice)
            packet.setBool(PROP_MOVES_WITH_VOICE, true);
        if (conflict != nullptr)
            packet.setString(PROP_EXPRESSION_CONFLICT, conflict);
        return packet;
    }

    std::filesystem::path m_folder;
};

// One registration for the whole test program.
inline const ::testing::Environment* const kExpressionEnvironment =
    ::testing::AddGlobalTestEnvironment(new Expression_list_environment);

}  // namespace edit_test
