/*
 * Turns reported events into text output and storable records. An AlertEvent reaches LogFile or
 * Console through reportEvent(): the log file writes it as a line under its lock, while the
 * console hands it to its target or formats it for its own descriptor. LogEvent and LogEventList
 * carry the same data as attributes for a Storage and can be saved but not loaded. Console is a
 * single shared object without a reference count of its own, and its target is a plain pointer
 * that the caller must keep alive.
 */
#include "cloud/plugins/log_file.h"

#include "cloud/base/attributes.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/sync_object.h"
#include "cloud/base/system_information.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/variant.h"
#include "cloud/io/text_streamer.h"
#include "cloud/io/url.h"
#include "cloud/system/executable_loader.h"

#include <unistd.h>

#include <new>
#include <string>

namespace Zyn {

namespace {

void setText(Attributes& attributes, const char* name, const String& text)
{
    Variant value;
    value.setString(text);
    attributes.setAttribute(name, value, 0);
}

void setNumber(Attributes& attributes, const char* name, std::int64_t number)
{
    Variant value;
    value.setInt64(number);
    attributes.setAttribute(name, value, 0);
}

// write() may take fewer bytes than offered, so the loop goes on from where it stopped: of 10
// bytes, a first call that takes 6 leaves 4 for the next. A count of 0 ends it as a failure, which
// keeps the loop from spinning; empty input succeeds without a call.
bool writeAll(int descriptor, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

// The record is built on the first call rather than at program start, and asking for the parent's
// metaClass() inside the initializer makes sure the parent record exists first. The other classes
// here follow the same pattern.
MetaClass& LogEvent::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newLogEvent, "LogEvent", nullptr);
    return record;
}

const MetaClass& LogEvent::metaClass()
{
    return metaClassRecord();
}

const MetaClass& LogEvent::getMetaClass() const
{
    return metaClassRecord();
}

Object* LogEvent::clone() const
{
    return new (std::nothrow) LogEvent(event);
}

bool LogEvent::save(Storage& storage) const
{
    Attributes& attributes = storage.attributes();
    if (event.hasTime())
        setText(attributes, "time", DateTime::toString(event.time));
    // Severity goes out as its number. Type and message are written even when the message is
    // empty, while the members around them are left out when unset; a line of 0 counts as not
    // given.
    setNumber(attributes, "type", static_cast<std::int64_t>(event.severity));
    setText(attributes, "message", event.message);
    if (!event.module.isEmpty())
        setText(attributes, "module", event.module);
    if (!event.file.isEmpty())
        setText(attributes, "file", event.file);
    if (event.line != 0)
        setNumber(attributes, "line", event.line);
    return true;
}

bool LogEvent::load(Storage&)
{
    return false;
}

Object* newLogEvent()
{
    return new (std::nothrow) LogEvent;
}

MetaClass& LogEventList::metaClassRecord()
{
    static MetaClass record(&StorableObject::metaClass(), &newLogEventList, "LogEventList", nullptr);
    return record;
}

const MetaClass& LogEventList::metaClass()
{
    return metaClassRecord();
}

const MetaClass& LogEventList::getMetaClass() const
{
    return metaClassRecord();
}

// A deep copy: the new list owns its own clones, as its constructor turns ownership on. An event
// that cannot be cloned is skipped, so the copy may be shorter than the source.
Object* LogEventList::clone() const
{
    auto* copy = new (std::nothrow) LogEventList;
    if (copy == nullptr)
        return nullptr;
    for (std::int32_t i = 0; i < events.count(); ++i) {
        if (Object* event = events.at(i)->clone())
            copy->events.add(event);
    }
    return copy;
}

bool LogEventList::save(Storage& storage) const
{
    return storage.attributes().queueObjects("", const_cast<ObjectArray&>(events), 0);
}

bool LogEventList::load(Storage&)
{
    return false;
}

Object* newLogEventList()
{
    return new (std::nothrow) LogEventList;
}

// Builds the file name from the main image and opens it at once: an executable named "player" logs
// to "player.log", and without an image or a name the result is "app.log".
LogFile::LogFile() : m_lock(LocalClassFactory::createInstance(kClassLock))
{
    String name;
    if (IExecutableImage* image = System::instance().getMainImage()) {
        Url path;
        if (image->getPath(path))
            path.getName(name, false);
    }
    if (name.isEmpty())
        name = String("app");
    name.appendCString(kEncodingAscii, ".log");
    ISystemInformation* information = getSystemInformation();
    Url location;
    // Without a settings location the file stays unopened. The object is still usable, because
    // reportEvent() writes only when streamer() gives a writer.
    if (information == nullptr || !information->getLocation(location, fourCharCode("Apps")))
        return;
    location.descend(name, kUrlFile);
    open(location, kEncodingUtf8);
}

LogFile::~LogFile()
{
    releaseInterface(m_lock);
}

Result LogFile::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidEventSink) {
        retain();
        *object = static_cast<IEventSink*>(this);
        return kResultOk;
    }
    return TextFile::queryInterface(iid, object);
}

