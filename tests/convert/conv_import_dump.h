#pragma once
// The inspector's view of a MusicXML text imported from a file, as the dump
// tests compare it: from the first line that starts a section on, with the
// region ids (drawn at random) named R1, R2 ... by first appearance.

#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-dump/score_dump.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace conv_test {

// "Region ID: 7296" and "[Slur 7296 start]" as "Region ID: R1", "[Slur R1 start]".
inline std::string numberRegions(const std::string& dump)
{
    static const std::regex id(R"((Region ID: |Slur |Trill |Hairpin |Octave )(\d+))");
    std::map<std::string, std::string> names;
    std::string out;
    auto at = dump.cbegin();
    for (std::sregex_iterator it(dump.begin(), dump.end(), id), end; it != end; ++it) {
        const std::smatch& m = *it;
        out.append(at, m[0].first);
        const auto inserted = names.emplace(m[2].str(), "R" + std::to_string(names.size() + 1));
        out += m[1].str() + inserted.first->second;
        at = m[0].second;
    }
    out.append(at, dump.cend());
    return out;
}

// The dump of `fixture` imported with the shipped lists, from `section` on;
// a failed import or a warning fails the test.
inline std::string importedDump(const std::string& fixture, const std::string& section)
{
    setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    Temp_folder folder;
    std::ofstream(folder.path() / "score.musicxml", std::ios::binary) << fixture;
    std::string dump;
    std::vector<ustring> warnings;
    ustring error;
    if (!dumpFile(folder.file("score.musicxml"), dump, warnings, error)) {
        ADD_FAILURE() << toUtf8(error);
        return {};
    }
    EXPECT_TRUE(warnings.empty());
    const std::size_t start = dump.find(section);
    if (start == std::string::npos) {
        ADD_FAILURE() << "no " << section << " in the dump";
        return {};
    }
    return numberRegions(dump.substr(start));
}

}  // namespace conv_test
