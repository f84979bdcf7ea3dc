/*
 * Turns dates, times, durations, sizes and rates into text, parses durations, and loads and saves
 * the description of a locale. LocaleInfoBase works with fixed patterns and translated unit texts.
 * LocaleInfo replaces the date and time formatting and the names with patterns and dictionaries
 * read from storage, and inherits the rest. The formatting methods clear the text they are given
 * before they write. LocaleInfoList owns a set of descriptions and finds one by its language.
 */
#include "cloud/system/locale_info.h"

#include "cloud/base/attributes.h"
#include "cloud/base/boxed.h"
#include "cloud/base/system_information.h"
#include "cloud/base/translated_texts.h"
#include "cloud/base/variant.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace Zyn {

namespace {

using namespace Texts;

// Unit labels of durations, days to seconds.
TranslatedString* const kDurationUnits[] = {&localesDays, &localesHours, &localesMinutes, &localesSeconds};
// Indexed by how often formatByteSize divided by 1024; the last index, 4, is where its loop stops.
TranslatedString* const kByteUnits[] = {&localesBytes, &localesKilobytes, &localesMegabytes, &localesGigabytes,
                                        &localesTerabytes};

// How to read a duration that starts with a certain unit: the pattern, its number of fields and
// the seconds in one such unit.
struct DurationUnit {
    const char* scanFormat;
    std::int32_t values;
    std::int64_t seconds;
};
// The row index is the unit, in the order of kDurationUnits, so the two tables must change
// together. Each row has one field fewer than the row before, and field i of row n belongs to unit
// n + i. Only the last field, the seconds, is scanned as a float.
constexpr DurationUnit kDurationTable[] = {
    {"%(1):%(2):%(3):%float(4)", 4, 86400},
    {"%(1):%(2):%float(3)", 3, 3600},
    {"%(1):%float(2)", 2, 60},
    {"%float(1)", 1, 1},
};

// These are the keys of the dictionaries in a locale description, not texts to show. Sunday comes
// first because tm_wday counts from 0 for Sunday.
constexpr const char* kWeekdayKeys[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthKeys[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::int32_t clampIndex(std::int32_t value, std::int32_t last)
{
    return value < 0 ? 0 : (value > last ? last : value);
}

// Places a date on a scale with 31 days to a month and 372 (12 * 31) to a year, so that a later
// date has a larger number. 403 is 372 + 31, which makes 1 January of year 1 number 1.
std::int64_t dayNumber(const DateTime& date)
{
    return static_cast<std::int64_t>(date.year) * 372 + date.month * 31 + date.day - 403;
}

void appendAscii(String& text, const char* bytes)
{
    text.appendCString(kEncodingAscii, bytes);
}

// The text with %(1) expanded to a number.
void setWithCount(String& text, const TranslatedString& record, std::int64_t count)
{
    Variant argument;
    argument.setInt64(count);
    text.appendFormat(record.get(), argument);
}

// Rounds up for values from 0 and a positive divisor: 7 by 7 gives 1, 8 by 7 gives (8 + 6) / 7 =
// 2.
std::int64_t ceilDivide(std::int64_t value, std::int64_t divisor)
{
    return (value + divisor - 1) / divisor;
}

// Integer arguments followed by text arguments, the texts borrowed.
void expand(String& text, const String& format, const std::int32_t* numbers, std::int32_t numberCount,
            const String* texts = nullptr, std::int32_t textCount = 0)
{
    // Five is the largest use, three numbers and two names in the friendly date. A call with more
    // arguments needs a larger array.
    Variant args[5];
    for (std::int32_t i = 0; i < numberCount; ++i)
        args[i].setInt(numbers[i]);
    for (std::int32_t i = 0; i < textCount; ++i)
        args[numberCount + i].setString(texts[i]);
    text.appendFormat(format, args, numberCount + textCount);
}

Object* loadNested(Attributes& attributes, const char* name, Object& target)
{
    return attributes.restoreObject(name, target) ? &target : nullptr;
}

// A missing object and an empty text both come back empty, which LocaleInfo::load treats as a
// failure.
String nestedString(Attributes& attributes, const char* name)
{
    Boxed::String value;
    if (loadNested(attributes, name, value) == nullptr)
        return String();
    return value.value();
}

bool storeString(Attributes& attributes, const char* name, const String& value)
{
    Boxed::String boxed(value);
    return attributes.storeObject(name, &boxed, false);
}

}  // namespace

// LocaleInfoBase

Object* newLocaleInfoBase()
{
    return new LocaleInfoBase;
}

MetaClass& LocaleInfoBase::metaClassRecord()
{
    static MetaClass record(&StorableObject::metaClass(), &newLocaleInfoBase, "LocaleInfoBase", nullptr);
    return record;
}

const MetaClass& LocaleInfoBase::metaClass()
{
    return metaClassRecord();
}

const MetaClass& LocaleInfoBase::getMetaClass() const
{
    return metaClass();
}

Object* LocaleInfoBase::clone() const
{
    return new LocaleInfoBase;
}

Result LocaleInfoBase::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidLocaleInfo) {
        retain();
        *object = static_cast<ILocaleInfo*>(this);
        return kResultOk;
    }
    return StorableObject::queryInterface(iid, object);
}

