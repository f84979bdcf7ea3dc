// scrivo-convert prints what a MusicXML import could not hold, one line a
// kind with its count, and still writes the rest.
#include "tests/tools/convert_run.h"
#include "tests/tools/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace import_warnings_convert {

std::size_t lineCount(const std::string& text, const std::string& line)
{
    std::size_t n = 0;
    for (std::size_t at = 0, end = text.find('\n'); end != std::string::npos; at = end + 1, end = text.find('\n', at))
        n += text.compare(at, end - at, line) == 0;
    return n;
}

TEST(ImportWarningsConvert, ConvertPrintsEachLossOnceWithItsCount)
{
    Temp_folder folder;
    const std::string in = std::string(SCRIVO_TOOLS_DATA_FOLDER) + "/import-losses.musicxml";
    const std::string out = (folder.path() / "losses.scrivo").string();
    const Convert_run run = runConvertTool({in, out}, {{"HOME", (folder.path() / "home").string()},
                                                       {"XDG_CONFIG_HOME", (folder.path() / "home/config").string()}});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(fs::exists(out));
    for (const char* line :
         {"MusicXML: 3 figured-bass figures were not imported",
          "MusicXML: 2 hidden notes were not imported (their time is kept as hidden rests)",
          "MusicXML: 1 'eyeglasses' direction was not imported", "MusicXML: 1 'shake' mark was not imported"})
        EXPECT_EQ(lineCount(run.errors, std::string("scrivo-convert: warning: ") + line), 1u) << line << "\n"
                                                                                              << run.errors;
    // What the warnings told of is lost: --strict fails, the output written all the same.
    const std::string strict_out = (folder.path() / "strict.scrivo").string();
    const Convert_run strict =
        runConvertTool({"--strict", in, strict_out}, {{"HOME", (folder.path() / "home").string()},
                                                      {"XDG_CONFIG_HOME", (folder.path() / "home/config").string()}});
    EXPECT_EQ(strict.status, 1) << strict.errors;
    EXPECT_NE(strict.errors.find("marks were dropped; --strict makes that a failure"), std::string::npos)
        << strict.errors;
    EXPECT_TRUE(fs::exists(strict_out));
}

}  // namespace import_warnings_convert
