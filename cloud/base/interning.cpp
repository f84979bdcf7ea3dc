#include "cloud/base/interning.h"

#include "cloud/base/cstring.h"
#include "cloud/base/unicode_text.h"
#include "cloud/base/zyn_string.h"
#include "platform/threads.h"

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Zyn {

namespace {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// One value per text, hashed over every byte; a node's value keeps its
// address for the table's life, as the references handed out need.
template <typename Value>
class InternTable {
public:
    template <typename Make>
    const Value& find(const char* literal, Make make)
    {
        const std::lock_guard<platform::CriticalSection> hold(m_lock);
        const char* key = literal != nullptr ? literal : "";
        const std::string_view text(key);
        if (const auto known = m_values.find(text); known != m_values.end())
            return known->second;
        return m_values.emplace(std::string(text), make(key)).first->second;
    }

private:
    platform::CriticalSection m_lock;
    std::unordered_map<std::string, Value, TextHash, std::equal_to<>> m_values;
};

template <typename Value>
std::atomic<InternTable<Value>*> gTable{nullptr};

std::mutex& tableCreationLock()
{
    static std::mutex lock;
    return lock;
}

template <typename Value>
InternTable<Value>& tableOf()
{
    InternTable<Value>* table = gTable<Value>.load(std::memory_order_acquire);
    if (table != nullptr)
        return *table;
    const std::lock_guard<std::mutex> hold(tableCreationLock());
    table = gTable<Value>.load(std::memory_order_relaxed);
    if (table == nullptr) {
        // Kept until the module's end: the references handed out stay valid until then.
        table = new InternTable<Value>;
        gTable<Value>.store(table, std::memory_order_release);
    }
    return *table;
}

template <typename Value>
void releaseTable()
{
    delete gTable<Value>.exchange(nullptr);
}

}  // namespace

const String& internedString(const char* literal)
{
    return tableOf<String>().find(literal, [](const char* key) {
        IString* copy = UnicodeText::sharedEmpty().clone();
        if (copy != nullptr)
            UnicodeText::of(copy)->setFromAscii(key);
        return String::adopt(copy);
    });
}

void releaseInterningTables()
{
    releaseTable<String>();
    releaseTable<CString>();
}

const CString& internedCString(const char* literal)
{
    return tableOf<CString>().find(literal, [](const char* key) {
        // An empty literal is stored as a view without a buffer.
        return key[0] == '\0' ? CString::view("") : CString(key);
    });
}

}  // namespace Zyn
