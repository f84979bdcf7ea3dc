#pragma once
// A printer that tests drive in place of CUPS.

#include "platform/print/print.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::print {

// The printers it names, the first the default, each with A4 and Letter; job
// N of the process is written as "job-N.pdf" into the folder, with its
// options in "job-N.txt".
std::unique_ptr<PrintService> makeFakePrintService(std::filesystem::path folder, std::vector<std::string> printers);

}  // namespace platform::print
