#pragma once
// The result of IString::tokenize: copies of the tokens and the delimiter
// that ended each, independent of the text they came from.

#include "cloud/base/string_interfaces.h"
#include "cloud/base/vector.h"
#include "cloud/base/zyn_string.h"
#include "text/ustring.h"

namespace Zyn {

class StringTokenizer final : public Unknown, public IStringTokenizer {
public:
    // A unit of delimiters ends a token; empty tokens are kept only with
    // keepEmpty, and an empty last token never. Null when memory runs out.
    static StringTokenizer* create(ustring_view text, ustring_view delimiters, bool keepEmpty);
    ~StringTokenizer() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    bool isDone() const override;
    const String& nextToken(char16_t* delimiter) override;

private:
    static constexpr std::int32_t kListGrowth = 5;
    StringTokenizer() = default;
    bool queue(const String& token, char16_t delimiter);

    Vector<IString*> m_tokens{kListGrowth};
    Vector<char16_t> m_delimiters{kListGrowth};
    std::int32_t m_position = 0;
    String m_current;
};

}  // namespace Zyn
