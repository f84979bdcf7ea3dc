#pragma once
// The upload handler of the web API v2 storage: a transfer's protocol
// handler that creates the asset, PUTs the file's bytes to the upload URL the
// reply named (a web URL only, marked as of remote origin), reports progress
// at most every 5000 ms and never two at once, and sends a final 100 before
// the transfer hears of success. Main thread only.

#include "cloud/base/object.h"
#include "cloud/net/transfer_manager.h"
#include "cloud/service/web_api_v2.h"

#include <cstdint>

namespace Zyn {

// Milliseconds of the high-resolution counter; tests replace it (null: the counter).
using MillisecondCounter = std::int64_t (*)();
void setUploadClock(MillisecondCounter counter);

inline constexpr Result kResultUnspecifiedFailure = static_cast<Result>(0x80004005u);
inline constexpr std::int64_t kProgressInterval = 5000;

class UploadHandler final : public Object, public ITransferHandler {
public:
    // Retains the client.
    explicit UploadHandler(Server& client);
    ~UploadHandler() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Result start(ITransfer* transfer, IStream* stream) override;
    Result stop(ITransfer* transfer) override;
    // "progressNotify" and "uploadComplete" of the byte upload.
    void notify(ISubject* subject, Message* message) override;

    AssetDescriptor descriptor;
    bool isUploading() const { return m_uploading; }
    bool hasRequestInFlight() const { return m_inFlight != nullptr; }
    const String& assetId() const { return m_assetId; }

private:
    void assetCreated(IAsyncOperation& operation);
    void progressSent(IAsyncOperation& operation);
    void finalSent(IAsyncOperation& operation);
    // After the byte upload's success: the final report, or the end told
    // when the last one said 100 already.
    void reportEnd();
    // Holds the operation's chained step as the request in flight.
    void follow(IAsyncOperation* request, void (UploadHandler::*step)(IAsyncOperation&));
    // The release of the request in flight waits for the next delivery.
    void dropInFlight();
    void sendProgress(std::int32_t percent, void (UploadHandler::*step)(IAsyncOperation&));
    void tell(Message& message);
    void tellEnded(std::int32_t result);

    Server* m_client;
    IObserver* m_observer = nullptr;
    IStream* m_data = nullptr;
    IAsyncOperation* m_inFlight = nullptr;
    // The request the step in flight waits for (held by it).
    IAsyncOperation* m_inFlightSource = nullptr;
    String m_assetId;
    std::int32_t m_lastPercent = 0;
    std::int64_t m_lastReportTime = 0;
    bool m_reported = false;
    bool m_uploading = false;
    // The bytes are up; the end waits for the report in flight.
    bool m_ended = false;
};

}  // namespace Zyn
