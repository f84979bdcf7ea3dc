/*
 * Reads a manifest of rows, targets, walls and files, then tests each quoted include of the
 * library files against it. readLayerManifest() must succeed first, since checkLayers() looks up
 * targets and rows on the strength of what it verified. Files are identified throughout by their
 * path relative to the source root with forward slashes, so manifest entries, scanned headers and
 * resolved includes can be compared as strings. While the includes are read they also feed a
 * folder graph, which afterwards yields the cycles and the order of the reported folders.
 */
#include "tools/layer-check/layer_rules.h"

#include "tools/layer-check/folder_graph.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

bool isSourceFile(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".cpp";
}

std::string folderOf(const std::string& relative)
{
    return fs::path(relative).parent_path().generic_string();
}

// Whether relative lies in folder or one of its sub-folders.
bool isUnder(const std::string& relative, const std::string& folder)
{
    // The slash test keeps "lib/core2/a.h" out of "lib/core", and the size test ensures there is a
    // character to look at.
    return relative.size() > folder.size() && relative.compare(0, folder.size(), folder) == 0 &&
           relative[folder.size()] == '/';
}

// Assigns files to targets, including headers the manifest does not list. It keeps a reference to
// the manifest, which must outlive it.
class Target_map {
public:
    explicit Target_map(const Layer_manifest& manifest) : m_manifest(manifest)
    {
        for (const auto& [file, target] : manifest.listed_files) {
            m_folder_targets[folderOf(file)].insert(target);
            const fs::path path(file);
            // Listing "lib/a/x.cpp" stores the stem "lib/a/x", through which an unlisted
            // "lib/a/x.h" finds the same target.
            if (path.extension() == ".cpp")
                m_stems[(path.parent_path() / path.stem()).generic_string()] = target;
        }
    }

    // The target a file belongs to, or "" when none.
    std::string targetOf(const std::string& relative) const
    {
        // The most specific evidence wins: the file's own entry, then a .cpp of the same stem
        // beside it, then the folder.
        if (auto listed = m_manifest.listed_files.find(relative); listed != m_manifest.listed_files.end())
            return listed->second;
        const fs::path path(relative);
        if (path.extension() != ".h")
            return {};
        if (auto stem = m_stems.find((path.parent_path() / path.stem()).generic_string()); stem != m_stems.end())
            return stem->second;
        auto folder = m_folder_targets.find(folderOf(relative));
        // A folder shared by two targets does not tell whose header it is, so the result stays
        // empty.
        if (folder != m_folder_targets.end() && folder->second.size() == 1)
            return *folder->second.begin();
        return {};
    }

    bool isLibraryFolder(const std::string& folder) const { return m_folder_targets.count(folder) != 0; }

    const std::map<std::string, std::set<std::string>>& folders() const { return m_folder_targets; }

private:
    const Layer_manifest& m_manifest;
    std::map<std::string, std::set<std::string>> m_folder_targets;
    std::map<std::string, std::string> m_stems;
};

// The name in a line of the form: blanks, "#", blanks, "include", blanks,
// then a quoted name; empty for any other line.
std::string quotedInclude(const std::string& line)
{
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#')
        return {};
    // Blanks may stand on either side of the "#", and text after the closing quote is ignored. An
    // include in angle brackets gives an empty name.
    at = line.find_first_not_of(" \t", at + 1);
    constexpr std::string_view kInclude = "include";
    if (at == std::string::npos || line.compare(at, kInclude.size(), kInclude) != 0)
        return {};
    at = line.find_first_not_of(" \t", at + kInclude.size());
    if (at == std::string::npos || line[at] != '"')
        return {};
    const std::size_t end = line.find('"', at + 1);
    if (end == std::string::npos || end == at + 1)
        return {};
    return line.substr(at + 1, end - at - 1);
}

std::vector<std::string> quotedIncludes(const fs::path& file)
{
    std::vector<std::string> includes;
    std::ifstream in(file);
    std::string line;
    // Lines are taken as they stand, without evaluating conditionals, so an include in a disabled
    // branch counts too.
    while (std::getline(in, line)) {
        std::string name = quotedInclude(line);
        if (!name.empty())
            includes.push_back(std::move(name));
    }
    return includes;
}

}  // namespace

