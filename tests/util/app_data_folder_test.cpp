#include "util/app_data_folder.h"

#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

class ProgramDataFolder : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "scrivo-data-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        if (const char* old = std::getenv("SCRIVO_DATA_FOLDER"))
            m_saved = old;
    }
    void TearDown() override
    {
        if (m_saved)
            setenv("SCRIVO_DATA_FOLDER", m_saved->c_str(), 1);
        else
            unsetenv("SCRIVO_DATA_FOLDER");
        fs::remove_all(m_root);
    }
    fs::path m_root;
    std::optional<std::string> m_saved;
};

TEST_F(ProgramDataFolder, InstalledFolderFirstThenTheVariableThenTheBuildTree)
{
    const fs::path installedBin = m_root / "prefix" / "bin";
    const fs::path buildBin = m_root / "build" / "tools";
    fs::create_directories(installedBin);
    fs::create_directories(m_root / "prefix" / "share" / "scrivo");
    fs::create_directories(buildBin);
    const std::string installed = (m_root / "prefix" / "share" / "scrivo").string();
    struct Case {
        const char* name;
        fs::path exeFolder;
        const char* variable;  // nullptr: unset
        std::string expected;
    };
    const Case cases[] = {
        {"installed, variable set", installedBin, "/elsewhere", installed},
        {"installed, no variable", installedBin, nullptr, installed},
        {"build tree, variable set", buildBin, "/elsewhere", "/elsewhere"},
        {"build tree, variable empty", buildBin, "", "/source/resources"},
        {"build tree, no variable", buildBin, nullptr, "/source/resources"},
        {"executable unknown", fs::path(), nullptr, "/source/resources"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.variable != nullptr)
            setenv("SCRIVO_DATA_FOLDER", c.variable, 1);
        else
            unsetenv("SCRIVO_DATA_FOLDER");
        EXPECT_EQ(toUtf8(findProgramDataFolder(c.exeFolder, u"/source/resources")), c.expected);
    }
    EXPECT_EQ(installedDataFolder(installedBin), fs::path(installed));
    EXPECT_TRUE(installedDataFolder(buildBin).empty());
}

}  // namespace
