#pragma once
// Zyn::CStringPairs: the implementation object behind CStringDictionary.
// Pairs keep insertion order; their texts lie in one byte store, each ended
// by a NUL, so storing a pair makes no buffer of its own and emptying the
// dictionary keeps the store and the index for the next fill. Names are
// indexed by an ASCII case-folded hash once more than a handful are held, so
// a look-up reads a slot or two whichever case rule is in force. One thread at a time.

#include "cloud/base/string_dictionary.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zyn {

class CStringPairs final : public Unknown, public ICStringDictionary {
public:
    CStringPairs() = default;
    CStringPairs(const CStringPairs&) = delete;
    CStringPairs& operator=(const CStringPairs&) = delete;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    bool isCaseSensitive() const override { return m_caseSensitive; }
    void setCaseSensitive(bool caseSensitive) override { m_caseSensitive = caseSensitive; }
    std::int32_t count() const override { return static_cast<std::int32_t>(m_pairs.size()); }
    // Copies with buffers of their own; the empty text outside 0..count-1.
    CString keyAt(std::int32_t index) const override;
    CString valueAt(std::int32_t index) const override;
    CString lookup(const char* key) const override;
    void set(const char* key, const char* value) override;
    void append(const char* key, const char* value) override;
    void remove(const char* key) override;
    void removeAll() override;
    void copyFrom(const ICStringDictionary& other) override;
    void convertTo(IStringDictionary& target, TextEncoding encoding) const override;

    // set and append of byte runs that hold no NUL; a text past 2^31 - 1
    // bytes, which no CString can hold, changes nothing.
    void setBytes(std::string_view key, std::string_view value);
    void appendBytes(std::string_view key, std::string_view value);
    // The stored texts, valid until the next change; empty outside 0..count-1.
    std::string_view keyBytes(std::int32_t index) const;
    std::string_view valueBytes(std::int32_t index) const;

private:
    struct Pair {
        std::size_t key;
        std::size_t value;
        std::uint32_t keyLength;
        std::uint32_t valueLength;
        // Of the case-folded key, so that either case rule finds it.
        std::uint32_t hash;
    };

    static constexpr std::size_t kNoSlot = ~std::size_t{0};

    // One place of the index: a pair's hash and index, in use when its
    // generation is the dictionary's.
    struct Slot {
        std::uint32_t hash;
        std::int32_t pair;
        std::uint32_t generation;
    };

    // The first pair whose key matches under the current rule, or -1; then
    // free tells the index slot where the key would go (kNoSlot without an
    // index). This and the two below are inlined into set and append.
    [[gnu::always_inline]] inline std::int32_t find(std::string_view key, std::uint32_t hash, std::size_t& free) const;
    bool sameKey(const Pair& pair, std::string_view key) const;
    // The text lies in the store, which may move while it grows.
    bool inStore(std::string_view text) const;
    // change (key, value) made with copies of both; nothing when memory runs out.
    void onCopies(std::string_view key, std::string_view value,
                  void (CStringPairs::*change)(std::string_view, std::string_view));
    // Where bytes more fit at the end of the store; null when memory runs out.
    [[gnu::always_inline]] inline char* room(std::size_t bytes);
    char* growStore(std::size_t bytes);
    // free: the slot find told, or kNoSlot.
    [[gnu::always_inline]] inline void appendHashed(std::string_view key, std::string_view value, std::uint32_t hash,
                                                    std::size_t free);
    void index(std::int32_t pair);
    // Sized for the pairs held, each placed again in order.
    void rebuildIndex();
    // Drops the bytes no pair uses once they are the larger part of the store.
    void compactIfWasteful();

    bool m_caseSensitive = true;
    std::vector<Pair> m_pairs;
    // Every key and value, each followed by a NUL.
    std::unique_ptr<char[]> m_store;
    std::size_t m_storeSize = 0;
    std::size_t m_storeCapacity = 0;
    // Bytes of replaced values and removed pairs still in the store.
    std::size_t m_unusedBytes = 0;
    // Open addressing, at most a quarter full; empty until more than a
    // handful of pairs were held. Pairs are placed in index order and the
    // index is built again after a removal, so along a probe the first match
    // is the first pair with that key. Emptying the dictionary starts a new
    // generation, which frees every slot at once.
    std::vector<Slot> m_slots;
    // The slot count less one, kept apart from the 12-byte slots' count.
    std::size_t m_slotMask = 0;
    std::uint32_t m_generation = 1;
};

}  // namespace Zyn
