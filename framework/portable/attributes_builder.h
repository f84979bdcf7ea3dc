#pragma once
// Core::Portable::AttributesBuilder turns document events into an attribute
// tree. Members are added, never merged: a repeated name gives a second
// attribute. A null member makes no attribute and a null element no value.
// One thread, with the tree it fills.

#include "framework/attribute_handler.h"
#include "framework/threads/lists.h"

#include <cstdint>

namespace Core::Portable {

class AttributeQueue;
class Attributes;

class AttributesBuilder : public AttributeHandler {
public:
    struct State {
        bool isObject = true;
        void* target = nullptr;  // Attributes of an object, AttributeQueue of an array
    };

    // With openRoot the root is the current object from the start; without
    // it the document's top-level object is mapped onto the root itself.
    AttributesBuilder(Attributes& root, bool openRoot);

    void beginObject(const char* name, std::int32_t flags) override;
    void endObject(const char* name, std::int32_t flags) override;
    void beginArray(const char* name, std::int32_t flags) override;
    void endArray(const char* name, std::int32_t flags) override;
    void setString(const char* name, const char* text, std::int32_t flags) override;
    void setBool(const char* name, bool value, std::int32_t flags) override;
    void setDouble(const char* name, double value, std::int32_t flags) override;
    void setInt(const char* name, std::int64_t value, std::int32_t flags) override;
    void setNull(const char* name, std::int32_t flags) override;

private:
    static constexpr std::int32_t kStateGrowth = 5;

    void push(bool isObject, void* target);
    void pop();
    Attributes* currentList() const;
    AttributeQueue* currentQueue() const;

    Vector<State> m_states{kStateGrowth};
    State* m_current = nullptr;
    Attributes& m_root;
};

}  // namespace Core::Portable
