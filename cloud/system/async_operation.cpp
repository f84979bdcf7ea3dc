#include "cloud/system/async_operation.h"

#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/signal_routing.h"

#include <new>

namespace Zyn {

AsyncOperation::~AsyncOperation()
{
    routeCancelDeliveries(asSubject(), asObserver());
    releaseInterface(m_context);
    releaseInterface(m_handler);
}

Result AsyncOperation::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidAsyncOperation || iid == kIidAsyncOperationAlias) {
        retain();
        *object = static_cast<IAsyncOperation*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

MetaClass& AsyncOperation::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newAsyncOperation, "AsyncOperation", nullptr);
    return record;
}

const MetaClass& AsyncOperation::metaClass()
{
    return metaClassRecord();
}

const MetaClass& AsyncOperation::getMetaClass() const
{
    return metaClass();
}

Variant& AsyncOperation::getResult(Variant& out)
{
    out = m_result;
    out.share();
    return out;
}

void AsyncOperation::setResult(const Variant& result)
{
    m_result = result;
    m_result.share();
}

void AsyncOperation::complete()
{
    if (m_handler == nullptr)
        return;
    // The handler may replace itself or release the last other reference.
    IAsyncCompletionHandler* handler = m_handler;
    handler->retain();
    retain();
    handler->onCompletion(this);
    release();
    handler->release();
}

void AsyncOperation::cancel()
{
    if (m_state == kStateCanceled)
        return;
    m_state = kStateCanceled;
    complete();
}

void AsyncOperation::close()
{
    m_result.clear();
}

void AsyncOperation::setCompletionHandler(IAsyncCompletionHandler* handler)
{
    if (handler != nullptr)
        handler->retain();
    releaseInterface(m_handler);
    m_handler = handler;
    if (handler != nullptr && m_state >= kStateCompleted)
        complete();
}

void AsyncOperation::setContext(IUnknown* context)
{
    if (context != nullptr)
        context->retain();
    releaseInterface(m_context);
    m_context = context;
}

IUnknown* AsyncOperation::getContext()
{
    if (m_context != nullptr)
        return m_context;
    if (m_handler == nullptr)
        return nullptr;
    void* operation = nullptr;
    if (m_handler->queryInterface(kIidAsyncOperation, &operation) != kResultOk || operation == nullptr)
        return nullptr;
    auto* inner = static_cast<IAsyncOperation*>(operation);
    IUnknown* context = inner->getContext();
    inner->release();
    return context;
}

void AsyncOperation::setState(std::int32_t state)
{
    if (state == m_state)
        return;
    m_state = state;
    if (state >= kStateCompleted)
        complete();
}

void AsyncOperation::onCompletion(IAsyncOperation*) {}

void AsyncOperation::notify(ISubject*, Message* message)
{
    if (message == nullptr || !message->matches("setState"))
        return;
    if (message->argCount() == 0) {
        setState(kStateNone);
        return;
    }
    const Variant& value = message->arg(0);
    if (value.kind() == Variant::kInt || value.kind() == Variant::kFloat)
        setState(static_cast<std::int32_t>(value.toInt()));
}

Object* newAsyncOperation()
{
    return new (std::nothrow) AsyncOperation;
}

}  // namespace Zyn
