#pragma once
// The inspector's view of a file imported (MusicXML text by default), as the dump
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

struct Imported_dump {
    bool m_ok = false;
    std::string m_dump;  // the whole dump
    std::vector<ustring> m_warnings;
    ustring m_error;
};

// `bytes` written as `file_name` and imported with the shipped lists.
inline Imported_dump importBytes(const std::string& file_name, const std::string& bytes)
{
    Temp_folder folder;
    std::ofstream(folder.path() / file_name, std::ios::binary) << bytes;
    Imported_dump out;
    out.m_ok = dumpFile(folder.file(file_name), out.m_dump, out.m_warnings, out.m_error);
    return out;
}

// The dump of `fixture` imported with the shipped lists, from `section` on;
// a failed import or a warning other than the expected ones fails the test.
inline std::string importedDump(const std::string& fixture, const std::string& section,
                                const std::string& file_name = "score.musicxml",
                                const std::vector<std::string>& expected_warnings = {})
{
    const Imported_dump imported = importBytes(file_name, fixture);
    if (!imported.m_ok) {
        ADD_FAILURE() << toUtf8(imported.m_error);
        return {};
    }
    std::vector<std::string> warnings;
    for (const ustring& line : imported.m_warnings)
        warnings.push_back(toUtf8(line));
    EXPECT_EQ(warnings, expected_warnings);
    const std::size_t start = imported.m_dump.find(section);
    if (start == std::string::npos) {
        ADD_FAILURE() << "no " << section << " in the dump";
        return {};
    }
    return numberRegions(imported.m_dump.substr(start));
}

}  // namespace conv_test