String LocaleInfoBase::getTitle() const
{
    return String("English");
}

// Lets mktime work out the weekday: 1 January 2024 goes in as year 124, month 0, day 1 and comes
// back as 1, Monday. tm_wday is preset to -1, and mktime leaves it so when it fails, which is how
// failure is told from Sunday.
std::int32_t LocaleInfoBase::getDayOfWeek(const DateTime& date) const
{
    std::tm fields{};
    fields.tm_year = date.year - 1900;
    fields.tm_mon = date.month - 1;
    fields.tm_mday = date.day;
    fields.tm_isdst = 0;
    fields.tm_wday = -1;
    std::mktime(&fields);
    return fields.tm_wday >= 0 && fields.tm_wday <= 6 ? fields.tm_wday : -1;
}

String LocaleInfoBase::getWeekdayName(std::int32_t) const
{
    return String();
}

String LocaleInfoBase::getMonthName(std::int32_t) const
{
    return String();
}

// Day, month and year without leading zeros, such as 5.3.2024. The flags are ignored, so a
// friendly date looks the same here.
Result LocaleInfoBase::formatDate(String& text, const DateTime& date, std::uint32_t) const
{
    text.clear();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d.%d.%d", date.day, date.month, date.year);
    appendAscii(text, buffer);
    return kResultOk;
}

Result LocaleInfoBase::formatTime(String& text, const DateTime& time) const
{
    text.clear();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", time.hour, time.minute, time.second);
    appendAscii(text, buffer);
    return kResultOk;
}

// Takes the largest unit that fits the difference c of the two day numbers and rounds the count
// up: c = 7 gives last week, c = 8 gives 2 weeks ago. A date after today is an invalid argument
// and leaves the text empty.
Result LocaleInfoBase::formatDaysAgo(String& text, const DateTime& date) const
{
    text.clear();
    DateTime today;
    getSystemInformation()->getLocalTime(today);
    const std::int64_t now = dayNumber(today);
    const std::int64_t then = dayNumber(date);
    if (then > now)
        return kResultInvalidArgument;
    const std::int64_t c = now - then;
    if (c >= 365) {
        const std::int64_t k = ceilDivide(c, 365);
        // One arm of the conditional is void, so the other must be cast to void as well.
        k == 1 ? (void)text.append(localesLastYear.get()) : setWithCount(text, localesYearsAgo, k);
    } else if (c >= 31) {
        const std::int64_t k = ceilDivide(c, 31);
        k == 1 ? (void)text.append(localesLastMonth.get()) : setWithCount(text, localesMonthsAgo, k);
    } else if (c >= 7) {
        const std::int64_t k = ceilDivide(c, 7);
        k == 1 ? (void)text.append(localesLastWeek.get()) : setWithCount(text, localesWeeksAgo, k);
    } else if (c >= 1) {
        c == 1 ? (void)text.append(localesYesterday.get()) : setWithCount(text, localesDaysAgo, c);
    } else {
        text.append(localesToday.get());
    }
    return kResultOk;
}

