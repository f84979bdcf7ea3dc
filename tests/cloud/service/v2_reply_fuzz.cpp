// Arbitrary bytes as a web API v2 JSON reply: decoded as the request
// operation does, then read through every result accessor and every list
// and asset reader. Nothing may crash, hang or leak; an upload URL that is
// taken is a web URL.
#include "cloud/base/attributes.h"
#include "cloud/base/variant.h"
#include "cloud/class_registrations.h"
#include "cloud/io/memory_stream.h"
#include "cloud/service/web_api_v2.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (Korvanta::loadCloudLibrary(), true);
    (void)ready;
    if (size > 1 << 20)
        return 0;
    static Zyn::Server* server = new Zyn::Server;
    auto* body = new Zyn::MemoryStream;
    if (size > 0)
        body->write(data, static_cast<std::int32_t>(size));
    for (const bool raw : {false, true}) {
        Zyn::ServerResult* result = Zyn::decodeServerReply(body, raw ? 404 : 200, raw);
        check(result != nullptr);
        check(!result->getResultCode().isEmpty());
        result->getResultText();
        result->getResultString("access_token");
        Zyn::StringDictionary dictionary;
        result->getResultDictionary(dictionary);
        if (Zyn::IStream* stream = result->getResultStream())
            stream->release();
        result->response.isAccessTokenRejected();
        if (Zyn::IContainer* products = server->getProductList(result->asUnknown()))
            products->release();
        if (Zyn::IContainer* items = server->readStorageList(result->asUnknown()))
            items->release();
        Zyn::Url upload;
        Zyn::String asset;
        if (server->readAssetCreation(upload, asset, result->asUnknown()) && !upload.getProtocol().isEmpty())
            check(Zyn::isRemoteSafeUrl(upload));
        result->release();
    }
    body->release();
    return 0;
}
