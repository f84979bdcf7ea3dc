/*
 * Splits a text into tokens in one pass and then hands them out one at a time. create queues a
 * clone of each token together with the delimiter that ended it, in two parallel lists. nextToken
 * reads both lists at one shared position, which no lock guards.
 */
#include "cloud/base/string_tokenizer.h"

#include <new>

namespace Zyn {

namespace {

// Units are collected in blocks before they are appended to the token.
constexpr std::size_t kBlockUnits = 256;

}  // namespace

// With "," as the delimiter, "a,,b" gives "a" and "b", or "a", "" and "b" with keepEmpty; the last
// token carries delimiter 0. "a," gives just "a" either way, since the tail is queued only when it
// is not empty.
StringTokenizer* StringTokenizer::create(ustring_view text, ustring_view delimiters, bool keepEmpty)
{
    auto* tokenizer = new (std::nothrow) StringTokenizer;
    if (tokenizer == nullptr)
        return nullptr;
    String token;
    char16_t block[kBlockUnits];
    std::size_t blockUsed = 0;
    const auto flush = [&] {
        if (blockUsed > 0)
            token.append(block, static_cast<std::int32_t>(blockUsed));
        blockUsed = 0;
    };
    bool complete = true;
    for (const char16_t unit : text) {
        if (delimiters.find(unit) == ustring_view::npos) {
            if (blockUsed == kBlockUnits)
                flush();
            block[blockUsed++] = unit;
            continue;
        }
        flush();
        if (!token.isEmpty() || keepEmpty)
            complete = complete && tokenizer->queue(token, unit);
        token.clear();
    }
    flush();
    if (!token.isEmpty())
        complete = complete && tokenizer->queue(token, 0);
    // A partial list is not handed out; the release lets the destructor free the tokens queued so
    // far.
    if (!complete) {
        tokenizer->release();
        return nullptr;
    }
    return tokenizer;
}

StringTokenizer::~StringTokenizer()
{
    for (std::int32_t i = 0; i < m_tokens.count(); ++i)
        m_tokens[i]->release();
}

bool StringTokenizer::queue(const String& token, char16_t delimiter)
{
    IString* copy = token.text()->clone();
    if (copy == nullptr)
        return false;
    if (!m_tokens.add(copy)) {
        copy->release();
        return false;
    }
    // The list owns the copy from here on, so after a failure its release is left to the
    // destructor.
    if (!m_delimiters.add(delimiter))
        return false;
    return true;
}

Result StringTokenizer::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidStringTokenizer || iid == kIidUnknown) {
        retain();
        *object = static_cast<IStringTokenizer*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

bool StringTokenizer::isDone() const
{
    return m_position >= m_tokens.count();
}

const String& StringTokenizer::nextToken(char16_t* delimiter)
{
    if (isDone()) {
        m_current.clear();
        if (delimiter != nullptr)
            *delimiter = 0;
        return m_current;
    }
    IString* token = m_tokens[m_position];
    // adopt takes over one reference, and the list must keep its own for the destructor.
    token->retain();
    m_current = String::adopt(token);
    if (delimiter != nullptr)
        *delimiter = m_delimiters[m_position];
    ++m_position;
    return m_current;
}

}  // namespace Zyn
