/*
 * Registers the program's file types in private XDG folders and compares the desktop file, the
 * MIME package and mimeapps.list with what should be there. Each test builds its Desktop_folders
 * from the fixture's session, often after planting another program's files, and then calls
 * registerFileTypes. The returned vector has one result per row of the variant, while the optional
 * list of changes tells what was written. The tests differ mainly in whose default handler wins:
 * the variant, the registration mode and the existence of the current handler's program decide it.
 */
#include "ui-win32/app_control/file_types.h"

#include "tests/ui-win32/app_control/shell_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using namespace shell_test;

// The value of type in mimeapps.list's [Default Applications] section.
std::string defaultFor(const std::string& list, const std::string& type)
{
    std::istringstream lines(list);
    std::string line;
    bool inDefaults = false;
    while (std::getline(lines, line)) {
        // Each section header switches the flag on or off, so the same type listed under another
        // section, such as the removed associations, isn't taken for the default.
        if (!line.empty() && line[0] == '[')
            inDefaults = line == "[Default Applications]";
        else if (inDefaults && line.rfind(type + "=", 0) == 0)
            return line.substr(type.size() + 1);
    }
    // Empty when the type has no default. A found value keeps its closing semicolon, which is why
    // the expected texts end in one.
    return {};
}

class FileTypes : public testing::Test {
protected:
    Desktop_folders folders() const
    {
        Desktop_folders f;
        f.dataHome = session.dataHome;
        f.configHome = session.configHome;
        f.dataDirs = {session.dataDirs};
        f.executable = "/opt/scrivo/bin/scrivo";
        f.product = u"Scrivo";
        f.major = u"0";
        return f;
    }
    void writeFile(const fs::path& path, const std::string& text) const
    {
        // An output stream doesn't create folders, and its failure would go unnoticed here.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // An older program's desktop file naming program, and mimeapps.list
    // making it the .svo handler.
    void olderSvoHandler(const std::string& program) const
    {
        // Goes into the system-wide data folder, not the user's, so a test can clear dataHome
        // without losing this handler.
        writeFile(session.dataDirs / "applications" / "older-notation.desktop",
                  "[Desktop Entry]\nType=Application\nName=Older\nExec=\"" + program + "\" %f\n");
        // Besides the two types under test, the list holds an unrelated default and a second
        // section, which show whether a rewrite keeps foreign lines.
        writeFile(session.configHome / "mimeapps.list", "[Default Applications]\ntext/plain=editor.desktop;\n"
                                                        "application/x-scrivo-file-svo=older-notation.desktop;\n"
                                                        "application/x-scrivo-file-scrivo=older-notation.desktop;\n"
                                                        "\n[Removed Associations]\nimage/png=x.desktop;\n");
    }

    // The order of these three members matters. The session is built from the folder and the
    // variables from the session; destruction runs backwards, so the environment is restored
    // before the folder goes.
    TempFolder temp;
    Session session{temp};
    std::vector<std::unique_ptr<ScopedEnv>> env = session.applyHere();
};

TEST_F(FileTypes, RegistersEveryRowOfVariantOneAsTheGoldenFilesShow)
{
    const std::vector<bool> results = registerFileTypes(folders(), 1);
    // .brogane belongs to variant 7 only.
    EXPECT_EQ(results, std::vector<bool>(6, true));
    EXPECT_EQ(readFile(session.dataHome / "applications" / "scrivo-music-scrivo-0.desktop"),
              goldenText("install/scrivo-music-scrivo-0.desktop", "/opt/scrivo/bin/scrivo"));
    EXPECT_EQ(readFile(session.dataHome / "mime" / "packages" / "scrivo-music-scrivo-0.xml"),
              goldenText("install/scrivo-music-scrivo-0.xml"));
    EXPECT_EQ(readFile(session.configHome / "mimeapps.list"), goldenText("install/mimeapps.list"));
    const fs::path icons = session.dataHome / "icons" / "hicolor" / "scalable" / "mimetypes";
    // Only the start of the icon files is checked, enough to show that an XML file was written
    // under each name.
    EXPECT_EQ(readFile(icons / "scrivo-music-scrivo-0-document.svg").rfind("<?xml", 0), 0u);
    EXPECT_EQ(readFile(icons / "scrivo-music-scrivo-0-sound.svg").rfind("<?xml", 0), 0u);

    // Registering again changes nothing: its own handler does not stop it.
    EXPECT_EQ(registerFileTypes(folders(), 1), std::vector<bool>(6, true));
    EXPECT_EQ(readFile(session.configHome / "mimeapps.list"), goldenText("install/mimeapps.list"));
}

TEST_F(FileTypes, AHandlerWhoseProgramExistsStaysUnlessTheRowTakesOver)
{
    struct Case {
        const char* name;
        std::string program;
        std::int32_t variant;
        bool svoTaken;
    };
    // The handler counts as alive if its program exists, whether given by full path or found by
    // name on PATH. Only the third case, where the program is gone, gives .svo up.
    const Case cases[] = {
        {"existing older program", "/bin/sh", 1, false},
        {"program by name on PATH", "sh", 1, false},
        {"deleted older program", "/nonexistent/older-notation", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wiped for each case, since files registered by the case before would otherwise decide
        // the checks on the list and the MIME package.
        fs::remove_all(session.configHome);
        fs::remove_all(session.dataHome);
        olderSvoHandler(c.program);
        const std::vector<bool> results = registerFileTypes(folders(), c.variant);
        ASSERT_EQ(results.size(), 6u);
        // Results follow the order of the rows: index 0 is .scrivo and index 2 is .svo.
        EXPECT_EQ(results[2], c.svoTaken);
        // .scrivo is taken over whatever handled it before.
        EXPECT_TRUE(results[0]);
        const std::string list = readFile(session.configHome / "mimeapps.list");
        // Comparing the two truth values checks both directions: the line must be there when the
        // type was taken and absent when it wasn't.
        EXPECT_EQ(list.find("application/x-scrivo-file-svo=scrivo-music-scrivo-0.desktop;") != std::string::npos,
                  c.svoTaken);
        EXPECT_NE(list.find("application/x-scrivo-file-scrivo=scrivo-music-scrivo-0.desktop;"), std::string::npos);
        // Other programs' lines stay as they were.
        EXPECT_NE(list.find("text/plain=editor.desktop;\n"), std::string::npos);
        EXPECT_NE(list.find("[Removed Associations]\nimage/png=x.desktop;\n"), std::string::npos);
        const std::string mime = readFile(session.dataHome / "mime" / "packages" / "scrivo-music-scrivo-0.xml");
        // The file pattern goes with the handler: while another program keeps .svo, the MIME
        // package doesn't list that extension either.
        EXPECT_EQ(mime.find("<glob pattern=\"*.svo\"/>") != std::string::npos, c.svoTaken);
        EXPECT_NE(mime.find("<comment>Scrivo 2 File</comment>"), std::string::npos);
    }
}

TEST_F(FileTypes, VariantDecidesTheDefaultsAndTheExtraType)
{
    // /bin/sh exists, so the older handler of .svo is alive and must keep its type under variant 7
    // as well.
    olderSvoHandler("/bin/sh");
    // Variant 7 registers .brogane too, and takes it over always.
    const std::vector<bool> seven = registerFileTypes(folders(), 7);
    ASSERT_EQ(seven.size(), 7u);
    // The extra type comes last, at index 6, after the six rows that variant 1 has too.
    EXPECT_TRUE(seven[6]);
    EXPECT_FALSE(seven[2]);
    EXPECT_NE(readFile(session.configHome / "mimeapps.list").find("application/x-scrivo-file-brogane="),
              std::string::npos);
    for (const File_type_row& row : fileTypeRows()) {
        if (std::u16string_view(row.extension) == u".scrivo") {
            // The same row makes its type the default in some variants only: .scrivo does so for 1
            // and 11 but not for 2, while .plek does for 12 but not for 1.
            EXPECT_TRUE(makesDefaultHandler(row, 1));
            EXPECT_TRUE(makesDefaultHandler(row, 11));
            EXPECT_FALSE(makesDefaultHandler(row, 2));
        }
        if (std::u16string_view(row.extension) == u".plek") {
            EXPECT_TRUE(makesDefaultHandler(row, 12));
            EXPECT_FALSE(makesDefaultHandler(row, 1));
        }
    }
}

TEST_F(FileTypes, AStartFillsInWhatIsMissingAndKeepsTheUsersDefaults)
{
    const fs::path desktop = session.dataHome / "applications" / "scrivo-music-scrivo-0.desktop";
    const fs::path list = session.configHome / "mimeapps.list";
    const std::string userDefault = "[Default Applications]\napplication/x-scrivo-file-scrivo=otherapp.desktop;\n";
    struct Case {
        const char* name;
        std::string presetList;
        std::string presetDesktopExec;  // empty: no desktop file yet
        bool defaultIsOurs;
        bool desktopRewritten;
    };
    // The default and the desktop file are decided separately. In the second case the user's
    // default stays although the desktop file is written; in the third the desktop file stays
    // because /bin/sh exists, yet the default is filled in. The fourth names a program that is
    // gone, so its file is replaced.
    const Case cases[] = {
        {"nothing registered yet", "", "", true, true},
        {"the user's default for .scrivo", userDefault, "", false, true},
        {"another build's desktop file", "", "\"/bin/sh\" %f", true, false},
        {"a desktop file whose program is gone", "", "\"/nonexistent/build/scrivo\" %f", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(session.configHome);
        fs::remove_all(session.dataHome);
        if (!c.presetList.empty())
            writeFile(list, c.presetList);
        const std::string presetDesktop =
            "[Desktop Entry]\nType=Application\nName=Scrivo\nExec=" + c.presetDesktopExec + "\n";
        if (!c.presetDesktopExec.empty())
            writeFile(desktop, presetDesktop);
        registerFileTypes(folders(), 1, Registration_mode::fillMissing);
        const std::string after = readFile(list);
        EXPECT_EQ(defaultFor(after, "application/x-scrivo-file-scrivo"),
                  c.defaultIsOurs ? "scrivo-music-scrivo-0.desktop;" : "otherapp.desktop;");
        // A type nobody handled is ours either way.
        EXPECT_EQ(defaultFor(after, "application/x-scrivo-sound-rezu"), "scrivo-music-scrivo-0.desktop;");
        // Without a preset file, presetDesktop is just a text with an empty Exec that was not
        // written to disk, so a newly written file differs from it and counts as rewritten.
        EXPECT_EQ(readFile(desktop) != presetDesktop, c.desktopRewritten);
        EXPECT_TRUE(fs::exists(session.dataHome / "mime" / "packages" / "scrivo-music-scrivo-0.xml"));

        // A second start writes nothing more.
        const auto stamp = fs::last_write_time(list);
        const std::string again = readFile(list);
        std::vector<std::string> changes;
        registerFileTypes(folders(), 1, Registration_mode::fillMissing, &changes);
        // Calling front() on an empty vector is undefined, but the message is evaluated only when
        // the expectation fails, and then there is an entry to show.
        EXPECT_TRUE(changes.empty()) << changes.front();
        EXPECT_EQ(readFile(list), again);
        // Equal text alone would miss a rewrite with the same bytes; the time stamp shows that the
        // file wasn't touched.
        EXPECT_EQ(fs::last_write_time(list), stamp);
    }
}

TEST_F(FileTypes, InstallClaimsTheTypesAndSaysWhatItChanged)
{
    writeFile(session.configHome / "mimeapps.list",
              "[Default Applications]\napplication/x-scrivo-file-scrivo=otherapp.desktop;\n");
    std::vector<std::string> changes;
    registerFileTypes(folders(), 1, Registration_mode::claim, &changes);
    // Unlike fillMissing, claim replaces a default the user had set, and the report names the old
    // handler.
    EXPECT_NE(std::find(changes.begin(), changes.end(),
                        "default for application/x-scrivo-file-scrivo: scrivo-music-scrivo-0.desktop (was "
                        "otherapp.desktop)"),
              changes.end());
    EXPECT_NE(std::find(changes.begin(), changes.end(),
                        "wrote " + (session.dataHome / "applications" / "scrivo-music-scrivo-0.desktop").string()),
              changes.end());
    EXPECT_EQ(defaultFor(readFile(session.configHome / "mimeapps.list"), "application/x-scrivo-file-scrivo"),
              "scrivo-music-scrivo-0.desktop;");
    changes.clear();
    // Everything is already claimed, so a second run has nothing to report.
    registerFileTypes(folders(), 1, Registration_mode::claim, &changes);
    EXPECT_TRUE(changes.empty()) << changes.front();
}

TEST_F(FileTypes, APackagedProgramLeavesTheRegistrationToItsPackage)
{
    Desktop_folders f = folders();
    // For a packaged program, fillMissing must write nothing at all, not even the folders.
    f.packaged = true;
    std::vector<std::string> changes;
    registerFileTypes(f, 1, Registration_mode::fillMissing, &changes);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(fs::exists(session.dataHome / "applications"));
    EXPECT_FALSE(fs::exists(session.dataHome / "mime"));
    EXPECT_FALSE(fs::exists(session.configHome / "mimeapps.list"));

    // "/install" claims the defaults for the package's desktop file only.
    registerFileTypes(f, 1, Registration_mode::claim, &changes);
    EXPECT_FALSE(fs::exists(session.dataHome / "applications"));
    // The default still names the usual desktop file id, although no such file was written to the
    // user's folder.
    EXPECT_EQ(defaultFor(readFile(session.configHome / "mimeapps.list"), "application/x-scrivo-file-scrivo"),
              "scrivo-music-scrivo-0.desktop;");
}

TEST(FileTypeNames, ExecQuotingAndRefusedPaths)
{
    struct Case {
        const char* program;
        const char* exec;
    };
    // Two escapes are applied in turn. Quoting puts a backslash before a dollar sign, backtick,
    // quote or backslash; the desktop file's string rule then doubles every backslash. So $ ends
    // up behind two backslashes, and a single backslash becomes four. A percent sign is doubled
    // because it would start a field code. An empty result means that the path was refused.
    const Case cases[] = {
        {"/usr/bin/scrivo", "\"/usr/bin/scrivo\" %f"},
        {"/home/a b/scrivo", "\"/home/a b/scrivo\" %f"},
        {"/opt/$x/`y`/\"z\"/scrivo", "\"/opt/\\\\$x/\\\\`y\\\\`/\\\\\"z\\\\\"/scrivo\" %f"},
        {"/opt/back\\slash/scrivo", "\"/opt/back\\\\\\\\slash/scrivo\" %f"},
        {"/opt/100%/scrivo", "\"/opt/100%%/scrivo\" %f"},
        // A line break would start a key of its own in the desktop file.
        {"/opt/evil\nExec=rm/scrivo", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktopExecValue(c.program), c.exec) << c.program;
    // The program id is put in lower case and its dots become hyphens: Scrivo.Sound.rezu gives
    // scrivo-sound-rezu after the fixed prefix.
    EXPECT_EQ(mimeTypeForProgId(u"Scrivo.Sound.rezu"), "application/x-scrivo-sound-rezu");
    EXPECT_EQ(desktopFileId(u"Scrivo", u"0"), "scrivo-music-scrivo-0.desktop");
    EXPECT_EQ(fileTypeIconName(u"Scrivo", u"1", 130), "scrivo-music-scrivo-1-sound");
}

TEST_F(FileTypes, UnusableProgramPathRegistersNoHandler)
{
    Desktop_folders f = folders();
    f.executable = "/opt/evil\nExec=rm/scrivo";
    // A path that can't be written as an Exec value fails all six rows, not just one.
    EXPECT_EQ(registerFileTypes(f, 1), std::vector<bool>(6, false));
    EXPECT_FALSE(fs::exists(session.dataHome / "applications" / "scrivo-music-scrivo-0.desktop"));
    // No default may be written here, since it would name a desktop file that doesn't exist.
    EXPECT_FALSE(fs::exists(session.configHome / "mimeapps.list"));
}

TEST_F(FileTypes, InstallerDefinesAreWrittenByteForByte)
{
    ASSERT_TRUE(writeInstallerDefines(temp.path()));
    EXPECT_EQ(readFile(temp.path() / "app_generated.nsh"), goldenText("install/app_generated.nsh"));
    // Ordinary files can't be created in /proc, even by root, so the failing write doesn't depend
    // on who runs the test.
    EXPECT_FALSE(writeInstallerDefines("/proc"));
    EXPECT_FALSE(fs::exists("/proc/app_generated.nsh"));
}

}  // namespace
