#pragma once

#include <filesystem>

// The test program's data folder: $SCRIVO_TEST_DATA when it is set (CTest
// sets it), else the data/ folder beside the program's sources, compiled in.
std::filesystem::path testDataFolder();
