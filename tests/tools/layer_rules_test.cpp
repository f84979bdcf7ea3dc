/*
 * Writes small source trees with a layers.manifest into temporary folders, runs readLayerManifest
 * and checkLayers on them, and compares the returned problems word for word. The LayerRules
 * fixture keeps one tree of three rows that its tests change in place, while checkTree builds a
 * new tree for each call from a list of Tree_file. In both, the manifest and the sources must be
 * on disk before the check runs, since it is handed only the parsed manifest and the root folder.
 * The expected texts fix the wording and order of the messages, so a change to either in the
 * checker must be made here too.
 */
#include "tools/layer-check/layer_rules.h"

#include "tests/tools/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& root, const std::string& relative, const std::string& text)
{
    // An output stream does not create missing folders, so they are made first.
    fs::create_directories((root / relative).parent_path());
    // The unnamed stream is closed at the end of this statement, so the text is on disk before a
    // check reads it. A file that is already there is replaced.
    std::ofstream(root / relative) << text;
}

// A tree of three rows: low (lib_low in low/), mid (lib_a and lib_b, both in
// mid/) and high (lib_high in high/).
class LayerRules : public ::testing::Test {
protected:
    // RefusesEachBrokenInclude also calls this between its cases. It puts back the files named
    // here but removes none, so a file that a test adds stays.
    void SetUp() override
    {
        write("low/low.h", "#pragma once\n");
        write("low/low.cpp", "#include \"low/low.h\"\n");
        write("mid/a.h", "#pragma once\n#include \"low/low.h\"\n");
        // The system header in angle brackets must pass without a message, although no such file
        // is in the tree.
        write("mid/a.cpp", "#include \"mid/a.h\"\n#include <vector>\n");
        write("mid/b.cpp", "#include \"low/low.h\"\n");
        // No b_only.cpp stands beside this header and mid/ holds two libraries, so the manifest
        // has to name its owner. mid/a.h needs no such line: the messages count it to lib_a, whose
        // a.cpp has the same base name.
        write("mid/b_only.h", "#pragma once\n");
        write("high/high.h", "#pragma once\n#include \"mid/a.h\"\n");
        // "high.h" exists only beside high.cpp and not at the root, so this tree passes only if an
        // include is also looked up from the including file's own folder.
        write("high/high.cpp", "#include \"high.h\"\n#include \"mid/b_only.h\"\n");
        writeManifest("");
    }

    void write(const std::string& relative, const std::string& text) { writeFile(m_root.path(), relative, text); }

    void writeManifest(const std::string& extra)
    {
        // The further lines come last because they may name a target declared above them, as "file
        // lib_a mid/stray.h" does.
        write("layers.manifest", "row 0 low\nrow 1 mid\nrow 2 high\n"
                                 "target lib_low 0\nfile lib_low low/low.cpp\n"
                                 "target lib_a 1\nfile lib_a mid/a.cpp\n"
                                 "target lib_b 1\nfile lib_b mid/b.cpp\nfile lib_b mid/b_only.h\n"
                                 "target lib_high 2\nfile lib_high high/high.cpp\n" +
                                     extra);
    }

    std::vector<std::string> check()
    {
        Layer_manifest manifest;
        std::string error;
        // A failed read is recorded but does not stop the test, so a wrong list of problems may
        // follow from it; look at this failure first.
        EXPECT_TRUE(readLayerManifest(m_root.path() / "layers.manifest", manifest, error)) << error;
        return checkLayers(manifest, m_root.path()).problems;
    }

    Temp_folder m_root;
};

TEST_F(LayerRules, IncludesOfOwnAndLowerRowsPass)
{
    EXPECT_EQ(check(), std::vector<std::string>{});
}

