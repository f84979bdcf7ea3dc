// Arbitrary bytes as a web API v1 reply body, read plain and through the
// test cipher: nothing may crash, hang or leak, a reply that is read gives
// consistent result texts, and its payload reads again.
#include "cloud/class_registrations.h"
#include "cloud/crypto/cipher.h"
#include "cloud/io/memory_stream.h"
#include "cloud/service/web_api_v1.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void readReply(const std::uint8_t* data, std::size_t size, const Zyn::Cipher* cipher)
{
    auto* body = new Zyn::MemoryStream;
    if (size > 0)
        body->write(data, static_cast<std::int32_t>(size));
    body->seek(0, Zyn::kSeekSet);
    Zyn::ServiceResponse* response = Zyn::decodeServiceReply(*body, cipher);
    body->release();
    auto* request = new Zyn::AsyncServiceRequest("productList.action");
    request->status = 200;
    request->setResponse(response);
    const Zyn::String code = request->getResultCode();
    check(!code.isEmpty());
    if (response == nullptr)
        check(code.compare(Zyn::String("ProtocolFailed")) == 0);
    request->getResultText();
    const Zyn::String once = request->getResultString(nullptr);
    check(request->getResultString(nullptr).compare(once) == 0);
    Zyn::StringDictionary dictionary;
    request->getResultDictionary(dictionary);
    if (Zyn::IStream* payload = request->getResultStream())
        payload->release();
    request->release();
    if (response != nullptr)
        response->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (Korvanta::loadCloudLibrary(), true);
    (void)ready;
    if (size > 1 << 20)
        return 0;
    readReply(data, size, nullptr);
    static Zyn::Cipher* cipher = [] {
        auto* made = new Zyn::Cipher;
        made->secretKey.decodeBase64("AAECAwQFBgcICQoLDA0ODw==");
        made->initialVector.decodeBase64("EBESExQVFhcYGRobHB0eHw==");
        return made;
    }();
    readReply(data, size, cipher);
    return 0;
}
