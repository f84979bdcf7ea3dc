// The demo files in resources/demo/ are what make-demo writes today.
#include "tests/tools/temp_folder.h"
#include "tools/make-demo/demo_score.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoFiles, RebuildGivesTheShippedBytes)
{
    Temp_folder folder;
    ustring error;
    ASSERT_TRUE(writeDemoFiles(folder.wide(), error)) << std::string(error.begin(), error.end());
    for (const char* name : {kDemoXmlFile, kDemoBinaryFile, kDemoHeaderFile}) {
        const std::string shipped = Temp_folder::readBytes(std::filesystem::path(SCRIVO_DEMO_FOLDER) / name);
        EXPECT_FALSE(shipped.empty()) << name;
        EXPECT_EQ(folder.read(name), shipped) << name << ": run make-demo resources/demo to refresh it";
    }
}

}  // namespace
