#include "cloud/service/storage_upload.h"

#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/base/signal_handler.h"
#include "cloud/base/stream.h"
#include "cloud/base/translated_texts.h"
#include "cloud/base/variant.h"
#include "cloud/io/file_type.h"
#include "cloud/net/web_service.h"

#include <new>

namespace Zyn {

namespace {

MillisecondCounter gClock = nullptr;

std::int64_t now()
{
    return gClock != nullptr ? gClock() : SignalHandler::performanceMilliseconds();
}

double fractionOf(const Variant& value)
{
    if (value.kind() == Variant::kFloat)
        return value.floatValue();
    return static_cast<double>(value.intValue());
}

}  // namespace

void setUploadClock(MillisecondCounter counter)
{
    gClock = counter;
}

UploadHandler::UploadHandler(Server& client) : m_client(&client)
{
    m_client->retain();
}

UploadHandler::~UploadHandler()
{
    // The web service must not report to a handler that is gone.
    if (m_uploading)
        if (WebService* service = WebService::instance())
            service->cancelTransfer(asObserver());
    releaseInterface(m_data);
    releaseInterface(m_inFlight);
    m_client->release();
}

Result UploadHandler::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidTransferHandler) {
        retain();
        *object = static_cast<ITransferHandler*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

void UploadHandler::follow(IAsyncOperation* request, void (UploadHandler::*step)(IAsyncOperation&))
{
    if (request == nullptr)
        request = newFailedOperation();
    if (request == nullptr)
        return;
    auto* handler = new (std::nothrow) MemberCompletionHandler<UploadHandler>(*this, step);
    m_inFlightSource = request;
    // Runs at once when the request has already ended.
    IAsyncOperation* chained = then(request, handler);
    request->release();
    releaseInterface(static_cast<IAsyncCompletionHandler*>(handler));
    if (m_inFlightSource == request)
        m_inFlight = chained;
    else
        releaseInterface(chained);
}

void UploadHandler::dropInFlight()
{
    IAsyncOperation* request = m_inFlight;
    m_inFlight = nullptr;
    m_inFlightSource = nullptr;
    if (request == nullptr)
        return;
    if (Object* object = objectFrom(request))
        Kernel::instance().deferDestruction(object);
    else
        request->release();
}

void UploadHandler::tell(Message& message)
{
    if (m_observer != nullptr)
        m_observer->notify(nullptr, &message);
}

void UploadHandler::tellEnded(std::int32_t result)
{
    Variant code;
    code.setInt(result);
    Message ended("uploadComplete", code);
    tell(ended);
}

Result UploadHandler::start(ITransfer* transfer, IStream* stream)
{
    m_observer = nullptr;
    void* observer = nullptr;
    if (transfer != nullptr && transfer->queryInterface(kIidObserver, &observer) == kResultOk) {
        // Not held: the transfer outlives its handler's use of it.
        m_observer = static_cast<IObserver*>(observer);
        m_observer->release();
    }
    if (stream != nullptr)
        stream->retain();
    releaseInterface(m_data);
    m_data = stream;
    dropInFlight();
    follow(m_client->requestAssetCreation(descriptor), &UploadHandler::assetCreated);
    return kResultOk;
}

void UploadHandler::assetCreated(IAsyncOperation& operation)
{
    if (&operation != m_inFlightSource)
        return;
    Url uploadUrl;
    if (operation.getState() == IAsyncOperation::kStateCompleted) {
        Variant result;
        operation.getResult(result);
        String assetId;
        IUnknown* reply = result.kind() == Variant::kObject ? result.objectValue() : nullptr;
        if (m_client->readAssetCreation(uploadUrl, assetId, reply))
            m_assetId = assetId;
    }
    WebService* service = WebService::instance();
    if (uploadUrl.isEmpty() || m_data == nullptr || service == nullptr) {
        releaseInterface(m_data);
        m_data = nullptr;
        tellEnded(static_cast<std::int32_t>(kResultUnspecifiedFailure));
    } else {
        auto* options = new (std::nothrow) Attributes;
        if (options != nullptr)
            setRemoteOrigin(*options);
        service->uploadAsync(asObserver(), uploadUrl, m_data, nullptr, CString("application/octet-stream"),
                             CString("PUT"), options);
        releaseInterface(static_cast<IAttributeList*>(options));
        m_uploading = true;
    }
    dropInFlight();
}

void UploadHandler::sendProgress(std::int32_t percent, void (UploadHandler::*step)(IAsyncOperation&))
{
    AssetProgress progress;
    static_cast<Credentials&>(progress) = descriptor;
    progress.categoryId = descriptor.categoryId;
    progress.assetId = m_assetId;
    progress.percentDone = percent;
    follow(m_client->requestProgressUpdate(progress), step);
}

void UploadHandler::progressSent(IAsyncOperation& operation)
{
    if (&operation != m_inFlightSource)
        return;
    dropInFlight();
    if (m_ended) {
        m_ended = false;
        reportEnd();
    }
}

void UploadHandler::reportEnd()
{
    if (m_lastPercent < 100) {
        m_lastPercent = 100;
        sendProgress(100, &UploadHandler::finalSent);
    } else {
        tellEnded(0);
    }
}

void UploadHandler::finalSent(IAsyncOperation& operation)
{
    if (&operation != m_inFlightSource)
        return;
    dropInFlight();
    tellEnded(0);
}

void UploadHandler::notify(ISubject*, Message* message)
{
    if (message == nullptr)
        return;
    retain();
    if (message->matches("progressNotify")) {
        const std::int64_t time = now();
        // A stopped upload reports nothing more.
        if (m_uploading && m_inFlight == nullptr && (!m_reported || time - m_lastReportTime >= kProgressInterval)) {
            m_reported = true;
            m_lastReportTime = time;
            const double fraction = message->argCount() > 0 ? fractionOf(message->arg(0)) : 0;
            m_lastPercent = static_cast<std::int32_t>(fraction * 100);
            sendProgress(m_lastPercent, &UploadHandler::progressSent);
        }
        tell(*message);
    } else if (message->matches("uploadComplete")) {
        releaseInterface(m_data);
        m_data = nullptr;
        m_uploading = false;
        const std::int32_t result = message->argCount() > 0 ? static_cast<std::int32_t>(message->arg(0).intValue()) : 0;
        // Reports never overlap: one on its way is answered first.
        if (result != 0)
            tell(*message);
        else if (m_inFlight != nullptr)
            m_ended = true;
        else
            reportEnd();
    } else {
        tell(*message);
    }
    release();
}

Result UploadHandler::stop(ITransfer*)
{
    m_observer = nullptr;
    releaseInterface(m_data);
    m_data = nullptr;
    m_lastPercent = 0;
    m_lastReportTime = 0;
    m_reported = false;
    m_ended = false;
    m_assetId = String();
    if (m_inFlight != nullptr) {
        IAsyncOperation* request = m_inFlight;
        request->retain();
        request->cancel();
        dropInFlight();
        request->release();
    }
    if (m_uploading) {
        if (WebService* service = WebService::instance())
            service->cancelTransfer(asObserver());
        SignalHandler::instance().cancelMessages(asObserver());
        m_uploading = false;
    }
    return kResultOk;
}

Transfer* Server::uploadFile(const Url& source, const UploadRequest& request)
{
    auto* handler = new (std::nothrow) UploadHandler(*this);
    if (handler == nullptr)
        return nullptr;
    Transfer* transfer =
        TransferManager::instance().createTransfer(m_baseUrl, source, kTransferUpload, nullptr, handler);
    if (transfer != nullptr) {
        transfer->setDestinationTitle(Texts::webApiAccount.get());
        AssetDescriptor& asset = handler->descriptor;
        static_cast<Credentials&>(asset) = request;
        asset.categoryId = request.categoryId;
        asset.parentId = request.parentId;
        source.getName(asset.fileName, true);
        const FileType& type = source.getFileType();
        asset.typeDescription = type.description;
        asset.extension = type.extension;
        asset.mimeType = type.mimeType;
        asset.typeValue1 = static_cast<std::int32_t>(type.macType);
        asset.typeValue2 = static_cast<std::int32_t>(type.macCreator);
        asset.fileSize = transfer->getFileSize();
        asset.description = request.description;
    }
    handler->release();
    return transfer;
}

}  // namespace Zyn
