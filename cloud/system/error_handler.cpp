#include "cloud/system/error_handler.h"

#include "cloud/base/meta_class.h"
#include "cloud/base/system_information.h"
#include "cloud/base/thread_slots.h"

#include <new>

namespace Zyn {

namespace {

// The slot holds the address of this thread's holder: the slot's cleanup
// (framework threads) and the holder's own end (any thread) both reset it.
using ContextHolder = std::unique_ptr<ThreadErrorContext>;
thread_local ContextHolder tHolder;

void destroyThreadContext(void* value)
{
    static_cast<ContextHolder*>(value)->reset();
}

std::uint32_t contextSlot()
{
    static const std::uint32_t slot = allocateThreadSlot(&destroyThreadContext);
    return slot;
}

}  // namespace

ErrorContext::~ErrorContext()
{
    clear();
}

void ErrorContext::clear()
{
    m_events.clear();
    for (ErrorContext* child : m_children)
        child->release();
    m_children.clear();
}

Result ErrorContext::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidErrorContext) {
        retain();
        *object = static_cast<IErrorContext*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

const AlertEvent& ErrorContext::getEvent(std::int32_t index) const
{
    static const AlertEvent empty;
    if (index < 0 || index >= getEventCount())
        return empty;
    return m_events[static_cast<std::size_t>(index)];
}

ErrorContext* ErrorContext::getChild(std::int32_t index) const
{
    if (index < 0 || index >= getChildCount())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)];
}

Result ErrorContext::getResult(const ErrorContext& context)
{
    if (!context.m_events.empty())
        return context.m_events.front().resultCode;
    for (const auto& child : context.m_children)
        if (getResult(*child) != 0)
            return 1;
    return 0;
}

ThreadErrorContext::ThreadErrorContext() : m_root(new ErrorContext) {}

ThreadErrorContext::~ThreadErrorContext()
{
    m_root->release();
}

ThreadErrorContext& ThreadErrorContext::forCurrentThread()
{
    const std::uint32_t slot = contextSlot();
    if (tHolder == nullptr) {
        tHolder = std::make_unique<ThreadErrorContext>();
        if (slot != platform::kInvalidTlsSlot)
            platform::tlsSetValue(slot, &tHolder);
    }
    return *tHolder;
}

ErrorHandler& ErrorHandler::instance()
{
    static ErrorHandler handler;
    return handler;
}

Object* newErrorHandler()
{
    return new (std::nothrow) ErrorHandler;
}

MetaClass& ErrorHandler::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newErrorHandler, "ErrorHandler", nullptr);
    return record;
}

const MetaClass& ErrorHandler::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ErrorHandler::getMetaClass() const
{
    return metaClass();
}

std::uint32_t ErrorHandler::retain()
{
    return this == &instance() ? 1 : retainCount();
}

std::uint32_t ErrorHandler::release()
{
    return this == &instance() ? 1 : releaseCount();
}

Result ErrorHandler::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidErrorHandler || iid == kIidEventSink) {
        retain();
        *object = static_cast<IErrorHandler*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

Result ErrorHandler::reportEvent(const AlertEvent& event)
{
    ThreadErrorContext& thread = ThreadErrorContext::forCurrentThread();
    if (thread.openContexts().empty())
        return kResultOk;
    AlertEvent copy = event;
    if (!copy.hasTime())
        getSystemInformation()->getLocalTime(copy.time);
    thread.openContexts().back()->m_events.push_back(copy);
    return kResultOk;
}

Result ErrorHandler::pushContext()
{
    ThreadErrorContext& thread = ThreadErrorContext::forCurrentThread();
    ErrorContext& parent = thread.openContexts().empty() ? thread.root() : *thread.openContexts().back();
    auto* context = new (std::nothrow) ErrorContext;
    if (context == nullptr)
        return kResultOutOfMemory;
    parent.m_children.push_back(context);
    thread.openContexts().push_back(context);
    return kResultOk;
}

Result ErrorHandler::popContext()
{
    ThreadErrorContext& thread = ThreadErrorContext::forCurrentThread();
    if (thread.openContexts().empty())
        return kResultFalse;
    thread.openContexts().pop_back();
    if (thread.openContexts().empty())
        thread.root().clear();
    return kResultOk;
}

ErrorContext* ErrorHandler::getCurrentContext()
{
    ThreadErrorContext& thread = ThreadErrorContext::forCurrentThread();
    return thread.openContexts().empty() ? nullptr : thread.openContexts().back();
}

std::int32_t ErrorHandler::getContextDepth()
{
    return static_cast<std::int32_t>(ThreadErrorContext::forCurrentThread().openContexts().size());
}

Result ErrorHandler::passToParent(ErrorContext* context)
{
    std::vector<ErrorContext*>& open = ThreadErrorContext::forCurrentThread().openContexts();
    if (context == nullptr || open.empty() || open.back() != context)
        return kResultUnexpected;
    if (open.size() >= 2) {
        ErrorContext* parent = open[open.size() - 2];
        parent->m_events.insert(parent->m_events.end(), context->m_events.begin(), context->m_events.end());
    }
    return kResultOk;
}

void reportError(const String& message, Result code)
{
    AlertEvent event(message, AlertSeverity::error);
    event.resultCode = code;
    ErrorHandler::instance().reportEvent(event);
}

ErrorScope::ErrorScope()
{
    ErrorHandler::instance().pushContext();
    m_context = ErrorHandler::instance().getCurrentContext();
}

ErrorScope::~ErrorScope()
{
    ErrorHandler::instance().popContext();
}

}  // namespace Zyn
