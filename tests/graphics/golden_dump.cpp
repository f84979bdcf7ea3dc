/*
 * Records a drawing as text and compares it with a stored golden file. dumpDrawing runs the
 * drawing function on a surface that writes to a memory stream; matchesGolden compares the dump
 * with what follows the golden file's header line. On a difference it rewrites the golden file if
 * SCRIVO_UPDATE_GOLDENS is 1, and otherwise saves the dump and reports the first differing line.
 */
#include "tests/graphics/golden_dump.h"

#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "tests/support/test_data.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

std::string dumpDrawing(const std::function<void(Canvas_output&)>& draw)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    if (!file)
        return {};
    {
        Canvas_resources resources;
        Canvas_output_tsk surface(&resources, file);
        surface.setScreenMode(false);
        draw(surface);
    }  // the cache frees the style references left in it
    // Closing comes before reading: the buffer and size are valid only after a flush or close. The
    // buffer then belongs to the caller, hence the free.
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

::testing::AssertionResult matchesGolden(const std::string& name, const std::string& dump)
{
    const std::filesystem::path golden = testDataFolder() / (name + ".golden");
    std::ifstream in(golden, std::ios::binary);
    if (!in)
        return ::testing::AssertionFailure() << "no golden file " << golden;
    std::string header;
    std::getline(in, header);
    if (header.rfind("# ", 0) != 0) {
        return ::testing::AssertionFailure() << golden << " must start with \"# <what it shows>\"";
    }
    std::stringstream rest;
    rest << in.rdbuf();
    const std::string expected = rest.str();
    if (expected == dump)
        return ::testing::AssertionSuccess();

    if (const char* update = std::getenv("SCRIVO_UPDATE_GOLDENS"); update && std::string(update) == "1") {
        // The header is carried over, so a new golden file must exist with its header line before
        // it can be updated.
        std::ofstream out(golden, std::ios::binary | std::ios::trunc);
        out << header << '\n' << dump;
        return ::testing::AssertionSuccess();
    }
    const std::filesystem::path actual_folder = std::filesystem::current_path() / "golden-actual";
    std::filesystem::create_directories(actual_folder);
    const std::filesystem::path actual = actual_folder / (name + ".golden");
    std::ofstream(actual, std::ios::binary | std::ios::trunc) << header << '\n' << dump;

    const std::vector<std::string> want = splitLines(expected), got = splitLines(dump);
    std::size_t line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line])
        ++line;
    auto at = [line](const std::vector<std::string>& lines) {
        return line < lines.size() ? "\"" + lines[line] + "\"" : std::string("(end of dump)");
    };
    // +2: one for the header line, one for counting from 1.
    return ::testing::AssertionFailure() << "dump differs from " << golden << " at line " << line + 2
                                         << "\n  expected: " << at(want) << "\n  actual:   " << at(got)
                                         << "\n  diff -u " << golden << " " << actual;
}
