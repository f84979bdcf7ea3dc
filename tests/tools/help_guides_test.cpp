// The Help menu's guides: their lines come from the shipped keyboard map,
// and the guides make-help wrote are in resources/Help/.
#include "tools/make-help/help_guides.h"

#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A match needs both texts on the same line: the keys of one line with the action of another don't
// count.
bool hasLine(const std::vector<Help_line>& lines, const char16_t* keys, const char16_t* action)
{
    for (const Help_line& line : lines)
        if (line.keys == keys && line.action == action)
            return true;
    return false;
}

TEST(HelpGuides, LinesNameTheKeysAndTheirActions)
{
    std::vector<Help_line> all, oneKey;
    ustring error;
    // ASSERT ends the test on a failed call, so the checks below run only on lists that were both
    // built.
    ASSERT_TRUE(keyboardHelpLines(false, all, error)) << toUtf8(error);
    ASSERT_TRUE(keyboardHelpLines(true, oneKey, error)) << toUtf8(error);
    EXPECT_TRUE(hasLine(all, u"Esc", u"Escape key"));
    EXPECT_TRUE(hasLine(all, u"Shift+Left", u"Select range left"));
    EXPECT_TRUE(hasLine(oneKey, u"4", u"Cursor eighth note"));
    // Strictly fewer lines, so a flag that changed nothing would fail here.
    EXPECT_LT(oneKey.size(), all.size());
    for (const Help_line& line : oneKey) {
        // The size counts the characters of the key's name: "4" passes with 1, "Esc" would fail
        // with 3.
        EXPECT_EQ(line.keys.size(), 1u) << toUtf8(line.keys);
        EXPECT_FALSE(line.action.empty());
    }
}

TEST(HelpGuides, TheShippedGuidesArePdfFiles)
{
    const std::filesystem::path help = std::filesystem::path(SCRIVO_RESOURCES_FOLDER) / "Help";
    for (const char* name : {kUserGuideFile, kQuickReferenceFile, kShortcutsFile}) {
        SCOPED_TRACE(name);
        std::ifstream in(help / name, std::ios::binary);
        // Starts as five zero characters, so a guide that is absent or shorter than five bytes
        // fails the comparison below without a separate check that it opened.
        std::string head(5, '\0');
        in.read(head.data(), 5);
        EXPECT_EQ(head, "%PDF-") << "run make-help resources/Help to refresh it";
    }
}

}  // namespace
