#include "tools/layer-check/layer_rules.h"

#include "tests/tools/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// A tree of three rows: low (lib_low in low/), mid (lib_a and lib_b, both in
// mid/) and high (lib_high in high/).
class LayerRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        write("low/low.h", "#pragma once\n");
        write("low/low.cpp", "#include \"low/low.h\"\n");
        write("mid/a.h", "#pragma once\n#include \"low/low.h\"\n");
        write("mid/a.cpp", "#include \"mid/a.h\"\n#include <vector>\n");
        write("mid/b.cpp", "#include \"low/low.h\"\n");
        write("mid/b_only.h", "#pragma once\n");
        write("high/high.h", "#pragma once\n#include \"mid/a.h\"\n");
        write("high/high.cpp", "#include \"high.h\"\n#include \"mid/b_only.h\"\n");
        writeManifest("");
    }

    void write(const std::string& relative, const std::string& text)
    {
        fs::create_directories((m_root.path() / relative).parent_path());
        std::ofstream(m_root.path() / relative) << text;
    }

    void writeManifest(const std::string& extra)
    {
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
        EXPECT_TRUE(readLayerManifest(m_root.path() / "layers.manifest", manifest, error)) << error;
        return checkLayerIncludes(manifest, m_root.path());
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
        const char* expected;
    };
    const Case cases[] = {
        {"low/low.cpp", "#include \"high/high.h\"\n",
         "low/low.cpp (lib_low, row low): includes \"high/high.h\" of lib_high (row high), not a lower row"},
        {"mid/a.h", "#pragma once\n  #  include \"mid/b_only.h\"\n",
         "mid/a.h (lib_a, row mid): includes \"mid/b_only.h\" of lib_b (row mid), not a lower row"},
        {"mid/b.cpp", "#include \"low/gone.h\"\n", "mid/b.cpp: includes \"low/gone.h\", which does not exist"},
        {"mid/b.cpp", "#include \"tests/helper.h\"\n",
         "mid/b.cpp (lib_b): includes \"tests/helper.h\", which belongs to no library"},
    };
    write("tests/helper.h", "#pragma once\n");
    for (const Case& c : cases) {
        SetUp();
        write(c.file, c.text);
        EXPECT_EQ(check(), std::vector<std::string>{c.expected}) << c.file << ": " << c.text;
    }
}

TEST_F(LayerRules, HeaderOfASharedFolderMustBeListed)
{
    write("mid/stray.h", "#pragma once\n");
    EXPECT_EQ(check(), std::vector<std::string>{"mid/stray.h: belongs to no target; list it in its library's HEADERS"});
    writeManifest("file lib_a mid/stray.h\n");
    EXPECT_EQ(check(), std::vector<std::string>{});
}

TEST_F(LayerRules, RefusesAMalformedManifest)
{
    for (const char* text :
         {"row 1 skipped\n", "row 0 low\ntarget t 3\n", "row 0 low\nfile unknown x.cpp\n", "rows\n"}) {
        write("layers.manifest", text);
        Layer_manifest manifest;
        std::string error;
        EXPECT_FALSE(readLayerManifest(m_root.path() / "layers.manifest", manifest, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
