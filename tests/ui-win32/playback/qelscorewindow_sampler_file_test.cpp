// "Create Sampler File...": the chosen folder goes to the playback
// dispatcher, whose sampler writes the folder's pack files. Here the
// dispatcher's sampler is the catalogue's own writer; the pack files it
// leaves are read back by a catalogue scan of the folder.
#include "ui-win32/window/qelscorewindow.h"

#include "playback/sampler/ply_sound_catalogue.h"
#include "tests/playback/quiet_control.h"
#include "tests/playback/riff_writer.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/window_dialogs/window_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Packing_control final : public Quiet_control {
public:
    // Notes the folder first and then writes the pack files before returning, so the test can look
    // for them as soon as the command is done.
    void packSoundFolder(const ustring& folder) override
    {
        folders.push_back(folder);
        Ply_sound_catalogue::writeFolderPackFiles(folder);
    }
    std::vector<ustring> folders;
};

TEST(SamplerFileCommandTest, AFolderOfTwoSamplesGetsPackFilesTheCatalogueReadsBack)
{
    // The process id keeps test runs that go on at the same time out of each other's folders; the
    // removal below clears what an earlier run with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("sampler-file-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Kit/Soft");
    fs::create_directories(root / "data");
    // The catalogue's cache goes below the test's own data folder.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the text that getenv points to. Afterwards dataHome is
    // used only to tell whether the variable was set at all.
    const std::string savedDataHome = dataHome != nullptr ? dataHome : "";
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ASSERT_TRUE(Riff_writer::writeFile((root / "Kit/a.wav").string(),
                                       Riff_writer().fmt(1, 44100).inst(60, 58, 62).data(64).bytes()));
    ASSERT_TRUE(Riff_writer::writeFile((root / "Kit/Soft/b.wav").string(),
                                       Riff_writer().fmt(1, 44100).inst(50, 48, 52).data(64).bytes()));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the command reads the folder.
    std::ofstream(root / "Kit/set.pset") << "<sampleset><property name='Instrument ID'>1</property>"
                                            "<property name='Dynamic low'>pp</property>"
                                            "<property name='Dynamic high'>ff</property></sampleset>";

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    Packing_control dispatcher;
    registerDispatcher(&dispatcher);
    QelScoreWindow window;
    const ustring kit = utf8StringToWide((root / "Kit").string());
    // Stands in for the folder dialog: the choice is written to the reference, and true means that
    // the user accepted it.
    window.dialogs().setSamplerFolderChooser([&](fs::path& folder) {
        folder = kit;
        return true;
    });
    window.onCommand(32839);
    registerDispatcher(nullptr);
    EXPECT_EQ(dispatcher.folders, std::vector<ustring>{kit}) << "also without a document";
    ASSERT_TRUE(fs::exists(root / "Kit/_samplesets.pdef"));

    // A new catalogue has nothing in memory from the writing, so what it lists comes from the scan
    // of the disk.
    Ply_sound_catalogue catalogue;
    catalogue.scanLibraryFolders({utf8StringToWide(root.string())});
    // Canonical paths in a set make the comparison independent of scan order, duplicates and
    // symbolic links in the temporary folder's path.
    std::set<fs::path> samples;
    for (const auto& [id, set] : catalogue.m_sample_sets)
        for (const Ply_sample_def& sample : set.m_samples)
            samples.insert(fs::canonical(fs::path(toUtf8(sample.m_file_path))));
    EXPECT_EQ(samples, (std::set<fs::path>{fs::canonical(root / "Kit/a.wav"), fs::canonical(root / "Kit/Soft/b.wav")}));
    // A variable that was unset before is removed again, not left behind as an empty one.
    if (dataHome != nullptr)
        ::setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(root);

    window.dialogs().setSamplerFolderChooser([](fs::path&) { return false; });
    registerDispatcher(&dispatcher);
    window.onCommand(32839);
    registerDispatcher(nullptr);
    // The one entry is still that of the first command.
    EXPECT_EQ(dispatcher.folders.size(), 1u) << "a cancelled folder dialog hands nothing on";
}

}  // namespace
