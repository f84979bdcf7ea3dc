#pragma once
// The document event interface that the JSON readers drive and the JSON
// writers and the attribute builder implement. Names are null or empty for
// array elements and for the document's top level.

#include <cstdint>

namespace Core {

class AttributeHandler {
public:
    // Flags: the name, or the text of setString, stays valid as long as the
    // document's bytes (readers that parse in place set them).
    static constexpr std::int32_t kBorrowedName = 1;
    static constexpr std::int32_t kBorrowedText = 2;

    virtual void beginObject(const char* name, std::int32_t flags) = 0;
    virtual void endObject(const char* name, std::int32_t flags) = 0;
    virtual void beginArray(const char* name, std::int32_t flags) = 0;
    virtual void endArray(const char* name, std::int32_t flags) = 0;
    virtual void setString(const char* name, const char* text, std::int32_t flags) = 0;
    virtual void setBool(const char* name, bool value, std::int32_t flags) = 0;
    virtual void setDouble(const char* name, double value, std::int32_t flags) = 0;
    virtual void setInt(const char* name, std::int64_t value, std::int32_t flags) = 0;
    virtual void setNull(const char* name, std::int32_t flags) = 0;

protected:
    ~AttributeHandler() = default;
};

}  // namespace Core