TEST_F(LayerRules, RefusesEachBrokenInclude)
{
    struct Case {
        const char* file;
        const char* text;
        std::vector<std::string> expected;
    };
    // The first case breaks two rules with one include: row low reaches up to row high, and low ->
    // high closes the loop over mid. The second also shows that blanks before and after the # do
    // not hide an include. The last two tell a file that is missing from one that exists but has
    // no owner.
    const Case cases[] = {
        // high includes mid, which includes low: the folders form a cycle too.
        {"low/low.cpp",
         "#include \"high/high.h\"\n",
         {"low/low.cpp (lib_low, row low): includes \"high/high.h\" of lib_high (row high), not a lower row",
          "folder cycle: low -> high (low/low.cpp includes \"high/high.h\"), mid -> low (mid/a.h includes "
          "\"low/low.h\"), high -> mid (high/high.cpp includes \"mid/b_only.h\")"}},
        {"mid/a.h",
         "#pragma once\n  #  include \"mid/b_only.h\"\n",
         {"mid/a.h (lib_a, row mid): includes \"mid/b_only.h\" of lib_b (row mid), not a lower row"}},
        {"mid/b.cpp", "#include \"low/gone.h\"\n", {"mid/b.cpp: includes \"low/gone.h\", which does not exist"}},
        {"mid/b.cpp",
         "#include \"tests/helper.h\"\n",
         {"mid/b.cpp (lib_b): includes \"tests/helper.h\", which belongs to no library"}},
    };
    // The file must exist, or the last case would get the "does not exist" message instead. The
    // other cases do not expect it to be reported, as nothing there includes it.
    write("tests/helper.h", "#pragma once\n");
    for (const Case& c : cases) {
        // Undoes the previous case; otherwise the include of high/high.h in low/low.cpp would add
        // its problems to the cases after it.
        SetUp();
        write(c.file, c.text);
        EXPECT_EQ(check(), c.expected) << c.file << ": " << c.text;
    }
}

TEST_F(LayerRules, HeaderOfASharedFolderMustBeListed)
{
    // Neither a.cpp nor b.cpp matches this name, so in a folder of two libraries its owner cannot
    // be told.
    write("mid/stray.h", "#pragma once\n");
    EXPECT_EQ(check(), std::vector<std::string>{"mid/stray.h: belongs to no target; list it in its library's HEADERS"});
    writeManifest("file lib_a mid/stray.h\n");
    EXPECT_EQ(check(), std::vector<std::string>{});
}

