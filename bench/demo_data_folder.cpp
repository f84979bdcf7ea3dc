// The demo and generated scores take their instruments from the built-in
// instrument list in the data folder: the benchmarks that build them use the
// source tree's resources, set before main runs any benchmark.
#include "text/text_convert.h"
#include "util/app_data_folder.h"

namespace {

[[maybe_unused]] const bool kDataFolderSet = [] {
    setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    return true;
}();

}  // namespace
