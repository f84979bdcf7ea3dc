/*
 * Runs the open, save and folder helpers against a Recording_presenter, which supplies the user's
 * answer and keeps what was offered. The checks go both ways: what a helper hands to the presenter
 * (filters, name, extension) and what it makes of the answer before the caller sees it. A
 * presenter has to be constructed before a helper is called, because its constructor is what
 * registers it.
 */
#include "util/file_dialogs.h"

#include "desktop_fakes.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Takes a view because the expected lists contain zeros: the view carries its length, while a
// plain pointer would stop at the first zero.
unit_vector unitsOf(std::u16string_view text)
{
    return unit_vector(text.begin(), text.end());
}

TEST(FilterString, NamesAndPatternsEachEndInZeroAndTheListInTwo)
{
    const TFilter_spec filters[] = {
        {u"Import Files", u"*.mid;*.xml;*.mxl;*.musicxml;*.gp3;*.gp4;*.gp5"}, {u"All Files", u"*.*"}, {}};
    // Starts with leftovers to show that building replaces the old contents and does not append.
    unit_vector built = {1, 2, 3};
    buildFilterString(filters, built);
    using namespace std::string_view_literals;
    // The sv suffix counts both written zeros at the end: one closes "*.*", the other closes the
    // list. The {} entry that ends the array is not counted, hence 2 specs.
    EXPECT_EQ(built, unitsOf(u"Import Files\0*.mid;*.xml;*.mxl;*.musicxml;*.gp3;*.gp4;*.gp5\0All Files\0*.*\0\0"sv));
    EXPECT_EQ(countFilterSpecs(filters), 2u);

    const TFilter_spec none[] = {{}};
    buildFilterString(none, built);
    // With no filters just the closing zero of the list remains.
    EXPECT_EQ(built, unit_vector{0});
    EXPECT_EQ(countFilterSpecs(none), 0u);
}

TEST(OpenDialogs, OfferTheCallersFilterAndAllFiles)
{
    Recording_presenter presenter;
    presenter.chosenPath = u"/scores/Song.mid";
    std::filesystem::path path;
    ASSERT_TRUE(showOpenFileDialog(u"Import Files", u"*.mid;*.xml", u"mid", path));
    EXPECT_EQ(path, u"/scores/Song.mid");
    const std::vector<Recording_presenter::Filter> offered = {{u"Import Files", u"*.mid;*.xml"},
                                                              {u"All Files", u"*.*"}};
    EXPECT_EQ(presenter.filters, offered);
    EXPECT_EQ(presenter.extension, u"mid");

    presenter.chosenPaths = {u"/a/1.mid", u"/a/2.mid"};
    // The chosen files are added behind what the caller already had. The fake assigns over the
    // vector it is given, so a helper that passed the caller's vector straight on would lose
    // "/earlier".
    std::vector<std::filesystem::path> paths = {u"/earlier"};
    ASSERT_TRUE(showOpenFilesDialog(u"Import Files", u"*.mid;*.xml", u"mid", paths));
    EXPECT_EQ(paths, (std::vector<std::filesystem::path>{u"/earlier", u"/a/1.mid", u"/a/2.mid"}));
    EXPECT_EQ(presenter.filters, offered);

    presenter.chosenPath = u"/home/me/Sounds";
    ASSERT_TRUE(showFolderDialog(u"Sound folder", u"/home/me", path));
    EXPECT_EQ(path, u"/home/me/Sounds");
    EXPECT_EQ(presenter.folderTitle, u"Sound folder");
    EXPECT_EQ(presenter.folderInitial, u"/home/me");
}

TEST(OpenDialogs, CancelLeavesTheOutputUntouched)
{
    Recording_presenter presenter;
    presenter.answer = false;
    presenter.chosenPath = u"/never";
    presenter.chosenPaths = {u"/never"};
    std::filesystem::path path = u"kept";
    std::vector<std::filesystem::path> paths = {u"kept"};
    EXPECT_FALSE(showOpenFileDialog(u"Import Files", u"*.mid", u"", path));
    EXPECT_FALSE(showOpenFilesDialog(u"Import Files", u"*.mid", u"", paths));
    EXPECT_FALSE(showFolderDialog(u"", u"/", path));
    const TFilter_spec filters[] = {{u"Scores", u"*.scrivo"}, {}};
    EXPECT_FALSE(showSaveFileDialog(filters, u"Song.scrivo", path));
    EXPECT_EQ(path, u"kept");
    EXPECT_EQ(paths, (std::vector<std::filesystem::path>{u"kept"}));
}

