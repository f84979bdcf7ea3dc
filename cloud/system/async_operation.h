#pragma once
// Work that ends later: a state, a result and a completion handler called at
// every transition into a final state. The message "setState" drives it from
// the signal handler's queue. Takes no lock.

#include "cloud/base/object.h"
#include "cloud/base/variant.h"

#include <cstdint>

namespace Zyn {

inline constexpr Iid kIidAsyncOperation = iidFromText("{5395A579-E320-48DB-8B40-0FAE65B72DFD}");
inline constexpr Iid kIidAsyncOperationAlias = iidFromText("{26E783FE-62BF-427A-A544-6BD271E8DCF0}");

class IAsyncOperation;

class IAsyncCompletionHandler : public IUnknown {
public:
    virtual void onCompletion(IAsyncOperation* operation) = 0;

protected:
    ~IAsyncCompletionHandler() = default;
};

class IAsyncOperation : public IUnknown {
public:
    enum State : std::int32_t {
        kStateNone = 0,
        kStateStarted = 1,
        kStateCompleted = 2,
        kStateFailed = 3,
        kStateCanceled = 4,
    };

    virtual std::int32_t getState() = 0;
    // Copies the result into out (held strings and objects gain a reference).
    virtual Variant& getResult(Variant& out) = 0;
    // Once: state 4, then the handler.
    virtual void cancel() = 0;
    // The result becomes empty.
    virtual void close() = 0;
    // Retained; called at once when the state is already final.
    virtual void setCompletionHandler(IAsyncCompletionHandler* handler) = 0;
    virtual void setContext(IUnknown* context) = 0;
    // Own context, else that of a handler that is an operation; not retained.
    virtual IUnknown* getContext() = 0;

protected:
    ~IAsyncOperation() = default;
};

class AsyncOperation : public Object, public IAsyncOperation, public IAsyncCompletionHandler {
public:
    AsyncOperation() = default;
    // Drops the handler's pending entries for it, then its references.
    ~AsyncOperation() override;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const MetaClass& getMetaClass() const override;

    std::int32_t getState() override { return m_state; }
    Variant& getResult(Variant& out) override;
    void cancel() override;
    void close() override;
    void setCompletionHandler(IAsyncCompletionHandler* handler) override;
    void setContext(IUnknown* context) override;
    IUnknown* getContext() override;

    // Nothing when equal; a final state calls the handler.
    void setState(std::int32_t state);
    void setResult(const Variant& result);

    // As a handler of another operation: nothing by default.
    void onCompletion(IAsyncOperation* operation) override;
    // "setState" with a number (a float truncated), or none for 0.
    void notify(ISubject* subject, Message* message) override;

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

private:
    void complete();

    std::int32_t m_state = kStateNone;
    Variant m_result;
    IAsyncCompletionHandler* m_handler = nullptr;
    IUnknown* m_context = nullptr;
};

Object* newAsyncOperation();

}  // namespace Zyn
