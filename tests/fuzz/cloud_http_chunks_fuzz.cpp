// Feeds arbitrary bytes to the HTTP client's chunked-body reader. A body
// that reads delivers exactly the sizes it announced.
#include "cloud/io/memory_stream.h"
#include "cloud/net/http_client.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto* source = new Zyn::MemoryStream;
    source->write(data, static_cast<std::int32_t>(size));
    source->seek(0, 0);
    auto* body = new Zyn::MemoryStream;
    std::int64_t total = 0;
    std::int32_t chunks = 0;
    const bool read = Zyn::Http::readChunks(*source, *body, total, [&](std::int64_t) { return ++chunks < 1000; });
    if (read && total != body->getSize())
        std::abort();
    if (total < 0)
        std::abort();
    body->release();
    source->release();
    return 0;
}
