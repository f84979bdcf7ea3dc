#include "cloud/service/cloud_library_manager.h"

#include "cloud/base/framework.h"
#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/base/signal_handler.h"
#include "cloud/base/system_information.h"
#include "cloud/base/thread_pool.h"
#include "cloud/base/variant.h"
#include "cloud/io/file_utilities.h"
#include "cloud/io/url.h"
#include "cloud/net/network_support.h"
#include "cloud/net/web_service.h"
#include "cloud/plugins/class_description.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/service/service_settings.h"
#include "cloud/service/web_api_v1.h"
#include "cloud/service/web_api_v2.h"
#include "cloud/system/framework_start.h"
#include "cloud/system/settings.h"
#include "platform/known_folders.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

namespace Zyn {

namespace {

XmlSettings* gWeblinks = nullptr;

// The process-wide "Weblinks" store, kept until the library unloads.
XmlSettings& weblinks()
{
    if (gWeblinks == nullptr) {
        gWeblinks = new XmlSettings(String("Weblinks"));
        Kernel::instance().addObjectToRelease(gWeblinks, true);
    }
    return *gWeblinks;
}

String fromAscii(const char* text)
{
    return String(text != nullptr ? text : "", kEncodingUtf8);
}

// Only an https root is taken as the service's.
bool isSecureRoot(const String& root)
{
    return Url(root).getProtocol().compare(String("https")) == 0;
}

}  // namespace

CloudLibraryManager& CloudLibraryManager::instance()
{
    static CloudLibraryManager manager;
    return manager;
}

CloudLibraryManager::CloudLibraryManager() : m_baseUrl(kDefaultWebApiV2Root)
{
    const String configured = ServiceSettings::text("WebAPIv2", "ServiceRoot");
    if (isSecureRoot(configured))
        m_baseUrl = configured;
}

CloudLibraryManager::~CloudLibraryManager()
{
    releaseInterface(m_current);
}

void CloudLibraryManager::readLinkOverrides()
{
    std::error_code error;
    const std::filesystem::path file = platform::executableFolder() / "weblinks.xml";
    if (!std::filesystem::is_regular_file(file, error))
        return;
    Url url;
    url.fromPosixPath(file.string().c_str(), kUrlFile);
    XmlSettings& store = weblinks();
    store.setFileUrl(url);
    if (!store.restore())
        return;
    Variant value;
    if (!store.getAttributes(String("AppLinks")).getAttribute(value, "WebAPIv2"))
        return;
    Object* object = value.kind() == Variant::kObject ? objectFrom(value.objectValue()) : nullptr;
    if (object == nullptr || !object->canCast(Url::metaClass()))
        return;
    String text;
    static_cast<Url*>(object)->getUrl(text, true);
    // Only a secure root is taken from the file.
    if (isSecureRoot(text))
        m_baseUrl = text;
}

void CloudLibraryManager::applyBaseUrl()
{
    Server::instance().setBaseUrl(Url(m_baseUrl, kUrlFile));
}

bool CloudLibraryManager::startModule(void* context)
{
    if (!initializeFramework(true))
        return false;
    // A pool shut down by an earlier terminate takes work again.
    static_cast<ThreadPool*>(ThreadPool::instance())->reopen();
    NetworkSupport::instance();
    if (!Framework::start(context))
        return false;
    if (ClassFactory* factory = ClassFactory::library()) {
        VersionInfo version;
        version.name = String("Zyn Cross-platform Framework");
        version.version = String("1.0.18");
        version.vendor = String("Korvanta");
        version.url = String(kMakerWebAddress);
        factory->setVersion(version);
        PlugInManager::instance().registerFactory(factory);
    }
    return true;
}

std::int32_t CloudLibraryManager::initialize(void* context)
{
    if (m_initialized)
        return Korvanta::kCloudWrongState;
    // An end of the last session that no idle delivered would be taken for
    // the end of this session's first operation.
    SignalHandler::instance().cancelMessages(asObserver());
    if (!startModule(context))
        return Korvanta::kCloudFailed;
    m_moduleStarted = true;
    // A failing late routine is not reported.
    Kernel::instance().runLateInitializers();
    if (ISystemInformation* information = getSystemInformation()) {
        String company("Korvanta");
        String application("Korvanta Cloud Library");
        makeLegalFileName(company);
        makeLegalFileName(application);
        information->setApplicationInfo(company, application, 0);
    }
    ServerV1& v1 = ServerV1::instance();
    const String root = ServiceSettings::text("WebAPIv1", "ServiceRoot");
    v1.security().serviceUrl = Url(root.isEmpty() ? String(kDefaultWebApiV1Root) : root);
    readLinkOverrides();
    applyBaseUrl();
    Server::instance().addObserver(asObserver());
    m_initialized = true;
    return Korvanta::kCloudOk;
}

std::int32_t CloudLibraryManager::terminate()
{
    if (!m_initialized)
        return Korvanta::kCloudWrongState;
    if (Server* server = Server::existing())
        server->removeObserver(asObserver());
    if (m_current != nullptr)
        m_current->cancel();
    Kernel& kernel = Kernel::instance();
    kernel.runLateTerminators();
    if (ClassFactory* factory = ClassFactory::library())
        if (PlugInManager* plugIns = PlugInManager::existing())
            plugIns->unregisterFactory(factory);
    if (IThreadPool* pool = ThreadPool::instance())
        pool->terminate();
    if (m_moduleStarted) {
        kernel.finishStop();
        initializeFramework(false);
        m_moduleStarted = false;
    }
    m_initialized = false;
    return Korvanta::kCloudOk;
}

std::int32_t CloudLibraryManager::idle()
{
    SignalHandler::instance().flush(nullptr);
    return Korvanta::kCloudOk;
}

std::int32_t CloudLibraryManager::setObserver(Korvanta::ICloudLibraryObserver* observer)
{
    if (m_current != nullptr)
        return Korvanta::kCloudWrongState;
    m_observer = observer;
    return Korvanta::kCloudOk;
}

std::int32_t CloudLibraryManager::setLocale(const char* language)
{
    const CString code(language != nullptr ? language : "");
    Server::instance().setLocale(code);
    setWebApiV1Language(code);
    return Korvanta::kCloudOk;
}

std::int32_t CloudLibraryManager::setUserAgent(const char* name, const char* version)
{
    if (name == nullptr || version == nullptr)
        return Korvanta::kCloudMissingArgument;
    // The variants borrow the texts.
    const String texts[3] = {fromAscii(name), fromAscii(version), String("Win x64")};
    Variant arguments[3];
    for (int i = 0; i < 3; ++i)
        arguments[i].setString(texts[i]);
    String text;
    text.appendFormat(String("%(1)/%(2) %(3)"), arguments, 3);
    if (WebService* service = WebService::instance())
        service->setUserAgent(text);
    return Korvanta::kCloudOk;
}

std::int32_t CloudLibraryManager::setApplicationIdentity(const char* name, const char* serverUrl)
{
    if (m_current != nullptr)
        return Korvanta::kCloudWrongState;
    if (serverUrl != nullptr) {
        const String root = fromAscii(serverUrl);
        // A root that is not https is refused; the one in force stays.
        if (isSecureRoot(root))
            m_baseUrl = root;
    }
    m_identity = fromAscii(name);
    applyBaseUrl();
    return Korvanta::kCloudOk;
}

std::int32_t CloudLibraryManager::cancelOperation()
{
    if (m_current != nullptr)
        m_current->cancel();
    return Korvanta::kCloudOk;
}

std::int32_t CloudLibraryManager::getLastErrorText(char* buffer, std::int32_t size)
{
    if (buffer == nullptr || size <= 0)
        return Korvanta::kCloudFailed;
    CString utf8;
    utf8.appendString(m_lastError, kEncodingUtf8);
    const auto length = static_cast<std::int32_t>(std::strlen(utf8.chars()));
    if (length >= size) {
        buffer[0] = '\0';
        return Korvanta::kCloudFailed;
    }
    std::memcpy(buffer, utf8.chars(), static_cast<std::size_t>(length) + 1);
    return Korvanta::kCloudOk;
}

std::int32_t CloudLibraryManager::runOperation(IAsyncOperation* operation)
{
    if (m_current != nullptr) {
        releaseInterface(operation);
        return Korvanta::kCloudWrongState;
    }
    if (operation == nullptr)
        operation = newFailedOperation();
    if (operation == nullptr)
        return Korvanta::kCloudFailed;
    m_current = operation;
    if (m_observer != nullptr)
        m_observer->onOperationEnded(Korvanta::kOperationStarted, nullptr, nullptr);
    if (m_current->getState() == IAsyncOperation::kStateNone) {
        end(Korvanta::kOperationFailed);
        return Korvanta::kCloudOk;
    }
    auto* handler = new (std::nothrow) OwnerCompletionHandler<CloudLibraryManager, &operationEnded>(*this);
    if (handler == nullptr) {
        end(Korvanta::kOperationFailed);
        return Korvanta::kCloudOk;
    }
    // Runs at once when the operation has already ended.
    m_current->setCompletionHandler(handler);
    handler->release();
    return Korvanta::kCloudOk;
}

void CloudLibraryManager::operationEnded(CloudLibraryManager& manager, IAsyncOperation& operation)
{
    if (&operation != manager.m_current)
        return;
    const std::int32_t state = operation.getState();
    if (state == IAsyncOperation::kStateCanceled) {
        manager.end(Korvanta::kOperationCancelled);
        return;
    }
    Variant result;
    operation.getResult(result);
    IServerResult* reply = nullptr;
    if (result.kind() == Variant::kObject && result.objectValue() != nullptr)
        result.objectValue()->queryInterface(kIidServerResult, reinterpret_cast<void**>(&reply));
    if (state == IAsyncOperation::kStateCompleted && reply != nullptr &&
        reply->getResultCode().compare(String("OK")) == 0) {
        reply->release();
        manager.end(Korvanta::kOperationSucceeded);
        return;
    }
    if (reply != nullptr) {
        // A server's text may echo a request URL: its token is not handed on.
        manager.m_lastError = redactedText(reply->getResultText());
        reply->release();
    }
    manager.end(Korvanta::kOperationFailed);
}

void CloudLibraryManager::end(std::int32_t state)
{
    IAsyncOperation* operation = m_current;
    m_current = nullptr;
    if (operation != nullptr) {
        // Not destroyed inside its own completion.
        if (Object* object = objectFrom(operation))
            Kernel::instance().deferDestruction(object);
        else
            operation->release();
    }
    Variant argument;
    argument.setInt(state);
    if (auto* message = new (std::nothrow) Message("operationState", argument))
        SignalHandler::instance().postMessage(asObserver(), message, 0);
}

void CloudLibraryManager::notify(ISubject*, Message* message)
{
    if (message == nullptr)
        return;
    if (message->matches("operationState")) {
        if (m_observer == nullptr || message->argCount() < 1)
            return;
        const Variant& value = message->arg(0);
        std::int32_t state = 0;
        if (value.kind() == Variant::kInt)
            state = static_cast<std::int32_t>(value.intValue());
        else if (value.kind() == Variant::kFloat)
            state = static_cast<std::int32_t>(value.floatValue());
        m_observer->onOperationEnded(state, nullptr, nullptr);
    } else if (message->matches("accessTokenExpired")) {
        if (m_observer != nullptr)
            m_observer->onAccessTokenExpired();
    }
}

}  // namespace Zyn
