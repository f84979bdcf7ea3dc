#pragma once
// Event records made storable (Zyn::LogEvent, Zyn::LogEventList), the log
// file that writes each reported event as one line, the console output
// that scripts write to, and Zyn::Linkable. The log file and the console
// are event sinks for the framework's event reporter.

#include "cloud/base/alert_event.h"
#include "cloud/base/container.h"
#include "cloud/base/cstring.h"
#include "cloud/base/object.h"
#include "cloud/io/storable_object.h"
#include "cloud/io/text_resource.h"

#include <cstdint>

namespace Zyn {

class ISyncObject;

inline constexpr Iid kIidConsole = iidFromText("{9F1255E0-9BBC-4D81-8E6E-DC42B8AE4A6E}");

class LogEvent final : public Object {
public:
    LogEvent() = default;
    explicit LogEvent(const AlertEvent& record) : event(record) {}

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // "time" (when set), "type", "message", then "module", "file" and "line" when given.
    bool save(Storage& storage) const override;
    // Not supported.
    bool load(Storage& storage) override;

    AlertEvent event;
};

Object* newLogEvent();

class LogEventList final : public StorableObject {
public:
    LogEventList() { events.setOwnsObjects(true); }

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // The events queued under the empty name.
    bool save(Storage& storage) const override;
    bool load(Storage& storage) override;

    ObjectArray events;
};

Object* newLogEventList();

// A text file named after the executable, ".log", in the application
// settings folder, replaced at each run. Events without a module are left
// out while the module filter is on (it is from construction).
class LogFile final : public TextFile, public IEventSink {
public:
    LogFile();
    ~LogFile() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    // Any thread: one line per event, under the file's lock.
    Result reportEvent(const AlertEvent& event) override;

    bool moduleFilter = true;

private:
    ISyncObject* m_lock = nullptr;
};

Object* newLogFile();

class IConsole : public IEventSink {
public:
    // Not retained.
    virtual bool setTarget(IConsole* target) = 0;
    virtual bool writeText(const char* text) = 0;
    virtual bool writeString(const String& text) = 0;

protected:
    ~IConsole() = default;
};

// The one console output: to its target when one is set, else each text
// and CR LF to the standard output. No lock.
class Console final : public IConsole {
public:
    static Console& instance();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }

    Result reportEvent(const AlertEvent& event) override;
    bool setTarget(IConsole* target) override;
    bool writeText(const char* text) override;
    bool writeString(const String& text) override;

    // Where the text goes without a target (the standard output by default).
    void setOutput(int descriptor) { m_output = descriptor; }

private:
    IConsole* m_target = nullptr;
    int m_output = 1;
};

class Linkable final : public Object {
public:
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    // A new object, both links null.
    Object* clone() const override;

    Linkable* previous = nullptr;
    Linkable* next = nullptr;
};

Object* newLinkable();

}  // namespace Zyn