TEST_F(LayerRules, RefusesAMalformedManifest)
{
    // In turn: rows that do not start at 0, a target on row 3 when only row 0 is declared, a file
    // of an undeclared target, an unknown keyword, and walls with one folder too few and one word
    // too many. The second and third texts open with a valid row so that the fault lies in the
    // line after it.
    for (const char* text : {"row 1 skipped\n", "row 0 low\ntarget t 3\n", "row 0 low\nfile unknown x.cpp\n", "rows\n",
                             "wall kit\n", "wall kit music more\n"}) {
        write("layers.manifest", text);
        Layer_manifest manifest;
        // Declared inside the loop, so a message left from the previous text cannot satisfy the
        // check for a non-empty error.
        std::string error;
        EXPECT_FALSE(readLayerManifest(m_root.path() / "layers.manifest", manifest, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

// A file of a made-up tree on rows 0 to 4; the manifest lists it when it has a target.
struct Tree_file {
    // With the path alone this makes an empty file that the manifest does not list, which is how
    // the trees below add most headers.
    Tree_file(std::string path, std::string target = {}, int row = 0, std::string text = {})
        : path(std::move(path)), target(std::move(target)), row(row), text(std::move(text))
    {}

    std::string path;
    std::string target;
    int row;
    std::string text;
};

// extra_manifest: further lines of the manifest, such as walls.
Layer_report checkTree(const std::vector<Tree_file>& files, const std::string& extra_manifest = {})
{
    Temp_folder root;
    std::string manifest = "row 0 r0\nrow 1 r1\nrow 2 r2\nrow 3 r3\nrow 4 r4\n" + extra_manifest;
    std::set<std::string> targets;
    for (const Tree_file& file : files) {
        writeFile(root.path(), file.path, file.text);
        if (file.target.empty())
            continue;
        // A target is declared at its first file, ahead of that file's own line, because a file of
        // an unknown target is refused. For further files of the same target the row is not looked
        // at.
        if (targets.insert(file.target).second)
            manifest += "target " + file.target + " " + std::to_string(file.row) + "\n";
        manifest += "file " + file.target + " " + file.path + "\n";
    }
    writeFile(root.path(), "layers.manifest", manifest);
    Layer_manifest parsed;
    std::string error;
    EXPECT_TRUE(readLayerManifest(root.path() / "layers.manifest", parsed, error)) << error;
    return checkLayers(parsed, root.path());
}

// Folder f holds targets on rows 0 and 2, folder g one on row 1: the rows are
// kept, but f/hi.cpp includes g and g/g.cpp includes f.
std::vector<Tree_file> twoFolderCycle(const std::string& f, const std::string& g)
{
    // With a and b: a/hi.cpp on row 2 includes b on row 1, and b/g.cpp on row 1 includes a/lo.h on
    // row 0. Each include goes down a row, so only the folder rule can object.
    // ReadsHeadersButNotExecutableSources changes entries 3 and 4 by index, so the order must
    // stay.
    return {
        {f + "/lo.cpp", "f_lo", 0, ""},
        {f + "/lo.h"},
        {f + "/hi.cpp", "f_hi", 2, "#include \"" + g + "/g.h\"\n"},
        {g + "/g.cpp", "g", 1, "#include \"" + f + "/lo.h\"\n"},
        {g + "/g.h"},
    };
}

TEST(FolderRules, RefusesACycleOutsideOneFamily)
{
    struct Case {
        const char* f;
        const char* g;
        bool refused;
    };
    const Case cases[] = {
        {"a", "b", true},  // folders at the top share no parent
        {"p/x", "p/y", false},  // sub-folders of one parent
        {"p", "p/y", false},  // a parent and its own sub-folder
        {"p/y", "p", false},  // the same, the sub-folder holding the lower row
        {"p/x", "q/y", true},  // sub-folders of two parents
        {"p/x", "p/y/z", true},  // a sub-folder of a sibling is no sibling
    };
    for (const Case& c : cases) {
        const std::string f = c.f, g = c.g;
        std::vector<std::string> expected;
        if (c.refused) {
            // Each step of the cycle names the file and the include that cause it, starting with
            // f, which holds row 0.
            expected.push_back("folder cycle: " + f + " -> " + g + " (" + f + "/hi.cpp includes \"" + g + "/g.h\"), " +
                               g + " -> " + f + " (" + g + "/g.cpp includes \"" + f + "/lo.h\")");
        }
        EXPECT_EQ(checkTree(twoFolderCycle(f, g)).problems, expected) << f << " and " << g;
    }
}

TEST(FolderRules, NamesEachIncludeOfAThreeFolderCycle)
{
    // The includes go down from a/hi on row 3 to c, b and a/lo, so the rows are kept. Folder d
    // includes a but nothing includes d, so it is no part of the cycle. The message goes by
    // including folder, not around the loop, and quotes "../b/b.h" as written.
    const Layer_report report = checkTree({
        {"a/lo.cpp", "a_lo", 0, ""},
        {"a/lo.h"},
        {"a/hi.cpp", "a_hi", 3, "#include \"c/c.h\"\n"},
        {"a/hi.h"},
        {"b/b.cpp", "b", 1, "#include \"a/lo.h\"\n"},
        {"b/b.h"},
        {"c/c.cpp", "c", 2, "#include \"../b/b.h\"\n"},
        {"c/c.h"},
        {"d/d.cpp", "d", 4, "#include \"a/hi.h\"\n"},
    });
    EXPECT_EQ(report.problems, std::vector<std::string>{"folder cycle: a -> c (a/hi.cpp includes \"c/c.h\"), "
                                                        "b -> a (b/b.cpp includes \"a/lo.h\"), "
                                                        "c -> b (c/c.cpp includes \"../b/b.h\")"});
}

TEST(FolderRules, ReadsHeadersButNotExecutableSources)
{
    std::vector<Tree_file> files = twoFolderCycle("a", "b");
    // Takes away the include from b back to a, so that b/main.cpp, which has no target, is the
    // only file left that could close the cycle.
    files[3].text = "";
    files.push_back({"b/main.cpp", "", 0, "#include \"a/lo.h\"\n"});
    EXPECT_EQ(checkTree(files).problems, std::vector<std::string>{});
    // b/g.h is not in the manifest either, yet its include counts: it has the base name of the
    // listed b/g.cpp.
    files[4].text = "#pragma once\n#include \"a/lo.h\"\n";
    EXPECT_EQ(checkTree(files).problems, std::vector<std::string>{"folder cycle: a -> b (a/hi.cpp includes \"b/g.h\"), "
                                                                  "b -> a (b/g.h includes \"a/lo.h\")"});
}

TEST(FolderRules, OrdersFoldersAfterWhatTheyInclude)
{
    const Layer_report report = checkTree({
        {"base/base.cpp", "base", 0, ""},
        {"base/base.h"},
        {"zeta/zeta.cpp", "zeta", 1, "#include \"base/base.h\"\n"},
        {"zeta/zeta.h"},
        {"lone/lone.cpp", "lone", 1, ""},
        {"alpha/alpha.cpp", "alpha", 2, "#include \"zeta/zeta.h\"\n"},
        {"alpha/alpha.h"},
        {"aaa/aaa.cpp", "aaa", 3, ""},
        // A family whose lowest row is 0 but which includes alpha.
        {"fam/x/lo.cpp", "fx_lo", 0, ""},
        {"fam/x/lo.h"},
        {"fam/x/hi.cpp", "fx_hi", 4, "#include \"fam/y/y.h\"\n"},
        {"fam/y/y.cpp", "fy", 3, "#include \"fam/x/lo.h\"\n#include \"alpha/alpha.h\"\n"},
        {"fam/y/y.h"},
    });
    EXPECT_EQ(report.problems, std::vector<std::string>{});
    std::vector<std::string> order;
    for (const Layer_folder& folder : report.folders) {
        std::string line = folder.folder;
        for (int row : folder.rows)
            line += " " + std::to_string(row);
        order.push_back(line);
    }
    // Of the folders whose includes are already placed, the lowest row comes first and then the
    // name: lone before zeta, both on row 1. The fam folders stay together and wait for alpha in
    // spite of their row 0, then go ahead of aaa on row 3.
    EXPECT_EQ(order,
              (std::vector<std::string>{"base 0", "lone 1", "zeta 1", "alpha 2", "fam/x 0 4", "fam/y 3", "aaa 3"}));
}

// kit/ and kitchen/ sit on row 3, above music/ (rows 0 and 1) and musical/:
// the rows alone let every file include every header here.
std::vector<Tree_file> walledTree(const std::string& file, const std::string& include)
{
    std::vector<Tree_file> files = {
        {"music/lo.cpp", "music_lo", 0, ""},
        {"music/lo.h"},
        {"music/deep/d.cpp", "music_deep", 1, ""},
        {"music/deep/d.h"},
        {"musical/m.cpp", "musical", 0, ""},
        {"musical/m.h"},
        {"kit/kit.cpp", "kit", 3, ""},
        {"kit/sub/s.cpp", "kit_sub", 3, ""},
        {"kitchen/k.cpp", "kitchen", 3, ""},
    };
    for (Tree_file& tree_file : files) {
        // A path that matches no entry leaves the tree without includes, so the names in the cases
        // must agree with the list above.
        if (tree_file.path == file)
            tree_file.text = "#include \"" + include + "\"\n";
    }
    return files;
}

TEST(LayerWalls, RefusesAnIncludeThroughAWallWhateverTheRows)
{
    struct Case {
        const char* file;
        const char* target;
        const char* include;
        bool refused;
    };
    const Case cases[] = {
        {"kit/kit.cpp", "kit", "music/lo.h", true},
        {"kit/kit.cpp", "kit", "music/deep/d.h", true},  // a sub-folder of the walled-off folder
        {"kit/sub/s.cpp", "kit_sub", "music/lo.h", true},  // from a sub-folder of the walled folder
        {"kit/kit.cpp", "kit", "musical/m.h", false},  // a name that only begins with the folder's
        {"kitchen/k.cpp", "kitchen", "music/lo.h", false},
    };
    for (const Case& c : cases) {
        const std::string file = c.file, include = c.include;
        std::vector<std::string> expected;
        // The message names the two folders of the wall, not the sub-folders: kit/sub/s.cpp is
        // still reported under kit/.
        if (c.refused)
            expected.push_back(file + " (" + c.target + "): includes \"" + include +
                               "\" of music/, which kit/ may not include");
        EXPECT_EQ(checkTree(walledTree(file, include), "wall kit music\n").problems, expected)
            << file << ": " << include;
        // Without the wall the rows let it pass.
        EXPECT_EQ(checkTree(walledTree(file, include)).problems, std::vector<std::string>{}) << file << ": " << include;
    }
}

TEST(LayerWalls, EachWallOfAFolderHolds)
{
    // Two walls for the same folder. The first check fails if the later line replaces the earlier
    // one, the second if only the first line is kept.
    const std::string walls = "wall kit musical\nwall kit music\n";
    EXPECT_EQ(checkTree(walledTree("kit/kit.cpp", "musical/m.h"), walls).problems,
              std::vector<std::string>{
                  "kit/kit.cpp (kit): includes \"musical/m.h\" of musical/, which kit/ may not include"});
    EXPECT_EQ(
        checkTree(walledTree("kit/kit.cpp", "music/lo.h"), walls).problems,
        std::vector<std::string>{"kit/kit.cpp (kit): includes \"music/lo.h\" of music/, which kit/ may not include"});
}

}  // namespace