// Lines build on earlier ones: a target needs its row declared above it, and a file needs its
// target. On failure the manifest keeps what was read up to the bad line.
bool readLayerManifest(const fs::path& path, Layer_manifest& manifest, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string kind, first, second;
        words >> kind >> first;
        // The third field takes the rest of the line, so row names and file paths may contain
        // blanks. It stays empty when the line has fewer than three fields, which every kind below
        // refuses.
        std::getline(words >> std::ws, second);
        if (kind.empty())
            continue;
        // Rows must be numbered from 0 without gaps: the third row line has to say 2. The number
        // is then also the index into the rows.
        if (kind == "row" && !second.empty() && first == std::to_string(manifest.rows.size())) {
            manifest.rows.push_back(second);
        } else if (kind == "target" && !second.empty()) {
            const int row = std::atoi(second.c_str());
            if (row < 0 || row >= int(manifest.rows.size())) {
                error = path.string() + ":" + std::to_string(number) + ": row out of range";
                return false;
            }
            manifest.target_rows[first] = row;
        } else if (kind == "wall" && !second.empty() && second.find_first_of(" \t") == std::string::npos) {
            // As the third field may hold blanks, a wall with a stray fourth word has to be turned
            // away here.
            manifest.walls.push_back({first, second});
        } else if (kind == "file" && !second.empty() && manifest.target_rows.count(first)) {
            // Requiring a known target here lets checkLayers() use at() on the target rows. A file
            // listed twice belongs to the later target.
            manifest.listed_files[second] = first;
        } else {
            error = path.string() + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    return true;
}

Layer_report checkLayers(const Layer_manifest& manifest, const fs::path& source_root)
{
    const Target_map targets(manifest);
    Layer_report report;
    std::vector<std::string>& problems = report.problems;
    // Every library file: what the targets list, and the headers of their folders.
    std::set<std::string> files;
    for (const auto& [file, target] : manifest.listed_files) {
        if (isSourceFile(file))
            files.insert(file);
    }
    for (const auto& [folder, folder_targets] : targets.folders()) {
        // With the error code, a folder that cannot be opened adds no headers instead of throwing.
        std::error_code failed;
        for (const fs::directory_entry& entry : fs::directory_iterator(source_root / folder, failed)) {
            if (entry.is_regular_file() && entry.path().extension() == ".h")
                files.insert(fs::relative(entry.path(), source_root).generic_string());
        }
    }
    // Their folders, each with the rows of its targets.
    std::map<std::string, std::vector<int>> folder_rows;
    for (const std::string& file : files)
        folder_rows.try_emplace(folderOf(file));
    Folder_graph graph;
    // All folders enter the graph before any include is read, because contains() below decides
    // which includes become edges. Targets on rows 3, 1 and 3 give the rows 1 and 3, and the
    // folder is ordered by row 1.
    for (auto& [folder, rows] : folder_rows) {
        std::set<int> distinct;
        for (const std::string& target : targets.folders().at(folder))
            distinct.insert(manifest.target_rows.at(target));
        rows.assign(distinct.begin(), distinct.end());
        graph.addFolder(folder, rows.front());
    }
    for (const std::string& file : files) {
        const std::string target = targets.targetOf(file);
        // The includes of such a file are not examined, as there is no row to compare them with.
        if (target.empty()) {
            problems.push_back(file + ": belongs to no target; list it in its library's HEADERS");
            continue;
        }
        const int row = manifest.target_rows.at(target);
        for (const std::string& include : quotedIncludes(source_root / file)) {
            std::string included;
            const fs::path beside = fs::path(file).parent_path() / include;
            // The folder of the including file is tried before the source root. Normalizing turns
            // "lib/a/../b/x.h" into "lib/b/x.h", the form used by the lookups below.
            if (fs::is_regular_file(source_root / beside))
                included = beside.lexically_normal().generic_string();
            else if (fs::is_regular_file(source_root / include))
                included = fs::path(include).lexically_normal().generic_string();
            if (included.empty()) {
                problems.push_back(file + ": includes \"" + include + "\", which does not exist");
                continue;
            }
            const std::string folder = folderOf(file), included_folder = folderOf(included);
            // The edge is recorded before the wall and row tests, so an include they refuse still
            // counts towards a cycle. Folders outside the graph are left out, since the graph
            // cannot order names it was never given.
            if (included_folder != folder && graph.contains(included_folder))
                graph.addInclude(folder, included_folder, file, include);
            // Walls are tested before targets are compared, so they hold even between files of one
            // target. The first matching wall is reported, and the row test is then skipped.
            const auto wall = std::find_if(manifest.walls.begin(), manifest.walls.end(), [&](const Layer_wall& w) {
                return isUnder(file, w.from) && isUnder(included, w.to);
            });
            if (wall != manifest.walls.end()) {
                problems.push_back(file + " (" + target + "): includes \"" + include + "\" of " + wall->to +
                                   "/, which " + wall->from + "/ may not include");
                continue;
            }
            const std::string other = targets.targetOf(included);
            if (other == target)
                continue;
            if (other.empty()) {
                problems.push_back(file + " (" + target + "): includes \"" + include +
                                   "\", which belongs to no library");
                continue;
            }
            const int other_row = manifest.target_rows.at(other);
            // An equal row is refused as well: a target on row 2 may include other targets on rows
            // 0 and 1 only.
            if (other_row >= row) {
                problems.push_back(file + " (" + target + ", row " + manifest.rows[row] + "): includes \"" + include +
                                   "\" of " + other + " (row " + manifest.rows[other_row] + "), not a lower row");
            }
        }
    }
    for (std::string& cycle : graph.cycles())
        problems.push_back(std::move(cycle));
    // The graph holds exactly the folders of folder_rows, so each one is found.
    for (const std::string& folder : graph.order())
        report.folders.push_back({folder, folder_rows.at(folder)});
    return report;
}
