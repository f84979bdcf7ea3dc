/*
 * Turns variant values into display text and, for some kinds, reads such text back into a number.
 * registerValueFormatters puts one static factory record per name into the shared list, and a
 * record's create() hands out a new formatter holding one reference for its caller. Duration, byte
 * size, transfer rate and date formatters leave the wording to getCurrentLocaleInfo(), asked
 * afresh on each call, so a change of locale shows at the next print; percent and plus-one build
 * their text here. BaseFormatter supplies the reference counting and the refusing defaults the
 * other classes override.
 */
#include "cloud/system/value_formatters.h"

#include "cloud/base/boxed.h"
#include "cloud/base/translated_string.h"
#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"
#include "cloud/system/locale_info.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace Zyn {

namespace {

// A reference-counted formatter answering IFormatter and the root interface.
class BaseFormatter : public IFormatter {
public:
    explicit BaseFormatter(const char* name) : m_name(name) {}
    // Virtual because release() deletes through BaseFormatter, and a derived formatter must be
    // destroyed as its own type.
    virtual ~BaseFormatter() = default;

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidFormatter || iid == kIidUnknown) {
            retain();
            *object = static_cast<IFormatter*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return ++m_count; }
    std::uint32_t release() override
    {
        // The new count is kept in a local: after the delete no member may be read, and just one
        // caller sees the count reach zero.
        const std::uint32_t left = --m_count;
        if (left == 0)
            delete this;
        return left;
    }

    std::uint32_t getFlags() const override { return 0; }
    // The defaults refuse by returning false with the output untouched, so a formatter that can
    // only print, such as the transfer rate one, simply leaves scan alone.
    bool print(String&, const Variant&) override { return false; }
    bool scan(Variant&, const String&) override { return false; }
    const char* getName() const override { return m_name; }

private:
    // Only the pointer is kept, so the string must outlive the formatter; the records below pass
    // string literals.
    const char* m_name;
    std::atomic<std::uint32_t> m_count{1};
};

// A value that is neither integer nor float counts as 0, so a formatter handed a string prints its
// zero text instead of failing.
double numberOf(const Variant& value)
{
    switch (value.kind()) {
    case Variant::kInt:
        return static_cast<double>(value.intValue());
    case Variant::kFloat:
        return value.floatValue();
    default:
        return 0;
    }
}

class DurationFormatter final : public BaseFormatter {
public:
    using BaseFormatter::BaseFormatter;
    bool print(String& text, const Variant& value) override
    {
        return getCurrentLocaleInfo().formatDuration(text, numberOf(value), m_compact) == kResultOk;
    }
    bool scan(Variant& value, const String& text) override
    {
        double seconds = 0;
        // When the locale can't parse the text, value keeps what it held before the call.
        if (getCurrentLocaleInfo().parseDuration(seconds, text, m_lastUnit, kDurationFindUnit) != kResultOk)
            return false;
        value.setFloat(seconds);
        return true;
    }

private:
    std::int32_t m_lastUnit = kDurationSeconds;
    bool m_compact = false;
};

class ByteSizeFormatter final : public BaseFormatter {
public:
    using BaseFormatter::BaseFormatter;
    bool print(String& text, const Variant& value) override
    {
        return getCurrentLocaleInfo().formatByteSize(text, numberOf(value)) == kResultOk;
    }
    bool scan(Variant& value, const String& text) override
    {
        double number = 0;
        if (!text.toFloat(number))
            return false;
        // The first unit found decides, tried in the order KB, MB, GB with steps of 1024; with
        // none of them the number is taken as bytes. With 1.5 read from "1.5 MB" the result is 1.5
        // * 1048576 = 1572864.
        if (text.indexOf(String("KB")) >= 0)
            number *= 1024;
        else if (text.indexOf(String("MB")) >= 0)
            number *= 1048576;
        else if (text.indexOf(String("GB")) >= 0)
            number *= 1073741824;
        value.setFloat(number);
        return true;
    }
};

class TransferRateFormatter final : public BaseFormatter {
public:
    using BaseFormatter::BaseFormatter;
    bool print(String& text, const Variant& value) override
    {
        return getCurrentLocaleInfo().formatTransferRate(text, numberOf(value)) == kResultOk;
    }
};

class PercentFormatter final : public BaseFormatter {
public:
    using BaseFormatter::BaseFormatter;
    std::uint32_t getFlags() const override { return 1; }
    bool print(String& text, const Variant& value) override
    {
        double x = numberOf(value) * 100.0;
        // Half a percent is added away from zero because the cast below cuts the fraction off:
        // 0.256 gives 25.6, then 26.1, then 26, and -0.256 gives -26.
        x += x >= 0 ? 0.5 : -0.5;
        // Converting a double outside the range of int is undefined, so infinities, NaN and
        // magnitudes from 2.0e9 up print as "0%".
        const int percent = std::isfinite(x) && std::fabs(x) < 2.0e9 ? static_cast<int>(x) : 0;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%d%%", percent);
        text.clear();
        text.appendCString(kEncodingAscii, buffer);
        return true;
    }
    bool scan(Variant& value, const String& text) override
    {
        double number = 0;
        if (!text.toFloat(number))
            return false;
        // The inverse of print: a number of 45 is stored as 0.45.
        value.setFloat(number * 0.01);
        return true;
    }
};

