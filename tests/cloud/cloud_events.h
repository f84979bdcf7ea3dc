#pragma once
// Test helpers for the log event broadcaster: a sink that records every
// event and a listener registration for one test's scope.

#include "cloud/base/alert_event.h"
#include "cloud/base/log_event_broadcaster.h"
#include "cloud/base/message.h"
#include "cloud/base/object.h"
#include "cloud/base/variant.h"
#include "tests/cloud/cloud_text.h"

#include <string>
#include <vector>

namespace cloud_test {

class EventRecorder final : public Zyn::IEventSink {
public:
    Zyn::Result queryInterface(const Zyn::Iid&, void** object) override
    {
        *object = nullptr;
        return Zyn::kResultNoInterface;
    }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    Zyn::Result reportEvent(const Zyn::AlertEvent& event) override
    {
        events.push_back(event);
        return Zyn::kResultOk;
    }
    std::vector<Zyn::AlertEvent> events;
};

// Listens to the broadcaster for its own life and keeps the messages as
// UTF-8 texts: only the warnings, or every event.
class MessageRecorder : public Zyn::IEventSink {
public:
    explicit MessageRecorder(bool warningsOnly = true) : m_warningsOnly(warningsOnly)
    {
        Zyn::getLogEventBroadcaster()->addListener(this);
    }
    ~MessageRecorder() { Zyn::getLogEventBroadcaster()->removeListener(this); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;
    Zyn::Result queryInterface(const Zyn::Iid&, void** object) override
    {
        *object = nullptr;
        return Zyn::kResultNoInterface;
    }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    Zyn::Result reportEvent(const Zyn::AlertEvent& event) override
    {
        if (!m_warningsOnly || event.severity == Zyn::AlertSeverity::warning)
            messages.push_back(narrow(event.message));
        return Zyn::kResultOk;
    }
    std::vector<std::string> messages;

private:
    bool m_warningsOnly;
};

class Listening {
public:
    explicit Listening(Zyn::IEventSink& sink) : m_sink(sink) { Zyn::getLogEventBroadcaster()->addListener(&m_sink); }
    ~Listening() { Zyn::getLogEventBroadcaster()->removeListener(&m_sink); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

private:
    Zyn::IEventSink& m_sink;
};

// Records what a signal channel tells it: the identifier, ":" and the first
// argument's text, then ":object" for an object second argument.
class ChannelRecorder final : public Zyn::Object {
public:
    void notify(Zyn::ISubject*, Zyn::Message* message) override
    {
        std::string entry = message->identifier();
        if (message->argCount() > 0)
            entry += ":" + narrow(message->arg(0).asString());
        if (message->argCount() > 1 && message->arg(1).kind() == Zyn::Variant::kObject)
            entry += ":object";
        calls.push_back(entry);
    }
    std::vector<std::string> calls;
};

}  // namespace cloud_test
