#pragma once
// Zyn::AlertEvent: one reported event (severity, message, result code, time,
// module, file, line), and Zyn::IEventSink, the interface of whoever
// receives such events.

#include "cloud/base/date_time.h"
#include "cloud/base/unknown.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

inline constexpr Iid kIidEventSink = iidFromText("{F8F3A8BD-85A2-460D-84F8-29B377235479}");

enum class AlertSeverity : std::int32_t { info = 0, warning = 1, error = 2, exception = 3 };

struct AlertEvent {
    AlertEvent() = default;
    AlertEvent(const String& text, AlertSeverity kind) : severity(kind), message(text) {}

    AlertSeverity severity = AlertSeverity::info;
    String message;
    // Passed along unchanged: the result code of the failure, 0 when none.
    std::int32_t resultCode = 0;
    // 1900-01-01 00:00:00 (whatever the milliseconds) means not set.
    DateTime time;
    String module;
    String file;
    std::int32_t line = 0;

    bool hasTime() const;
    // One line: with flag 1 the time (when set) and a blank; with flag 2 the
    // severity label, " (module)" when there is one, and ": "; the message.
    String toString(std::int32_t flags) const;
};

class IEventSink : public IUnknown {
public:
    virtual Result reportEvent(const AlertEvent& event) = 0;

protected:
    ~IEventSink() = default;
};

}  // namespace Zyn