// Compares in UTC and rounds down: 7199 seconds ahead is one hour, 7200 is 2 hours, and from 86400
// up to 172799 it is one day. A time already past makes s negative and gets the text for less than
// one hour.
Result LocaleInfoBase::formatTimeAhead(String& text, const DateTime& local) const
{
    text.clear();
    ISystemInformation* system = getSystemInformation();
    DateTime utc;
    system->convertLocalToUTC(utc, local);
    const std::int64_t s = DateTime::toUnixTime(utc) - system->getUnixTime();
    if (s < 86400) {
        if (s >= 3600) {
            const std::int64_t h = s / 3600;
            h == 1 ? (void)text.append(localesInOneHour.get()) : setWithCount(text, localesInHours, h);
        } else {
            text.append(localesInLessThanOneHour.get());
        }
    } else if (s < 172800) {
        text.append(localesInOneDay.get());
    } else {
        setWithCount(text, localesInDays, s / 86400);
    }
    return kResultOk;
}

Result LocaleInfoBase::formatDuration(String& text, double seconds, bool compact) const
{
    text.clear();
    const double scaled = seconds * 1000.0;
    // Rounding to whole milliseconds before splitting keeps a field from showing 60: 59.9996
    // seconds become 60000 ms, hence "1:00" minutes. The limit keeps llround within 64 bits;
    // larger, infinite or NaN input counts as 0.
    std::int64_t ms = std::isfinite(scaled) && std::fabs(scaled) < 9.0e18 ? std::llround(scaled) : 0;
    const bool negative = ms < 0;
    if (negative)
        ms = -ms;
    const std::int64_t milliseconds = ms % 1000;
    const std::int64_t totalSeconds = ms / 1000;
    const std::int64_t totalMinutes = ms / 60000;
    const std::int64_t secs = totalSeconds - totalMinutes * 60;
    const std::int64_t hoursTotal = totalMinutes / 60;
    const std::int64_t minutes = totalMinutes % 60;
    const std::int64_t days = totalMinutes / 1440;
    const std::int64_t hours = hoursTotal - days * 24;

    char buffer[128];
    std::int32_t unit;
    // The %lld conversions need long long, while std::int64_t is a plain long on some platforms.
    const auto d = [](std::int64_t value) { return static_cast<long long>(value); };
    if (days > 0) {
        if (compact)
            std::snprintf(buffer, sizeof buffer, "%lld:%.2lld", d(days), d(hours));
        else
            std::snprintf(buffer, sizeof buffer, "%lld:%.2lld:%.2lld:%.2lld", d(days), d(hours), d(minutes), d(secs));
        unit = kDurationDays;
    } else if (hours > 0) {
        if (compact)
            std::snprintf(buffer, sizeof buffer, "%lld:%.2lld", d(hours), d(minutes));
        else
            std::snprintf(buffer, sizeof buffer, "%lld:%.2lld:%.2lld", d(hours), d(minutes), d(secs));
        unit = kDurationHours;
    } else if (minutes > 0) {
        // Minutes keep their seconds in the compact form too.
        std::snprintf(buffer, sizeof buffer, "%lld:%.2lld", d(minutes), d(secs));
        unit = kDurationMinutes;
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld", d(secs));
        unit = kDurationSeconds;
    }
    // The sign is written separately because the leading field can be 0: -0.5 seconds becomes
    // "-0.500". It follows the rounded value, so -0.0001 has no sign.
    if (negative)
        appendAscii(text, "-");
    appendAscii(text, buffer);
    // Compact output shows milliseconds only below ten seconds: 9.25 gives "9.250", 12.25 gives
    // "12".
    if (milliseconds != 0 && (!compact || std::fabs(seconds) < 10.0)) {
        std::snprintf(buffer, sizeof buffer, ".%03lld", d(milliseconds));
        appendAscii(text, buffer);
    }
    appendAscii(text, " ");
    text.append(kDurationUnits[unit]->get());
    return kResultOk;
}

