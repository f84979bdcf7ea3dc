#include "framework/formatters.h"

#include "framework/threads/lists.h"
#include "framework/threads/platform_locks.h"
#include "framework/threads/scoped_lock.h"
#include "text/format.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace Core {

namespace {

constexpr std::int32_t kRegistryGrowth = 5;
constexpr std::int32_t kMaxParsedText = 127;
constexpr char kNoText[] = "~";
// Within a hundredth of the range's ends.
constexpr float kRangeEndTolerance = 0.01f;

// Truncates toward zero, saturating at the int32 range (NaN gives 0).
int truncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int(value);
}

}  // namespace

void writeFormatterText(FormatterValue& record, const char* text)
{
    if (record.text == nullptr || record.capacity <= 0)
        return;
    std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length > std::size_t(record.capacity - 1))
        length = std::size_t(record.capacity - 1);
    if (length > 0)
        std::memcpy(record.text, text, length);
    record.text[length] = 0;
}

bool parseFloatText(const char* text, float& value)
{
    if (text == nullptr)
        return false;
    CString128 copy;
    copy.append(text, kMaxParsedText);
    for (char* p = copy.data(); *p != 0; ++p) {
        if (*p == ',')
            *p = '.';
    }
    float number = 0.0f;
    // "%f" also reads "inf" and "nan", which no parameter can take.
    if (scanNarrow(copy.c_str(), "%f", &number) != 1 || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

void Formatter::print(FormatterValue& record) const
{
    writeFormatterText(record, "");
}

bool Formatter::scan(FormatterValue&) const
{
    return false;
}

void IntFormatter::print(FormatterValue& record) const
{
    CString128 text;
    if (m_unit != nullptr)
        text.appendFormat("%d %s", truncateToInt(record.value), m_unit);
    else
        text.appendFormat("%d", truncateToInt(record.value));
    writeFormatterText(record, text.c_str());
}

bool IntFormatter::scan(FormatterValue& record) const
{
    std::int64_t number = 0;
    if (record.text == nullptr || scanNarrow(record.text, "%I64d", &number) != 1)
        return false;
    record.value = float(number);
    return true;
}

void FloatFormatter::print(FormatterValue& record) const
{
    CString128 text;
    if (m_unit != nullptr)
        text.appendFormat("%.2f %s", double(record.value), m_unit);
    else
        text.appendFormat("%.2f", double(record.value));
    writeFormatterText(record, text.c_str());
}

bool FloatFormatter::scan(FormatterValue& record) const
{
    return parseFloatText(record.text, record.value);
}

PercentFormatter::PercentFormatter(const char* name, std::int32_t decimals) : Formatter(name)
{
    m_format.assign("%.0f %%");
    if (decimals > 0 && decimals <= 9)
        m_format.data()[2] = char('0' + decimals);
}

void PercentFormatter::print(FormatterValue& record) const
{
    // Tenths of a percent, halves away from zero.
    const double percent = std::round(double(record.value) * 1000.0) * 0.1;
    CString128 text;
    text.appendFormat(m_format.c_str(), percent);
    writeFormatterText(record, text.c_str());
}

bool PercentFormatter::scan(FormatterValue& record) const
{
    float number = 0.0f;
    if (!parseFloatText(record.text, number))
        return false;
    record.value = number * 0.01f;
    return true;
}

void StringListFormatter::print(FormatterValue& record) const
{
    const int index = truncateToInt(record.value + 0.5f);
    const char* text = index >= 0 && index < m_count && m_texts != nullptr ? m_texts[index] : nullptr;
    writeFormatterText(record, text != nullptr ? text : "");
}

bool StringListFormatter::scan(FormatterValue& record) const
{
    if (record.text == nullptr)
        return false;
    for (std::int32_t i = 0; i < m_count && m_texts != nullptr; ++i) {
        if (m_texts[i] != nullptr && strcasecmp(m_texts[i], record.text) == 0) {
            record.value = float(i);
            return true;
        }
    }
    std::int64_t index = 0;
    if (scanNarrow(record.text, "%I64d", &index) != 1 || index < 0 || index >= m_count)
        return false;
    record.value = float(index);
    return true;
}

RangeFormatter::RangeFormatter(const char* name, const Formatter& base, const char* minText, const char* maxText)
    : Formatter(nullptr), m_fullName(name), m_base(base), m_minText(minText), m_maxText(maxText)
{
    m_name = m_fullName.c_str();
}

void RangeFormatter::print(FormatterValue& record) const
{
    if (record.range != nullptr) {
        if (!m_minText.isEmpty() && record.value <= record.range[0] + kRangeEndTolerance) {
            writeFormatterText(record, m_minText.c_str());
            return;
        }
        if (!m_maxText.isEmpty() && record.value >= record.range[1] - kRangeEndTolerance) {
            writeFormatterText(record, m_maxText.c_str());
            return;
        }
    }
    m_base.print(record);
}

bool RangeFormatter::scan(FormatterValue& record) const
{
    return m_base.scan(record);
}

namespace {

// The registry: registered formatters in order, and the range formatters
// it made itself, which it deletes at exit. Range formatters may be made
// on look-up, so a lock guards both lists.
class FormatterRegistryList {
public:
    ~FormatterRegistryList()
    {
        for (RangeFormatter* created : m_created)
            delete created;
    }

    void add(Formatter* formatter)
    {
        m_lock.lock();
        Threads::ScopedLock hold(&m_lock);
        if (formatter != nullptr)
            m_formatters.append(formatter);
    }

    Formatter* get(const char* name)
    {
        m_lock.lock();
        Threads::ScopedLock hold(&m_lock);
        if (name == nullptr || name[0] == 0)
            return nullptr;
        if (Formatter* found = find(name))
            return found;
        const char* slash = std::strchr(name, '/');
        if (slash == nullptr)
            return nullptr;
        // Range formatters keep their name cut to 31 bytes.
        const CString32 storedName(name);
        if (Formatter* made = find(storedName.c_str()))
            return made;
        CString32 baseName;
        baseName.append(name, int(slash - name));
        Formatter* base = find(baseName.c_str());
        if (base == nullptr)
            return nullptr;
        CString32 texts[2];
        int used = 0;
        for (const char* p = slash + 1; *p != 0 && used < 2;) {
            const char* end = std::strchr(p, '/');
            const int length = end != nullptr ? int(end - p) : int(std::strlen(p));
            if (length > 0) {
                CString32 token;
                token.append(p, length);
                if (!(token == kNoText))
                    texts[used].assign(token.c_str());
                ++used;
            }
            p += length;
            if (*p == '/')
                ++p;
        }
        auto* range = new RangeFormatter(storedName.c_str(), *base, texts[0].c_str(), texts[1].c_str());
        if (!m_formatters.append(range)) {
            delete range;
            return nullptr;
        }
        m_created.append(range);
        return range;
    }

    void arrange(const char* const* names)
    {
        m_lock.lock();
        Threads::ScopedLock hold(&m_lock);
        for (std::int32_t i = 0; names != nullptr && names[i] != nullptr; ++i) {
            const std::int32_t from = indexOf(names[i]);
            Formatter* here = m_formatters.at(i);
            if (from >= 0 && here != nullptr && from != i) {
                Formatter* moved = m_formatters.at(from);
                m_formatters.set(i, moved);
                m_formatters.set(from, here);
            }
        }
    }

private:
    std::int32_t indexOf(const char* name) const
    {
        for (std::int32_t i = 0; i < m_formatters.count(); ++i) {
            const char* own = m_formatters.at(i)->getName();
            if (own != nullptr && std::strcmp(own, name) == 0)
                return i;
        }
        return -1;
    }

    Formatter* find(const char* name) const { return m_formatters.at(indexOf(name)); }

    Platform::PosixLock m_lock;
    Vector<Formatter*> m_formatters{kRegistryGrowth};
    Vector<RangeFormatter*> m_created{kRegistryGrowth};
};

FormatterRegistryList& registry()
{
    static FormatterRegistryList list;
    return list;
}

// The framework's own formatters, registered during static initialisation.
IntFormatter gIntFormatter("int");
FloatFormatter gFloatFormatter("float");
PercentFormatter gPercentFormatter("percent");
PercentFormatter gPercentFormatter1("percent.1", 1);
PercentFormatter gPercentFormatter2("percent.2", 2);

[[maybe_unused]] const bool gBuiltInsRegistered = [] {
    registerFormatter(&gIntFormatter);
    registerFormatter(&gFloatFormatter);
    registerFormatter(&gPercentFormatter);
    registerFormatter(&gPercentFormatter1);
    registerFormatter(&gPercentFormatter2);
    return true;
}();

}  // namespace

void registerFormatter(Formatter* formatter)
{
    registry().add(formatter);
}

Formatter* getFormatter(const char* name)
{
    return registry().get(name);
}

void arrangeFormatters(const char* const* names)
{
    registry().arrange(names);
}

}  // namespace Core
