#pragma once
// The remote-control service in the run: started with the services, polled
// from the main loop through its "FARCONNET" timer's event, and the files
// senders push handed to the caller to open.

#include "platform/threads.h"
#include "text/ustring.h"

#include <cstdint>
#include <functional>
#include <string>

struct QelAppPrefs;
struct ReceivedFile;

class App_remote_control {
public:
    // What the user's hive says of the service.
    struct Settings {
        std::string network;
        std::int64_t maxReceivedFileBytes = 0;
    };
    // Start-up: the service, registered for discovery when the preferences
    // allow it, and its timer; a message when it fails.
    void start(const Settings& settings, const QelAppPrefs& prefs);
    // Main thread: the service's network work, then each received file it
    // may open, in the order received.
    void poll(const std::function<void(const ReceivedFile&)>& open);
    // Set by the timer (or by the main loop's waiter) when work is due.
    platform::Event& due() { return m_due; }
    // Main thread: the timer stops (the waiter took its place, or the run ends).
    void stopTimer() { m_timer.cancel(); }

private:
    // Armed only when the service started.
    platform::Event m_due{platform::EventReset::automatic, false};
    platform::OneShotTimer m_timer;
};
