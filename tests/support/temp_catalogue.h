#pragma once
// A language catalogue written into a fresh temporary folder and loaded for
// one test; the folder is reset and removed when it goes.

#include "text/text_convert.h"
#include "util/util_localization.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

class Temp_catalogue {
public:
    // file: the catalogue's name ("score_tables.po"); text: its entries.
    Temp_catalogue(const std::string& prefix, const std::string& file, const std::string& text)
    {
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        m_folder =
            std::filesystem::temp_directory_path() / ("scrivo-" + prefix + std::to_string(getpid()) + "-" + test);
        std::filesystem::remove_all(m_folder);
        const std::string code = "t-" + prefix + test;
        std::filesystem::create_directories(m_folder / code);
        std::ofstream(m_folder / code / file, std::ios::binary) << text;
        setLocalizationFolder(utf8StringToWide(m_folder.string()));
        loadLanguageCatalog(utf8StringToWide(code));
    }
    ~Temp_catalogue()
    {
        setLocalizationFolder(u"");
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    Temp_catalogue(const Temp_catalogue&) = delete;
    Temp_catalogue& operator=(const Temp_catalogue&) = delete;

private:
    std::filesystem::path m_folder;
};

}  // namespace test_support
