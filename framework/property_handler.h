#pragma once
// Message records and the interface that receives them. A record is one
// contiguous block: a four-character code, the size of the whole record in
// bytes, then a payload that the code defines. Senders build the concrete
// record on their stack; a receiver checks the size before it reads the
// payload.

#include <cstdint>

namespace Core {

// "Para" is 0x50617261: the first character in the most significant byte.
constexpr std::uint32_t fourCharCode(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

struct Property {
    std::uint32_t code = 0;
    std::uint32_t size = sizeof(Property);
};

// The payload of record as a T when its code and size allow it; none
// otherwise. T derives from Property and is what the sender built.
template <typename T>
const T* propertyAs(const Property& record, std::uint32_t code)
{
    if (record.code != code || record.size < sizeof(T))
        return nullptr;
    return static_cast<const T*>(&record);
}

template <typename T>
T* propertyAs(Property& record, std::uint32_t code)
{
    if (record.code != code || record.size < sizeof(T))
        return nullptr;
    return static_cast<T*>(&record);
}

class IPropertyHandler {
public:
    // Delivers coefficients and commands; unknown codes are ignored.
    virtual void setProperty(const Property& record) = 0;
    // Asks the receiver to fill in a query record; unknown codes leave it as it is.
    virtual void getProperty(Property& record) = 0;
    // Destroys the object.
    virtual void release() = 0;

protected:
    ~IPropertyHandler() = default;
};

}  // namespace Core
