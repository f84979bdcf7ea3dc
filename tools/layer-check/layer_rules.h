#pragma once
// The include rule of the layer table: a library file may include headers of
// its own target or of targets on lower rows. The configure step writes the
// manifest (rows, libraries and the files each lists); headers that no target
// lists belong to the target that lists the source of the same stem beside
// them, or to the only library of their folder. Folders may not include each
// other, except sub-folders of one parent (and the parent itself), whose
// targets the rows still keep free of cycles. A wall keeps the files of one
// folder from including those of another, whatever rows their targets sit on.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Files under folder from (or its sub-folders) may include nothing under to.
struct Layer_wall {
    std::string from;
    std::string to;
};

struct Layer_manifest {
    std::vector<std::string> rows;
    std::vector<Layer_wall> walls;
    std::map<std::string, int> target_rows;
    // Source-relative path -> target, as the manifest lists them.
    std::map<std::string, std::string> listed_files;
};

// Reads the manifest; false with a message in error on a malformed line.
bool readLayerManifest(const std::filesystem::path& path, Layer_manifest& manifest, std::string& error);

// A folder of library files and the rows of its targets, lowest first.
struct Layer_folder {
    std::string folder;
    std::vector<int> rows;
};

struct Layer_report {
    // One line each, in file order: an include through a wall, one that reaches
    // a higher row or another target of the same row, an include of a file
    // that does not exist,
    // a header of a library folder that belongs to no target; then one line per
    // cycle of folders, naming an example include for each step.
    std::vector<std::string> problems;
    // The folders of the library files, each after every folder it includes;
    // folders that include each other stay together.
    std::vector<Layer_folder> folders;
};

// Reads every library file under source_root and its quoted includes.
Layer_report checkLayers(const Layer_manifest& manifest, const std::filesystem::path& source_root);
