#pragma once
// Zyn::ErrorHandler: files reported events into the calling thread's newest
// open error context. Contexts nest per thread and form a tree under the
// thread's root context; all state is per thread, so no lock is taken.

#include "cloud/base/alert_event.h"
#include "cloud/base/object.h"
#include "cloud/base/unknown.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zyn {

inline constexpr Iid kIidErrorContext = iidFromText("{DE996142-2846-47C2-8653-82A8F524A8BF}");
inline constexpr Iid kIidErrorHandler = iidFromText("{99750C28-9758-4DE4-B7F2-EC5F153093EF}");

class ErrorContext;

class IErrorContext : public IUnknown {
public:
    virtual std::int32_t getEventCount() const = 0;
    // An empty event when index is out of range.
    virtual const AlertEvent& getEvent(std::int32_t index) const = 0;
    virtual std::int32_t getChildCount() const = 0;
    // Null when index is out of range.
    virtual ErrorContext* getChild(std::int32_t index) const = 0;

protected:
    ~IErrorContext() = default;
};

// Its events (copies) and its children, both owned; a caller that keeps a
// context past the close of its thread's last context retains it.
class ErrorContext final : public Object, public IErrorContext {
public:
    ErrorContext() = default;
    ~ErrorContext() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::int32_t getEventCount() const override { return static_cast<std::int32_t>(m_events.size()); }
    const AlertEvent& getEvent(std::int32_t index) const override;
    std::int32_t getChildCount() const override { return static_cast<std::int32_t>(m_children.size()); }
    ErrorContext* getChild(std::int32_t index) const override;

    // The code of the first event; else 1 as soon as a child gives a
    // non-zero result; else 0.
    static Result getResult(const ErrorContext& context);

private:
    friend class ErrorHandler;
    friend class ThreadErrorContext;

    void clear();

    std::vector<AlertEvent> m_events;
    std::vector<ErrorContext*> m_children;
};

// One per thread: the root context and the stack of open contexts.
class ThreadErrorContext {
public:
    // The calling thread's, made on first use and destroyed when the thread
    // ends.
    static ThreadErrorContext& forCurrentThread();

    ThreadErrorContext();
    ~ThreadErrorContext();
    ThreadErrorContext(const ThreadErrorContext&) = delete;
    ThreadErrorContext& operator=(const ThreadErrorContext&) = delete;

    ErrorContext& root() { return *m_root; }
    // Newest last.
    std::vector<ErrorContext*>& openContexts() { return m_open; }

private:
    ErrorContext* m_root;
    std::vector<ErrorContext*> m_open;
};

class IErrorHandler : public IEventSink {
public:
    virtual Result pushContext() = 0;
    // kResultFalse when none is open.
    virtual Result popContext() = 0;
    virtual ErrorContext* getCurrentContext() = 0;
    virtual std::int32_t getContextDepth() = 0;
    // Appends copies of the newest context's events to the one opened before
    // it; kResultUnexpected for any other context.
    virtual Result passToParent(ErrorContext* context) = 0;

protected:
    ~IErrorHandler() = default;
};

// Stateless: an instance made by class name works on the same per-thread
// contexts as the static one.
class ErrorHandler final : public Object, public IErrorHandler {
public:
    static ErrorHandler& instance();

    ErrorHandler() = default;

    Result queryInterface(const Iid& iid, void** object) override;
    // The static instance is never freed; others are counted.
    std::uint32_t retain() override;
    std::uint32_t release() override;
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    // Dropped when no context is open; an unset time becomes the local time.
    Result reportEvent(const AlertEvent& event) override;
    Result pushContext() override;
    Result popContext() override;
    ErrorContext* getCurrentContext() override;
    std::int32_t getContextDepth() override;
    Result passToParent(ErrorContext* context) override;
};

Object* newErrorHandler();

// An error event with code and no time, to the handler.
void reportError(const String& message, Result code);

// Opens a context for its lifetime.
class ErrorScope {
public:
    ErrorScope();
    ~ErrorScope();
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;

    ErrorContext* context() const { return m_context; }

private:
    ErrorContext* m_context;
};

}  // namespace Zyn
