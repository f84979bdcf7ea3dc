/*
 * Reads the environment on each call; an empty variable counts as unset.
 */
#include "tests/support/test_data.h"

#include <cstdlib>

std::filesystem::path testDataFolder()
{
    if (const char* folder = std::getenv("SCRIVO_TEST_DATA"); folder != nullptr && *folder != '\0')
        return folder;
    return SCRIVO_TEST_DATA_FOLDER;
}
