#include "cloud/base/interning.h"

#include "cloud/base/cstring.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/unicode_text.h"
#include "cloud/base/zyn_string.h"
#include "platform/threads.h"

#include <array>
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
        // Never freed: the references handed out stay valid for the life of the module.
        bucket = new Node{key, make(key), bucket};
        return bucket->value;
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
InternTable<Value>& tableOf()
{
    static auto* const table = new InternTable<Value>;
    return *table;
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

const CString& internedCString(const char* literal)
{
    return tableOf<CString>().find(literal, [](const char* key) {
        // An empty literal is stored as a view without a buffer.
        return key[0] == '\0' ? CString::view("") : CString(key);
    });
}

}  // namespace Zyn
