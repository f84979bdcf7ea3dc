// The demo and generated scores take their instruments from the built-in
// instrument list, which is read from the data folder: every test of the
// executable runs with the source tree's resources as that folder.
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

namespace {

class Demo_data_folder : public ::testing::Environment {
public:
    void SetUp() override { setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER)); }
};

[[maybe_unused]] ::testing::Environment* const kDemoDataFolder =
    ::testing::AddGlobalTestEnvironment(new Demo_data_folder);

}  // namespace