// Prints a boxed date-time as date, space, time. A value that holds no such object gives an empty
// text and still counts as printed.
class DateTimeFormatter final : public BaseFormatter {
public:
    using BaseFormatter::BaseFormatter;
    bool print(String& text, const Variant& value) override
    {
        text.clear();
        if (value.kind() != Variant::kObject || value.objectValue() == nullptr)
            return true;
        IBoxedDateTime* boxed = nullptr;
        if (value.objectValue()->queryInterface(kIidBoxedDateTime, reinterpret_cast<void**>(&boxed)) != kResultOk ||
            boxed == nullptr)
            return true;
        DateTime time;
        boxed->get(time);
        // Gives back the reference queryInterface took; time is filled by then and the box is no
        // longer needed.
        boxed->release();
        ILocaleInfo& locale = getCurrentLocaleInfo();
        String dateText;
        String timeText;
        locale.formatDate(dateText, time, 0);
        locale.formatTime(timeText, time);
        text.append(dateText);
        // The space goes in only after a date, so a locale that yields no date text leaves no
        // leading blank.
        if (!dateText.isEmpty())
            text.appendCString(kEncodingAscii, " ");
        text.append(timeText);
        return true;
    }
};

// Shows a zero-based index as a one-based number: 4 prints as "5", and scanning "5" stores 4.
class PlusOneFormatter final : public BaseFormatter {
public:
    using BaseFormatter::BaseFormatter;
    bool print(String& text, const Variant& value) override
    {
        text.clear();
        text.appendNumber(static_cast<std::int64_t>(numberOf(value)) + m_offset);
        return true;
    }
    bool scan(Variant& value, const String& text) override
    {
        Variant read;
        read.fromString(text);
        std::int64_t number = 0;
        // Integers are taken as they are. A float must be finite and below 9.0e18 in magnitude,
        // inside the 64-bit range of about 9.22e18, before its fraction is cut off.
        if (read.kind() == Variant::kInt)
            number = read.intValue();
        else if (read.kind() == Variant::kFloat && std::isfinite(read.floatValue()) &&
                 std::fabs(read.floatValue()) < 9.0e18)
            number = static_cast<std::int64_t>(read.floatValue());
        value.setInt64(number - m_offset);
        return true;
    }

private:
    std::int64_t m_offset = 1;
};

// Ties a name to a formatter class. create() returns null when memory runs out, and otherwise the
// caller owns the one reference.
template <typename Kind>
class Factory final : public FormatterFactory {
public:
    explicit Factory(const char* name) : FormatterFactory(name) {}
    IFormatter* create() const override { return new (std::nothrow) Kind(name()); }
};

// In the load order of the list.
const Factory<DateTimeFormatter> kDateTime("System.DateTime");
const Factory<BaseFormatter> kTimeAhead("System.TimeAhead");
const Factory<ByteSizeFormatter> kByteSize("System.ByteSize");
const Factory<BaseFormatter> kPortableDateTime("System.PortableDateTime");
const Factory<TransferRateFormatter> kBytesPerSecond("System.BytesPerSecond");
const Factory<DurationFormatter> kDuration("System.Duration");
const Factory<BaseFormatter> kTimeAgo("System.TimeAgo");
const Factory<PercentFormatter> kPercent("System.Percent");
const Factory<PlusOneFormatter> kPlusOne("System.PlusOne");

}  // namespace

ILocaleInfo& getCurrentLocaleInfo()
{
    // Made once and never deleted, so the reference handed out stays usable even while static
    // objects are being destroyed.
    static LocaleInfoBase* const english = new LocaleInfoBase;
    if (ILocaleManager* manager = getLocaleManager())
        if (IUnknown* current = manager->getCurrentLocaleInfo()) {
            // The manager keeps the description; the reference taken here is given back at once.
            ILocaleInfo* locale = nullptr;
            if (current->queryInterface(kIidLocaleInfo, reinterpret_cast<void**>(&locale)) == kResultOk &&
                locale != nullptr) {
                locale->release();
                return *locale;
            }
        }
    // Reached when no manager is installed, when it has no current description, or when that
    // object doesn't answer ILocaleInfo.
    return *english;
}

void registerValueFormatters()
{
    static std::once_flag once;
    std::call_once(once, [] {
        FormatterFactory::List& list = FormatterFactory::getList();
        // The list receives addresses of the static records above, not copies, in the order
        // written here.
        for (const FormatterFactory* factory :
             {static_cast<const FormatterFactory*>(&kDateTime), static_cast<const FormatterFactory*>(&kTimeAhead),
              static_cast<const FormatterFactory*>(&kByteSize),
              static_cast<const FormatterFactory*>(&kPortableDateTime),
              static_cast<const FormatterFactory*>(&kBytesPerSecond), static_cast<const FormatterFactory*>(&kDuration),
              static_cast<const FormatterFactory*>(&kTimeAgo), static_cast<const FormatterFactory*>(&kPercent),
              static_cast<const FormatterFactory*>(&kPlusOne)})
            list.add(factory);
    });
}

}  // namespace Zyn
