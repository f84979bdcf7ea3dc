// The zip reader over arbitrary bytes (see archive_fuzz.h).
#include "archive_fuzz.h"
#include "cloud/packages/zip_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return archive_fuzz::readArchive<Zyn::ZipFile>(data, size);
}
