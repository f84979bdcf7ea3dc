#pragma once
// The include rule of the layer table: a library file may include headers of
// its own target or of targets on lower rows. The configure step writes the
// manifest (rows, libraries and the files each lists); headers that no target
// lists belong to the target that lists the source of the same stem beside
// them, or to the only library of their folder.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct Layer_manifest {
    std::vector<std::string> rows;
    std::map<std::string, int> target_rows;
    // Source-relative path -> target, as the manifest lists them.
    std::map<std::string, std::string> listed_files;
};

// Reads the manifest; false with a message in error on a malformed line.
bool readLayerManifest(const std::filesystem::path& path, Layer_manifest& manifest, std::string& error);

// Every problem found under source_root, one line each, in file order: an
// include that reaches a higher row or another target of the same row, an
// include of a file that does not exist, and a header of a library folder
// that belongs to no target.
std::vector<std::string> checkLayerIncludes(const Layer_manifest& manifest, const std::filesystem::path& source_root);
