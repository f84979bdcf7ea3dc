// The shipped lists every converter test reads (instruments, expressions,
// templates), set once before any test runs: a list read ahead of its folder
// would stay empty for the rest of the run, and the working folder is never
// asked.
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

namespace {

class Resources_environment final : public testing::Environment {
public:
    void SetUp() override { setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER)); }
};

[[maybe_unused]] testing::Environment* const kResources = testing::AddGlobalTestEnvironment(new Resources_environment);

}  // namespace