Result LocaleInfoBase::formatNumber(String& text, double value) const
{
    text.clear();
    text.appendFloat(value, 2);
    return kResultOk;
}

Result LocaleInfoBase::formatByteSize(String& text, double bytes) const
{
    text.clear();
    std::int32_t i = 0;
    // Exactly 1024 still counts as bytes, while 1536 becomes 1.50 of the next unit. Beyond
    // terabytes the number simply grows.
    while (bytes > 1024 && i < 4) {
        bytes /= 1024;
        ++i;
    }
    // Large enough for the biggest double in %.2f, which has over 300 digits before the point.
    char buffer[400];
    // Plain bytes are printed as an integer with the fraction cut off. The range test guards the
    // cast, which is undefined for values that an int cannot hold; those print as 0.
    if (i > 0)
        std::snprintf(buffer, sizeof buffer, "%.2f", bytes);
    else
        std::snprintf(buffer, sizeof buffer, "%d",
                      std::isfinite(bytes) && std::fabs(bytes) < 2.0e9 ? static_cast<int>(bytes) : 0);
    appendAscii(text, buffer);
    appendAscii(text, " ");
    text.append(kByteUnits[i]->get());
    return kResultOk;
}

// Reads what formatDuration writes. Without kDurationFindUnit, lastUnit is the unit of the first
// field. With it, a unit label in the text decides, or else the number of fields.
Result LocaleInfoBase::parseDuration(double& seconds, const String& text, std::int32_t lastUnit,
                                     std::uint32_t flags) const
{
    std::int32_t first = lastUnit;
    if ((flags & kDurationFindUnit) != 0) {
        // Days are tried first, so with two labels in the text the larger unit wins. The part
        // before the label is parsed with that unit as its first: "1:30" before the hours label is
        // 3600 + 30 * 60 = 5400 seconds. Both flags are cleared, so the recursion goes one level
        // deep.
        for (std::int32_t unit = kDurationDays; unit <= kDurationSeconds; ++unit) {
            const std::int32_t at = text.indexOf(kDurationUnits[unit]->get(), kSearchIgnoreCase);
            if (at >= 0)
                return parseDuration(seconds, text.subString(0, at), unit,
                                     flags & ~(kDurationFindUnit | kDurationNeedUnit));
        }
        if ((flags & kDurationNeedUnit) != 0)
            return kResultFailed;
        // Without a label lastUnit is the unit of the last field, and counting fields finds the
        // first. "1:02:03" ending in seconds (3) has three fields, so first is 3 - 3 + 1 = 1,
        // hours, and the result 3723. Too many fields for lastUnit are clamped to days.
        Variant probe[4];
        const std::int32_t read = text.scanFormat(String("%(1):%(2):%(3):%(4)"), probe, 4);
        if (read >= 2 && read <= 4)
            first = clampIndex(lastUnit - read + 1, kDurationSeconds);
    }
    // Guards the table index below. Up to here the caller's seconds are unchanged.
    if (first < 0 || first > kDurationSeconds)
        return kResultInvalidArgument;

    seconds = 0;
    const DurationUnit& entry = kDurationTable[first];
    Variant values[4];
    const std::int32_t read = text.scanFormat(String(entry.scanFormat), values, entry.values);
    // Fewer fields than the pattern has are accepted, the missing ones counting as 0. Text with no
    // readable field gives 0 seconds and still succeeds.
    for (std::int32_t i = 0; i < read && i < entry.values; ++i) {
        const std::int32_t unit = first + i;
        const Variant& value = values[i];
        if (unit == kDurationSeconds) {
            double number = value.kind() == Variant::kFloat ? value.floatValue() : static_cast<double>(value.toInt());
            // Rounds to milliseconds, the precision of formatDuration: 1.23456 becomes 1.235. The
            // limit keeps the product with 1000 inside the range of llround.
            if (std::isfinite(number) && std::fabs(number) < 9.0e15)
                number = static_cast<double>(std::llround(number * 1000.0)) / 1000.0;
            seconds += number;
        } else {
            // Units above seconds count whole: a float of 1.5 adds 1.
            const double whole =
                value.kind() == Variant::kFloat ? std::trunc(value.floatValue()) : static_cast<double>(value.toInt());
            seconds += whole * static_cast<double>(kDurationTable[unit].seconds);
        }
    }
    return kResultOk;
}

