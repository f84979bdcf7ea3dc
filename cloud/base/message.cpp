#include "cloud/base/message.h"

#include "cloud/base/meta_class.h"
#include "cloud/base/signal_handler.h"
#include "cloud/base/zyn_string.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Zyn {

Message::Message(const char* identifier, const Variant& first) : m_identifier(identifier)
{
    addArgument(first);
}

Message::Message(const char* identifier, const Variant& first, const Variant& second) : m_identifier(identifier)
{
    addArgument(first);
    addArgument(second);
}

Message::Message(const char* identifier, const Variant& first, const Variant& second, const Variant& third)
    : m_identifier(identifier)
{
    addArgument(first);
    addArgument(second);
    addArgument(third);
}

Message::Message(IMessage& source) : m_identifier(source.getID())
{
    const std::int32_t count = std::min(source.getArgCount(), kMaxArguments);
    for (std::int32_t index = 0; index < count; ++index)
        addArgument(source.getArg(index));
}

Message::Message(const Message& other) : Object(), IMessage(), m_identifier(other.m_identifier)
{
    for (std::int32_t index = 0; index < other.m_count; ++index)
        addArgument(other.m_arguments[index]);
}

Result Message::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidMessage) {
        retain();
        *object = static_cast<IMessage*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

MetaClass& Message::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newMessage, "Message", nullptr);
    return record;
}

const MetaClass& Message::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Message::getMetaClass() const
{
    return metaClass();
}

Object* Message::clone() const
{
    return new (std::nothrow) Message(*this);
}

bool Message::matches(const char* text) const
{
    return text != nullptr && std::strcmp(m_identifier.chars(), text) == 0;
}

const Variant& Message::arg(std::int32_t index) const
{
    static const Variant empty;
    if (index < 0 || index >= m_count)
        return empty;
    return m_arguments[index];
}

bool Message::addArgument(const Variant& value)
{
    if (m_count >= kMaxArguments)
        return false;
    m_arguments[m_count] = value;
    // A borrowed string or object becomes the message's own.
    m_arguments[m_count].share();
    ++m_count;
    return true;
}

bool Message::getProperty(Variant& value, const char* name)
{
    if (name == nullptr)
        return false;
    if (std::strcmp(name, "id") == 0) {
        const String text(identifier());
        value.setString(text);
        value.share();
        return true;
    }
    if (std::strcmp(name, "argCount") == 0) {
        value.setInt(m_count);
        return true;
    }
    return false;
}

bool Message::setProperty(const char* name, const Variant& value)
{
    if (name == nullptr || std::strcmp(name, "id") != 0)
        return false;
    m_identifier.assign(value.asString());
    return true;
}

bool Message::invokeMethod(Variant& result, Message& message)
{
    if (message.matches("getArgCount")) {
        result.setInt(m_count);
        return true;
    }
    if (message.matches("getArg")) {
        const Variant& index = message.arg(0);
        std::int64_t at = -1;
        if (index.kind() == Variant::kInt || index.kind() == Variant::kFloat)
            at = index.toInt();
        result = arg(at < 0 || at >= m_count ? -1 : static_cast<std::int32_t>(at));
        result.share();
        return true;
    }
    return false;
}

Result Message::post(Message* message, IObserver* observer, std::int32_t delayMs)
{
    return SignalHandler::instance().postMessage(observer, message, delayMs);
}

bool sameIdentifier(const Message* first, const Message* second)
{
    if (first == nullptr || second == nullptr)
        return first == second;
    return std::strcmp(first->identifier(), second->identifier()) == 0;
}

Object* newMessage()
{
    return new (std::nothrow) Message;
}

}  // namespace Zyn
