#pragma once
// Zyn::CStringPairs: the implementation object behind CStringDictionary.
// Pairs keep insertion order; their texts lie in one byte store, each ended
// by a NUL, so storing a pair makes no buffer of its own and emptying the
// dictionary keeps the store for the next fill. Names are indexed by an ASCII
// case-folded hash once more than a handful are held, so a look-up reads a
// slot or two whichever case rule is in force. One thread at a time.

#include "cloud/base/string_dictionary.h"

#include <cstddef>
#include <cstdint>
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

    // set and append of byte runs that hold no NUL.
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

    // The first pair whose key matches under the current rule, or -1.
    std::int32_t find(std::string_view key, std::uint32_t hash) const;
    bool sameKey(const Pair& pair, std::string_view key) const;
    // The text lies in the store, which may move while it grows.
    bool inStore(std::string_view text) const;
    // The text and its NUL at the end of the store; its offset.
    std::size_t store(std::string_view text);
    void appendHashed(std::string_view key, std::string_view value, std::uint32_t hash);
    void index(std::int32_t at);
    // Sized for the pairs held, each placed again in order.
    void rebuildIndex();
    // Drops the bytes no pair uses once they are the larger part of the store.
    void compactIfWasteful();

    bool m_caseSensitive = true;
    std::vector<Pair> m_pairs;
    std::string m_bytes;
    // Bytes of replaced values and removed pairs still in the store.
    std::size_t m_unusedBytes = 0;
    // Open addressing over pair indexes, at most half full, -1 for a free
    // slot; empty while few pairs are held. Pairs are placed in index order
    // and the index is built again after a removal, so along a probe the
    // first match is the first pair with that key.
    std::vector<std::int32_t> m_slots;
};

}  // namespace Zyn
