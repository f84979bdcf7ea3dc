#include "cloud/base/message.h"

#include <cstring>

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
    m_arguments[m_count++] = value;
    return true;
}

bool sameIdentifier(const Message* first, const Message* second)
{
    if (first == nullptr || second == nullptr)
        return first == second;
    return std::strcmp(first->identifier(), second->identifier()) == 0;
}

}  // namespace Zyn
