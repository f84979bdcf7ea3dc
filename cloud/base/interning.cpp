#include "cloud/base/interning.h"

#include "cloud/base/cstring.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/unicode_text.h"
#include "cloud/base/zyn_string.h"
#include "platform/threads.h"

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace Zyn {

namespace {

constexpr std::uint32_t kInternBuckets = 2500;

template <typename Value>
class InternTable {
public:
    template <typename Make>
    const Value& find(const char* literal, Make make)
    {
        const std::lock_guard<platform::CriticalSection> hold(m_lock);
        const char* key = literal != nullptr ? literal : "";
        Node*& bucket = m_buckets[(hashClassName(key) & 0x7FFFFFFFu) % kInternBuckets];
        for (Node* node = bucket; node != nullptr; node = node->next) {
            if (std::strcmp(node->key.c_str(), key) == 0)
                return node->value;
        }
        bucket = new Node{key, make(key), bucket};
        return bucket->value;
    }

    ~InternTable()
    {
        for (Node* node : m_buckets) {
            while (node != nullptr) {
                Node* next = node->next;
                delete node;
                node = next;
            }
        }
    }

private:
    struct Node {
        std::string key;
        Value value;
        Node* next;
    };
    platform::CriticalSection m_lock;
    std::array<Node*, kInternBuckets> m_buckets{};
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
