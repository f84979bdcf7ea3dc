#pragma once
// Folders of this user's own under a shared parent such as the temporary
// folder: the level named after the product, and a fresh folder inside it.

#include <filesystem>
#include <string>

// Made when missing (mode 0700); false with error unless it is a real folder
// of this user that nobody else may enter.
bool ownerOnlyFolder(const std::filesystem::path& folder, std::string& error);
// A new folder "xxxx-xxxx-xxxx-xxxx" (random lower-case hex digits) in
// parent, mode 0700; false with error.
bool makeUniqueFolder(const std::filesystem::path& parent, std::filesystem::path& out, std::string& error);
