#pragma once
// A test whose application data folder is a fresh temporary folder, removed
// after the test; the earlier data folder comes back.

#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class Temp_data_folder_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "scrivo-data-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_saved_folder = appDataFolder();
        setAppDataFolder(utf8StringToWide(m_folder.string()));
    }
    void TearDown() override
    {
        setAppDataFolder(m_saved_folder);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::filesystem::path m_folder;
    ustring m_saved_folder;
};