Result LocaleInfoBase::formatTransferRate(String& text, double bytesPerSecond) const
{
    const double megabytes = bytesPerSecond / 1048576;
    const bool large = megabytes >= 1;
    formatNumber(text, large ? megabytes : bytesPerSecond / 1024);
    appendAscii(text, " ");
    text.append(large ? localesMegabytesPerSecond.get() : localesKilobytesPerSecond.get());
    return kResultOk;
}

// LocaleInfo

Object* newLocaleInfo()
{
    return new LocaleInfo;
}

LocaleInfo::LocaleInfo() : m_weekdays(new StringDictionary), m_months(new StringDictionary) {}

// The dictionaries are copied rather than shared, so changing the names of a clone leaves the
// original alone.
LocaleInfo::LocaleInfo(const LocaleInfo& other)
    : LocaleInfoBase(), m_language(other.m_language), m_dateFormat(other.m_dateFormat),
      m_timeFormat(other.m_timeFormat), m_friendlyDateFormat(other.m_friendlyDateFormat), m_title(other.m_title),
      m_weekdays(new StringDictionary(*other.m_weekdays)), m_months(new StringDictionary(*other.m_months))
{}

LocaleInfo::~LocaleInfo()
{
    m_weekdays->release();
    m_months->release();
}

MetaClass& LocaleInfo::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newLocaleInfo, "LocaleInfo", "LocaleInfo");
    return record;
}

const MetaClass& LocaleInfo::metaClass()
{
    return metaClassRecord();
}

const MetaClass& LocaleInfo::getMetaClass() const
{
    return metaClass();
}

Object* LocaleInfo::clone() const
{
    return new LocaleInfo(*this);
}

// The index counts from 0 for Sunday and is clamped, so a value below 0 reads "Sun" and one above
// 6 "Sat".
String LocaleInfo::getWeekdayName(std::int32_t index) const
{
    return m_weekdays->lookup(String(kWeekdayKeys[clampIndex(index, 6)]));
}

// Months count from 1, hence the shift: 1 is "Jan", and 13 is clamped to "Dec".
String LocaleInfo::getMonthName(std::int32_t month) const
{
    return m_months->lookup(String(kMonthKeys[clampIndex(month - 1, 11)]));
}

// The order of the arguments is a contract with the patterns in locale files: %(1) year, %(2)
// month, %(3) day, and in the friendly one also %(4) month name and %(5) weekday name.
Result LocaleInfo::formatDate(String& text, const DateTime& date, std::uint32_t flags) const
{
    text.clear();
    const std::int32_t numbers[] = {date.year, date.month, date.day};
    if ((flags & kLocaleDateFriendly) != 0) {
        // A named array, because the arguments in expand borrow these texts until the formatting
        // is done.
        const String names[] = {getMonthName(date.month), getWeekdayName(getDayOfWeek(date))};
        expand(text, m_friendlyDateFormat, numbers, 3, names, 2);
    } else {
        expand(text, m_dateFormat, numbers, 3);
    }
    return kResultOk;
}

Result LocaleInfo::formatTime(String& text, const DateTime& time) const
{
    text.clear();
    const std::int32_t numbers[] = {time.hour, time.minute, time.second};
    expand(text, m_timeFormat, numbers, 3);
    return kResultOk;
}

