#pragma once
// Locale descriptions: how one language writes dates, times, durations,
// sizes and rates. Zyn::LocaleInfoBase is the built-in English one,
// Zyn::LocaleInfo a stored one ("localeinfo.xml" of a language pack), and
// Zyn::LocaleInfoList the framework's stored list of them. Display words
// (relative times, units) are translated in the context "Locales".
// Descriptions are filled before they are shared; reading is any thread.

#include "cloud/base/cstring.h"
#include "cloud/base/date_time.h"
#include "cloud/base/object_list.h"
#include "cloud/base/string_dictionary.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/storable_object.h"

#include <cstdint>

namespace Zyn {

inline constexpr Iid kIidLocaleInfo = iidFromText("{6AED125B-CCA0-41A4-8F55-202E13283F49}");

// formatDate: the friendly date format with month and weekday names.
inline constexpr std::uint32_t kLocaleDateFriendly = 1;
// parseDuration: look for a unit label in the text first.
inline constexpr std::uint32_t kDurationFindUnit = 1;
// parseDuration with kDurationFindUnit: fail when no label is found.
inline constexpr std::uint32_t kDurationNeedUnit = 2;

// Units of parseDuration.
inline constexpr std::int32_t kDurationDays = 0;
inline constexpr std::int32_t kDurationHours = 1;
inline constexpr std::int32_t kDurationMinutes = 2;
inline constexpr std::int32_t kDurationSeconds = 3;

class ILocaleInfo : public IUnknown {
public:
    virtual String getTitle() const = 0;
    // 0 Sunday .. 6 Saturday; -1 when the C library cannot tell.
    virtual std::int32_t getDayOfWeek(const DateTime& date) const = 0;
    // The index clamped to 0..6 (0 Sunday).
    virtual String getWeekdayName(std::int32_t index) const = 0;
    // The month (1..12) clamped.
    virtual String getMonthName(std::int32_t month) const = 0;
    // Every format operation empties the text first.
    virtual Result formatDate(String& text, const DateTime& date, std::uint32_t flags) const = 0;
    virtual Result formatTime(String& text, const DateTime& time) const = 0;
    // Counted with every month as 31 days; a date after today: empty text,
    // kResultInvalidArgument.
    virtual Result formatDaysAgo(String& text, const DateTime& date) const = 0;
    // A local date-time against the current time.
    virtual Result formatTimeAhead(String& text, const DateTime& local) const = 0;
    virtual Result formatDuration(String& text, double seconds, bool compact) const = 0;
    virtual Result formatNumber(String& text, double value) const = 0;
    virtual Result formatByteSize(String& text, double bytes) const = 0;
    // Units 0 days .. 3 seconds; the last unit is that of the text's last
    // number when no label names it.
    virtual Result parseDuration(double& seconds, const String& text, std::int32_t lastUnit,
                                 std::uint32_t flags) const = 0;
    virtual Result formatTransferRate(String& text, double bytesPerSecond) const = 0;

protected:
    ~ILocaleInfo() = default;
};

class LocaleInfoBase : public StorableObject, public ILocaleInfo {
public:
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    // "English".
    String getTitle() const override;
    std::int32_t getDayOfWeek(const DateTime& date) const override;
    // Empty here.
    String getWeekdayName(std::int32_t index) const override;
    String getMonthName(std::int32_t month) const override;
    // "day.month.year".
    Result formatDate(String& text, const DateTime& date, std::uint32_t flags) const override;
    // "hh:mm:ss".
    Result formatTime(String& text, const DateTime& time) const override;
    Result formatDaysAgo(String& text, const DateTime& date) const override;
    Result formatTimeAhead(String& text, const DateTime& local) const override;
    Result formatDuration(String& text, double seconds, bool compact) const override;
    Result formatNumber(String& text, double value) const override;
    Result formatByteSize(String& text, double bytes) const override;
    Result parseDuration(double& seconds, const String& text, std::int32_t lastUnit,
                         std::uint32_t flags) const override;
    Result formatTransferRate(String& text, double bytesPerSecond) const override;
};

Object* newLocaleInfoBase();

class LocaleInfo final : public LocaleInfoBase {
public:
    LocaleInfo();
    LocaleInfo(const LocaleInfo& other);
    ~LocaleInfo() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // False at the first missing piece (empty language or format, no
    // weekday or month names); the fields after it keep their values.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    String getTitle() const override { return m_title; }
    String getWeekdayName(std::int32_t index) const override;
    String getMonthName(std::int32_t month) const override;
    Result formatDate(String& text, const DateTime& date, std::uint32_t flags) const override;
    Result formatTime(String& text, const DateTime& time) const override;

    const CString& getLanguage() const { return m_language; }
    void setLanguage(const CString& language) { m_language = language; }
    void setTitle(const String& title) { m_title = title; }
    // Placeholders %(1) year, %(2) month, %(3) day; the friendly one also
    // %(4) month name, %(5) weekday name.
    void setDateFormat(const String& format) { m_dateFormat = format; }
    void setFriendlyDateFormat(const String& format) { m_friendlyDateFormat = format; }
    // %(1) hour, %(2) minute, %(3) second.
    void setTimeFormat(const String& format) { m_timeFormat = format; }
    // Keys "Sun" .. "Sat" and "Jan" .. "Dec".
    StringDictionary& weekdays() { return *m_weekdays; }
    StringDictionary& months() { return *m_months; }

private:
    CString m_language;
    String m_dateFormat;
    String m_timeFormat;
    String m_friendlyDateFormat;
    String m_title;
    StringDictionary* m_weekdays;
    StringDictionary* m_months;
};

Object* newLocaleInfo();

// Owns its descriptions.
class LocaleInfoList final : public StorableObject {
public:
    LocaleInfoList();
    LocaleInfoList(const LocaleInfoList& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // Appends every "LocaleInfo" of the unnamed queue to what is there.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    ObjectList& list() { return m_list; }
    const ObjectList& list() const { return m_list; }
    // The first description of that language (not retained), or null.
    LocaleInfo* find(const char* language) const;

private:
    ObjectList m_list;
};

Object* newLocaleInfoList();

}  // namespace Zyn
