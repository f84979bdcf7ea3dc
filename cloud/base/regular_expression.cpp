#include "cloud/base/regular_expression.h"

#include "cloud/base/zyn_string.h"
#include "text/text_convert.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <new>
#include <string>

namespace Zyn {

namespace {

class RegularExpression final : public Unknown, public IRegularExpression {
public:
    ~RegularExpression() override { reset(); }

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidRegularExpression || iid == kIidUnknown) {
            retain();
            *object = static_cast<IRegularExpression*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Result compile(const String& pattern, std::int32_t options) override
    {
        reset();
        const std::string utf8 = toUtf8(pattern.view());
        std::uint32_t flags = PCRE2_UTF;
        if ((options & kRegexIgnoreCase) != 0)
            flags |= PCRE2_CASELESS;
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), flags, &error, &offset, nullptr);
        if (m_code == nullptr)
            return kResultFailed;
        m_match = pcre2_match_data_create_from_pattern(m_code, nullptr);
        if (m_match == nullptr) {
            reset();
            return kResultOutOfMemory;
        }
        return kResultOk;
    }

    bool match(const String& text) override
    {
        if (m_code == nullptr)
            return false;
        const std::string utf8 = toUtf8(text.view());
        return pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), 0, 0, m_match, nullptr) >= 0;
    }

private:
    void reset()
    {
        if (m_match != nullptr)
            pcre2_match_data_free(m_match);
        if (m_code != nullptr)
            pcre2_code_free(m_code);
        m_match = nullptr;
        m_code = nullptr;
    }

    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_match = nullptr;
};

}  // namespace

IRegularExpression* createRegularExpression()
{
    return new (std::nothrow) RegularExpression;
}

}  // namespace Zyn