// Needs a language, three patterns and both name dictionaries; the title may be empty. Members are
// set as they are read, so a false result can leave the earlier ones already replaced.
bool LocaleInfo::load(Storage& storage)
{
    Attributes& attributes = storage.attributes();
    const CString language = attributes.getCString("language");
    if (language.isEmpty())
        return false;
    m_language = language;
    m_title = attributes.getString("title");
    String format = nestedString(attributes, "dateFormat");
    if (format.isEmpty())
        return false;
    m_dateFormat = format;
    format = nestedString(attributes, "friendlyDateFormat");
    if (format.isEmpty())
        return false;
    m_friendlyDateFormat = format;
    format = nestedString(attributes, "timeFormat");
    if (format.isEmpty())
        return false;
    m_timeFormat = format;
    // Restored into a temporary, so a failed read leaves m_weekdays as it was. The same object
    // then serves the months and is emptied in between, or weekday keys would end up among them.
    StringDictionary names;
    if (!attributes.restoreObject("weekdays", names))
        return false;
    m_weekdays->removeAll();
    m_weekdays->copyFrom(names);
    names.removeAll();
    if (!attributes.restoreObject("months", names))
        return false;
    m_months->removeAll();
    m_months->copyFrom(names);
    return true;
}

// Uses the attribute names that load reads and stops at the first one that fails.
bool LocaleInfo::save(Storage& storage) const
{
    Attributes& attributes = storage.attributes();
    return attributes.setCString("language", m_language.chars()) && attributes.setString("title", m_title) &&
           storeString(attributes, "dateFormat", m_dateFormat) &&
           storeString(attributes, "friendlyDateFormat", m_friendlyDateFormat) &&
           storeString(attributes, "timeFormat", m_timeFormat) &&
           attributes.storeObject("weekdays", m_weekdays, false) && attributes.storeObject("months", m_months, false);
}

// LocaleInfoList

Object* newLocaleInfoList()
{
    return new LocaleInfoList;
}

LocaleInfoList::LocaleInfoList()
{
    m_list.setOwnsObjects(true);
}

// Delegates to the default constructor, so the list owns its objects before the first clone is
// added. An entry whose clone is null is left out.
LocaleInfoList::LocaleInfoList(const LocaleInfoList& other) : LocaleInfoList()
{
    for (std::int32_t i = 0; i < other.m_list.count(); ++i)
        if (Object* copy = other.m_list.at(i)->clone())
            m_list.add(copy);
}

MetaClass& LocaleInfoList::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newLocaleInfoList, "LocaleInfoList", "Locales");
    return record;
}

const MetaClass& LocaleInfoList::metaClass()
{
    return metaClassRecord();
}

const MetaClass& LocaleInfoList::getMetaClass() const
{
    return metaClass();
}

Object* LocaleInfoList::clone() const
{
    return new LocaleInfoList(*this);
}

// Adds to what the list already holds. Objects of another class are released, because nextObject
// handed over their reference. Having no entries is a success too.
bool LocaleInfoList::load(Storage& storage)
{
    m_list.setOwnsObjects(true);
    Attributes& attributes = storage.attributes();
    while (Object* object = attributes.nextObject("")) {
        if (object->isClass(LocaleInfo::metaClass()))
            m_list.add(object);
        else
            object->release();
    }
    return true;
}

bool LocaleInfoList::save(Storage& storage) const
{
    return storage.attributes().queueObjects("", const_cast<ObjectList&>(m_list), kAttributeShare);
}

// The comparison is exact, including case, and null counts as an empty language. The result is
// borrowed from the list. The cast relies on the class check in load.
LocaleInfo* LocaleInfoList::find(const char* language) const
{
    for (std::int32_t i = 0; i < m_list.count(); ++i) {
        auto* info = static_cast<LocaleInfo*>(m_list.at(i));
        if (std::strcmp(info->getLanguage().chars(), language != nullptr ? language : "") == 0)
            return info;
    }
    return nullptr;
}

}  // namespace Zyn
