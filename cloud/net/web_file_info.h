#pragma once
// Remote file entries (Zyn::WebFileInfo) as folder listings give them, and
// the growable array of entries with an attached object each. One thread at
// a time.

#include "cloud/base/date_time.h"
#include "cloud/base/unknown.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

struct WebFileInfo {
    // The entry's path as the server gave it ("href").
    String name;
    DateTime created;
    DateTime modified;
    String contentType;
    std::int64_t size = 0;
    // 1 for a collection.
    std::int32_t isFolder = 0;
    // The server's own flag bits.
    std::int32_t flags = 0;

    // The process's one entry with the default values.
    static const WebFileInfo& defaultEntry();
};

class WebFileInfoArray final : public Unknown {
public:
    // Folder listings use capacity 0 and step 5; a step below 1 counts as 1.
    explicit WebFileInfoArray(std::int32_t capacity = 0, std::int32_t growthStep = 5);
    ~WebFileInfoArray() override;
    WebFileInfoArray(const WebFileInfoArray&) = delete;
    WebFileInfoArray& operator=(const WebFileInfoArray&) = delete;

    std::int32_t count() const { return m_count; }
    std::int32_t capacity() const { return m_capacity; }
    std::int32_t growthStep() const { return m_step; }

    // Null outside 0..count-1.
    WebFileInfo* entryAt(std::int32_t index) const;
    // Not retained; null outside 0..count-1 or when none is attached.
    IUnknown* objectAt(std::int32_t index) const;
    // A copy of the entry at the end, the object retained (may be null);
    // grows by the step. False when memory runs out.
    bool add(const WebFileInfo& entry, IUnknown* object = nullptr);
    // The capacity rounded up to the step; the count is cut to it. False
    // (the array unchanged) when memory runs out.
    bool resize(std::int32_t capacity);

private:
    struct Element {
        WebFileInfo entry = WebFileInfo::defaultEntry();
        IUnknown* object = nullptr;
        ~Element();
    };

    Element* m_elements = nullptr;
    std::int32_t m_count = 0;
    std::int32_t m_capacity = 0;
    std::int32_t m_step;
};

}  // namespace Zyn
