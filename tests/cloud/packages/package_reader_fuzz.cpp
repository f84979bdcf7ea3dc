// The package reader over arbitrary bytes (see archive_fuzz.h).
#include "archive_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return archive_fuzz::readArchive<Zyn::PackageFile>(data, size);
}
