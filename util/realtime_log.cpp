/*
 * Passes log entries from real-time threads to a normal one through two fixed-size queues, one for
 * number records and one for ready text. Posting drops entries of disabled categories, then pushes
 * a copy or counts a loss; draining empties the number queue before the text queue, so the order
 * between the two kinds is not kept. Both kinds share one loss counter.
 */
#include "util/realtime_log.h"

#include "util/lockfree_fifo.h"
#include "util/log.h"

#include <atomic>

namespace {

struct Realtime_record {
    std::int32_t category;
    const char16_t* format;
    std::uint32_t args[4];
};

struct Realtime_text_record {
    std::int32_t category;
    char16_t text[kRealtimeLogTextUnits];
};

Lockfree_fifo<Realtime_record, kRealtimeLogCapacity>& queue()
{
    static Lockfree_fifo<Realtime_record, kRealtimeLogCapacity> fifo;
    return fifo;
}

Lockfree_fifo<Realtime_text_record, kRealtimeLogTextCapacity>& textQueue()
{
    static Lockfree_fifo<Realtime_text_record, kRealtimeLogTextCapacity> fifo;
    return fifo;
}

std::atomic<std::uint32_t> g_dropped{0};

}  // namespace

void postRealtimeLog(std::int32_t category, const char16_t* format, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                     std::uint32_t d) noexcept
{
    if (format == nullptr || !isLogCategoryEnabled(category))
        return;
    if (!queue().push(Realtime_record{category, format, {a, b, c, d}}))
        g_dropped.fetch_add(1, std::memory_order_relaxed);
}

void postRealtimeLogText(std::int32_t category, const char16_t* text) noexcept
{
    if (text == nullptr || !isLogCategoryEnabled(category))
        return;
    Realtime_text_record record;
    record.category = category;
    std::size_t n = 0;
    // The n + 1 keeps a unit for the zero: of 200 units at most 199 are copied.
    while (n + 1 < kRealtimeLogTextUnits && text[n] != 0) {
        record.text[n] = text[n];
        ++n;
    }
    record.text[n] = 0;
    if (!textQueue().push(record))
        g_dropped.fetch_add(1, std::memory_order_relaxed);
}

std::size_t drainRealtimeLog()
{
    std::size_t written = 0;
    Realtime_record record{};
    while (queue().pop(record)) {
        logMessage(record.category, record.format, record.args[0], record.args[1], record.args[2], record.args[3]);
        ++written;
    }
    Realtime_text_record text;
    while (textQueue().pop(text)) {
        // Passed as an argument, not as the format, so a percent sign in the text is printed as it
        // stands.
        logMessage(text.category, u"%s", text.text);
        ++written;
    }
    // Reading and zeroing in one step means a loss counted meanwhile goes to the next drain
    // instead of vanishing.
    if (const std::uint32_t lost = g_dropped.exchange(0, std::memory_order_relaxed); lost != 0)
        logMessage(kLogErrors, u"Log: %u entries of real-time threads were lost (queue full)", lost);
    return written;
}