TEST(SaveDialog, OffersTheStemAndItsExtension)
{
    Recording_presenter presenter;
    // Must not be empty: an empty chosen name makes showSaveFileDialog return false, and
    // ASSERT_TRUE would end the test.
    presenter.chosenPath = u"x";
    const TFilter_spec filters[] = {{u"Scores", u"*.scrivo;*.plek"}, {}};
    std::filesystem::path path;
    struct Case {
        const char16_t* initial;
        const char16_t* stem;
        const char16_t* extension;
    };
    // Only the last dot of the file name splits it, so "Song.v2.scrivo" gives "Song.v2" and
    // ".scrivo". The dot in the folder "my.scores" has no effect, and an empty initial name still
    // opens the dialog.
    const Case cases[] = {
        {u"/home/me/my.scores/Song.v2.scrivo", u"Song.v2", u".scrivo"},
        {u"/home/me/my.scores/Song", u"Song", u""},
        {u"Song.plek", u"Song", u".plek"},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(showSaveFileDialog(filters, c.initial, path));
        EXPECT_EQ(presenter.offeredName, c.stem);
        EXPECT_EQ(presenter.extension, c.extension);
    }
    EXPECT_EQ(presenter.filters, (std::vector<Recording_presenter::Filter>{{u"Scores", u"*.scrivo;*.plek"}}));
}

TEST(SaveDialog, ChosenFilterDecidesTheExtension)
{
    const TFilter_spec filters[] = {{u"Scores", u"*.scrivo;*.plek"}, {u"All Files", u"*.*"}, {}};
    struct Case {
        const char16_t* chosen;
        std::int32_t filterIndex;
        std::optional<ustring> stored;  // nullopt: the dialog answers false
    };
    // The index counts from one over the two filters. Index 1 takes ".scrivo" from the first
    // pattern and appends it unless the name already ends in exactly that, so "Song.plek" becomes
    // "Song.plek.scrivo". Indexes 0, 3 and -1 lie outside the list and count as no answer, as does
    // an empty name.
    const Case cases[] = {
        {u"Song", 1, u"Song.scrivo"},
        {u"Song.scrivo", 1, u"Song.scrivo"},
        {u"Song.SCRIVO", 1, u"Song.SCRIVO.scrivo"},  // case counts
        {u"Song.plek", 1, u"Song.plek.scrivo"},  // only the first pattern's extension
        {u"/home/my.scores/Song", 1, u"/home/my.scores/Song.scrivo"},
        {u"Song", 2, u"Song"},  // "*.*" names no extension to add
        {u"Song.txt", 2, u"Song.txt"},
        {u"Song", 0, std::nullopt},
        {u"Song", 3, std::nullopt},
        {u"Song", -1, std::nullopt},
        {u"", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh presenter for each case; the previous one has unregistered itself by the time
        // this one registers.
        Recording_presenter presenter;
        presenter.chosenPath = c.chosen;
        presenter.chosenFilter = c.filterIndex;
        std::filesystem::path path = u"kept";
        const bool stored = showSaveFileDialog(filters, u"/x/Song.scrivo", path);
        EXPECT_EQ(stored, c.stored.has_value()) << toUtf8(c.chosen) << " " << c.filterIndex;
        // A refused answer must leave "kept" in place, even though the presenter itself answered
        // true.
        EXPECT_EQ(path, c.stored.value_or(u"kept")) << toUtf8(c.chosen) << " " << c.filterIndex;
    }
}

TEST(FileDialogs, KeepFileNameBytesThatAreNoUtf8)
{
    // Linux names may hold any bytes: "Caf\xe9" is Latin-1, no UTF-8.
    const TFilter_spec filters[] = {{u"Scores", u"*.scrivo"}, {}};
    Recording_presenter presenter;
    std::filesystem::path path;
    presenter.chosenPath = std::filesystem::path("/x/Caf\xe9");
    ASSERT_TRUE(showSaveFileDialog(filters, std::filesystem::path("/x/Caf\xe9.scrivo"), path));
    // Compares native bytes, so no text conversion in the check can hide a changed byte.
    EXPECT_EQ(presenter.offeredName.native(), "Caf\xe9");
    EXPECT_EQ(presenter.extension, u".scrivo");
    // The extension is appended to the raw path: the byte 0xE9 comes through unchanged in front of
    // ".scrivo".
    EXPECT_EQ(path.native(), "/x/Caf\xe9.scrivo");

    // An extension that is no text stays with the offered name.
    ASSERT_TRUE(showSaveFileDialog(filters, std::filesystem::path("/x/Song.\xff"), path));
    EXPECT_EQ(presenter.offeredName.native(), "Song.\xff");
    EXPECT_EQ(presenter.extension, u"");

    presenter.chosenPath = std::filesystem::path("/x/\xff\xfe.mid");
    ASSERT_TRUE(showOpenFileDialog(u"Import Files", u"*.mid", u"mid", path));
    EXPECT_EQ(path.native(), "/x/\xff\xfe.mid");
    presenter.chosenPaths = {std::filesystem::path("/x/\xe9.mid")};
    std::vector<std::filesystem::path> paths;
    ASSERT_TRUE(showOpenFilesDialog(u"Import Files", u"*.mid", u"mid", paths));
    EXPECT_EQ(paths, (std::vector<std::filesystem::path>{std::filesystem::path("/x/\xe9.mid")}));
    presenter.chosenPath = std::filesystem::path("/x/\xe9");
    ASSERT_TRUE(showFolderDialog(u"Folder", std::filesystem::path("/\xff"), path));
    EXPECT_EQ(presenter.folderInitial.native(), "/\xff");
    EXPECT_EQ(path.native(), "/x/\xe9");
}

}  // namespace
