// make-demo FOLDER [SEED_FOLDER]: writes the demo score files into FOLDER
// (resources/demo/ in the source tree) and, with SEED_FOLDER, the score-file
// fuzz seeds there (tests/fuzz/corpus/score_file/).
// make-demo --template FOLDER: writes the new-score template into FOLDER
// (resources/New/). make-demo --pickled FILE: writes the demo saved with its
// pickles to FILE (a seed of the layout fuzz target, made at build time).
// make-demo --tutorials FOLDER: writes the Help menu's two tutorial scores
// into FOLDER (resources/Tutorials/).
// make-demo --about-picture FILE: writes the About box's picture (FILE is
// Images/About/about@2x.png of a data folder, whose Fonts/Bravura.otf
// draws it).
// make-demo --layout-bench FILE: writes the 16-part x 800-measure score that
// bench/layout_pdf_bench.cpp lays out, for timing the tools on it.
// The files are generated, never edited by hand.
#include "text/text_convert.h"
#include "tools/make-demo/about_picture.h"
#include "tools/make-demo/demo_score.h"
#include "tools/scrivo-dump/score_dump.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr,
                     "usage: make-demo FOLDER [SEED_FOLDER] | make-demo --template FOLDER | make-demo --pickled FILE | "
                     "make-demo --tutorials FOLDER | make-demo --about-picture FILE | make-demo --layout-bench FILE\n");
        return 2;
    }
    ustring error;
    if (argc == 3 && std::string(argv[1]) == "--template") {
        if (!writeNewScoreTemplate(utf8CStringToWide(argv[2]), error)) {
            std::fprintf(stderr, "make-demo: %s\n", toUtf8(error).c_str());
            return 1;
        }
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--about-picture") {
        const std::filesystem::path file = argv[2];
        const std::filesystem::path dataFolder = file.parent_path().parent_path().parent_path();
        if (!writeAboutPicture(file, dataFolder / "Fonts" / "Bravura.otf")) {
            std::fprintf(stderr, "make-demo: could not write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--tutorials") {
        useToolDataFolder();
        if (!writeTutorialScores(utf8CStringToWide(argv[2]), error)) {
            std::fprintf(stderr, "make-demo: %s\n", toUtf8(error).c_str());
            return 1;
        }
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--layout-bench") {
        useToolDataFolder();
        if (!writeLayoutBenchScore(utf8CStringToWide(argv[2]), error)) {
            std::fprintf(stderr, "make-demo: %s\n", toUtf8(error).c_str());
            return 1;
        }
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--pickled") {
        useToolDataFolder();
        if (!writePickledDemo(utf8CStringToWide(argv[2]), error)) {
            std::fprintf(stderr, "make-demo: %s\n", toUtf8(error).c_str());
            return 1;
        }
        return 0;
    }
    // The demo scores take their instruments from the built-in list.
    useToolDataFolder();
    if (!writeDemoFiles(utf8CStringToWide(argv[1]), error) ||
        (argc == 3 && !writeFuzzSeeds(utf8CStringToWide(argv[2]), error))) {
        std::fprintf(stderr, "make-demo: %s\n", toUtf8(error).c_str());
        return 1;
    }
    return 0;
}
