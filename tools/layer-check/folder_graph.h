#pragma once
// The folders of the library files and the includes between them. Folders
// that include each other are refused unless they are one family: sub-folders
// of one parent, optionally with the parent itself.

#include <map>
#include <string>
#include <vector>

class Folder_graph {
public:
    // lowest_row: the lowest row of the folder's targets, which orders folders
    // that the includes leave free.
    void addFolder(const std::string& folder, int lowest_row);
    bool contains(const std::string& folder) const { return m_lowest_rows.count(folder) != 0; }
    // A file of one added folder includes a file of another; the first file
    // added for a pair of folders is the example a cycle names.
    void addInclude(const std::string& from, const std::string& to, const std::string& file,
                    const std::string& include);

    // One line per group of folders that include each other and are no family,
    // naming each include between them with an example file.
    std::vector<std::string> cycles() const;
    // Every folder after the folders it includes, a group of folders that include
    // each other kept together; ties go to the lower row, then to the name.
    std::vector<std::string> order() const;

private:
    struct Example {
        std::string file;
        std::string include;
    };
    // The groups of folders that include each other (a folder alone is a group),
    // in the folder order, their members ordered by row, then name.
    std::vector<std::vector<std::string>> groups() const;

    std::map<std::string, int> m_lowest_rows;
    std::map<std::string, std::map<std::string, Example>> m_includes;
};
