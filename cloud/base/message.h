#pragma once
// A reference-counted message: an 8-bit identifier and up to eight variant
// arguments, which the message owns as each variant says. Scripts read it
// through "id", "argCount", "getArg" and "getArgCount".

#include "cloud/base/cstring.h"
#include "cloud/base/object.h"
#include "cloud/base/variant.h"

#include <cstdint>

namespace Zyn {

inline constexpr Iid kIidMessage = iidFromText("{D943E242-F8C7-4ED8-805C-4C478546B114}");

class IMessage : public IUnknown {
public:
    virtual const char* getID() = 0;
    virtual std::int32_t getArgCount() = 0;
    // A shared empty variant outside 0..count-1.
    virtual const Variant& getArg(std::int32_t index) = 0;

protected:
    ~IMessage() = default;
};

class Message : public Object, public IMessage {
public:
    static constexpr std::int32_t kMaxArguments = 8;

    explicit Message(const char* identifier = "") : m_identifier(identifier) {}
    Message(const char* identifier, const Variant& first);
    Message(const char* identifier, const Variant& first, const Variant& second);
    Message(const char* identifier, const Variant& first, const Variant& second, const Variant& third);
    // The identifier and the first eight arguments of another message.
    explicit Message(IMessage& source);
    Message(const Message& other);
    Message& operator=(const Message&) = delete;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const MetaClass& getMetaClass() const override;
    Object* clone() const override;

    const char* identifier() const { return m_identifier.chars(); }
    // The identifier equals text byte for byte.
    bool matches(const char* text) const;

    std::int32_t argCount() const { return m_count; }
    // The argument at the index; a shared empty variant outside 0..argCount-1.
    const Variant& arg(std::int32_t index) const;
    // Appends a copy; false when eight are held.
    bool addArgument(const Variant& value);

    // IMessage
    const char* getID() override { return identifier(); }
    std::int32_t getArgCount() override { return m_count; }
    const Variant& getArg(std::int32_t index) override { return arg(index); }

    bool getProperty(Variant& value, const char* name) override;
    bool setProperty(const char* name, const Variant& value) override;
    bool invokeMethod(Variant& result, Message& message) override;

    // Deferred delivery to one observer through the signal handler, which
    // takes over the caller's reference (also when it refuses).
    static Result post(Message* message, IObserver* observer, std::int32_t delayMs);

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

private:
    CString m_identifier;
    Variant m_arguments[kMaxArguments];
    std::int32_t m_count = 0;
};

inline void releaseInterface(Message* message)
{
    if (message != nullptr)
        message->release();
}

// Identifiers compare as 8-bit text; two absent messages are equal.
bool sameIdentifier(const Message* first, const Message* second);

Object* newMessage();

}  // namespace Zyn
