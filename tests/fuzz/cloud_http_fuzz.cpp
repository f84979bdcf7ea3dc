// Feeds arbitrary bytes to the HTTP head readers: the first byte picks a
// request head, a response head or a bare header block. A block that reads
// is written and read again to the same entries in the same order.
#include "cloud/io/memory_stream.h"
#include "cloud/net/http_message.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkRoundTrip(const Zyn::HeaderList& headers)
{
    auto* out = new Zyn::MemoryStream;
    check(headers.writeTo(*out));
    check(Zyn::Http::writeLine(*out, ""));
    out->seek(0, 0);
    Zyn::HeaderList again;
    check(again.readFrom(*out));
    check(again.count() == headers.count());
    for (std::int32_t i = 0; i < headers.count(); ++i) {
        check(std::strcmp(again.keyAt(i).chars(), headers.keyAt(i).chars()) == 0);
        check(std::strcmp(again.valueAt(i).chars(), headers.valueAt(i).chars()) == 0);
    }
    out->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    auto* stream = new Zyn::MemoryStream;
    stream->write(data + 1, static_cast<std::int32_t>(size - 1));
    stream->seek(0, 0);
    switch (data[0] % 3) {
    case 0: {
        auto* request = new Zyn::Http::Request(stream);
        if (request->readFrom()) {
            check(!request->method().isEmpty() && !request->path().isEmpty());
            checkRoundTrip(request->headers());
        }
        request->release();
        break;
    }
    case 1: {
        auto* response = new Zyn::Http::Response(stream);
        if (response->readFrom())
            checkRoundTrip(response->headers());
        response->release();
        break;
    }
    default: {
        Zyn::HeaderList headers;
        if (headers.readFrom(*stream)) {
            check(headers.count() <= Zyn::Http::kMaxHeaderLines);
            checkRoundTrip(headers);
        }
        break;
    }
    }
    stream->release();
    return 0;
}