MetaClass& LogFile::metaClassRecord()
{
    static MetaClass record(&TextFile::metaClass(), &newLogFile, "LogFile", nullptr);
    return record;
}

const MetaClass& LogFile::metaClass()
{
    return metaClassRecord();
}

const MetaClass& LogFile::getMetaClass() const
{
    return metaClassRecord();
}

// The filter is tested before the lock is taken, so dropped events cost no waiting. With
// moduleFilter on, an event with an empty module is left out and still answers kResultOk. A
// missing lock object is tolerated, and then calls are not serialized.
Result LogFile::reportEvent(const AlertEvent& event)
{
    if (moduleFilter && event.module.isEmpty())
        return kResultOk;
    if (m_lock != nullptr)
        m_lock->lock();
    if (ITextStreamer* writer = streamer())
        writer->writeLine(event.toString(7), true);
    if (m_lock != nullptr)
        m_lock->unlock();
    return kResultOk;
}

Object* newLogFile()
{
    return new (std::nothrow) LogFile;
}

Console& Console::instance()
{
    static Console console;
    return console;
}

Result Console::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    // One IConsole pointer serves the three interfaces, since IConsole derives singly from
    // IEventSink. No retain() is needed because the counting methods of this static object do
    // nothing.
    if (iid == kIidConsole || iid == kIidEventSink || iid == kIidUnknown) {
        *object = static_cast<IConsole*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

Result Console::reportEvent(const AlertEvent& event)
{
    // The target gets the event itself and chooses its own format; only without a target is the
    // event turned into text here.
    if (m_target != nullptr)
        return m_target->reportEvent(event);
    writeString(event.toString(4));
    return kResultOk;
}

// Null brings back the console's own output. A target must be reset before it is destroyed, and it
// must not be this console, since each call would then forward to itself without end.
bool Console::setTarget(IConsole* target)
{
    m_target = target;
    return true;
}

bool Console::writeText(const char* text)
{
    if (m_target != nullptr)
        return m_target->writeText(text);
    // Text and line end are joined first so that they go out as one buffer: "ok" becomes 4 bytes.
    // Null text writes just the CR LF.
    std::string line = text != nullptr ? text : "";
    line += "\r\n";
    writeAll(m_output, line);
    return true;
}

bool Console::writeString(const String& text)
{
    CString bytes;
    bytes.append(text);
    return writeText(bytes.chars());
}

MetaClass& Linkable::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newLinkable, "Linkable", nullptr);
    return record;
}

const MetaClass& Linkable::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Linkable::getMetaClass() const
{
    return metaClassRecord();
}

Object* Linkable::clone() const
{
    return new (std::nothrow) Linkable;
}

Object* newLinkable()
{
    return new (std::nothrow) Linkable;
}

}  // namespace Zyn
