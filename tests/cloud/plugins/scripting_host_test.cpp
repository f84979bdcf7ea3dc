// The "Host" object and its sub-objects as scripts see them: result codes,
// interface identifiers, the value makers, signals on named atoms and the
// text-file opener's refusals.
#include "cloud/base/atom.h"
#include "cloud/base/attributes.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/boxed.h"
#include "cloud/base/container.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/variant.h"
#include "cloud/io/url.h"
#include "cloud/plugins/object_table.h"
#include "cloud/plugins/script_stubs.h"
#include "cloud/plugins/scripting_host.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scripting_host_test {

using namespace Zyn;
using cloud_test::narrow;

// Drives the scripting host the way a script would, through property and method names given as
// strings. The helpers pack arguments into a Message, send it to an object and hand back the
// Variant that comes out, so a test reads as a list of script calls. The fixture works on one
// process-wide host, so a test that registers an object under a name has to take it out again.
// Small list and recorder objects stand on the script's side of the calls and show what the host
// passes on and how it counts references.
Variant text(const char* value)
{
    Variant variant;
    variant.assignText(String(value));
    return variant;
}

// Arguments go into the message in the order given. The check on the return value tells whether
// the method name was known, not whether the call did anything useful: a refused call can still
// count as handled and leave the result empty. A mismatch is recorded without ending the test.
Variant call(IScriptObject& object, const char* method, std::initializer_list<Variant> arguments,
             bool expectHandled = true)
{
    Message message(method);
    for (const Variant& argument : arguments)
        message.addArgument(argument);
    Variant result;
    EXPECT_EQ(object.invokeMethod(result, message), expectHandled) << method;
    return result;
}

// The result of getProperty is dropped, so a missing name can't be told from an empty value here.
// Tests about absent names call getProperty themselves.
Variant property(IScriptObject& object, const char* name)
{
    Variant value;
    object.getProperty(value, name);
    return value;
}

// Gives "none" for a value that isn't an object, for a null object and for an object without the
// boxed identifier interface, so a wrong result shows up as a plain text mismatch.
std::string uidTextOf(const Variant& value)
{
    IBoxedUID* boxed = nullptr;
    // The order matters: the kind and the null pointer are ruled out before queryInterface is
    // called through it.
    if (value.kind() != Variant::kObject || value.objectValue() == nullptr ||
        value.objectValue()->queryInterface(kIidBoxedUID, reinterpret_cast<void**>(&boxed)) != kResultOk)
        return "none";
    UID id;
    boxed->get(id);
    // Gives back the reference queryInterface handed out, once the identifier has been copied into
    // a local.
    boxed->release();
    char buffer[UID::kTextBytes];
    id.toCString(buffer);
    return buffer;
}

// A script-visible list of objects.
class ListObject final : public Object, public IUnknownList {
public:
    // The list owns one reference per entry, so those still held are dropped here.
    ~ListObject() override { removeAll(); }
    Result queryInterface(const Iid& iid, void** object) override
    {
        // The cast picks the list base of an object with two bases, since the caller will use the
        // pointer as that interface. The reference is taken before the pointer is handed out.
        if (iid == kIidUnknownList) {
            retain();
            *object = static_cast<IUnknownList*>(this);
            return kResultOk;
        }
        return Object::queryInterface(iid, object);
    }
    // Both bases declare the counting methods; sending them to Object keeps a single count
    // whichever interface the caller holds.
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    // The iterator gets a copy of the pointers without references of its own. Later changes to the
    // list don't disturb it, but the elements must stay alive while it is in use.
    IUnknownIterator* createIterator() override { return new Items(m_items); }
    bool isEmpty() const override { return m_items.empty(); }
    // Hands out a borrowed pointer, or null for an empty list.
    IUnknown* getFirst() const override { return m_items.empty() ? nullptr : m_items.front(); }
    IUnknown* getLast() const override { return m_items.empty() ? nullptr : m_items.back(); }
    bool contains(IUnknown*) const override { return false; }
    // With retainIt false the caller's reference passes to the list; with true the list takes one
    // more and the caller keeps its own. The element must not be null, because removeAll releases
    // entries unchecked.
    bool add(IUnknown* element, bool retainIt) override
    {
        if (retainIt)
            element->retain();
        m_items.push_back(element);
        return true;
    }
    bool remove(IUnknown*) override { return false; }
    // Clearing after the releases makes a second call, such as the one from the destructor, do
    // nothing.
    void removeAll() override
    {
        for (IUnknown* item : m_items)
            item->release();
        m_items.clear();
    }

private:
    class Items final : public Unknown, public IUnknownIterator {
    public:
        explicit Items(const std::vector<IUnknown*>& items) : m_items(items) {}
        Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
        std::uint32_t retain() override { return retainCount(); }
        std::uint32_t release() override { return releaseCount(); }
        bool done() override { return m_next >= m_items.size(); }
        // Past the end it gives null and leaves the position where it is.
        IUnknown* nextUnknown() override { return done() ? nullptr : m_items[m_next++]; }

    private:
        std::vector<IUnknown*> m_items;
        std::size_t m_next = 0;
    };
    std::vector<IUnknown*> m_items;
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Threads::registerMainThread();
        registerFrameworkStubClasses();
    }
    // The same instance serves each test, so registrations left behind would show up in later
    // ones.
    ScriptingHost& host = ScriptingHost::instance();
};

TEST_F(HostTest, ResultCodesReadAsSignedIntegers)
{
    IScriptObject* results = property(host, "Results").objectValue();
    ASSERT_NE(results, nullptr);
    // This is the bit pattern 0x80004005 read as a signed 32-bit number: 2147500037 - 4294967296 =
    // -2147467259.
    EXPECT_EQ(property(*results, "kResultFailed").intValue(), -2147467259);
    EXPECT_EQ(property(*results, "kResultFalse").intValue(), 1);
    EXPECT_EQ(property(*results, "kResultWrongThread").intValue(), static_cast<std::int32_t>(0x8001010Eu));
    Variant missing;
    EXPECT_FALSE(results->getProperty(missing, "kResultMaybe"));
}

TEST_F(HostTest, ServicesAndPartsAreProperties)
{
    for (const char* name : {"Interfaces", "Results", "Classes", "Objects", "Services", "Console", "Signals", "Locales",
                             "SystemInfo", "IO", "FileTypes"}) {
        SCOPED_TRACE(name);
        const Variant value = property(host, name);
        EXPECT_EQ(value.kind(), Variant::kObject);
        EXPECT_NE(value.objectValue(), nullptr);
        EXPECT_FALSE(value.isShared());
    }
    // Objects registered with the host are properties too, until unregistered.
    AutoPtr<Object> mine(new Object);
    // The object is found under its name until it is unregistered by pointer, after which the
    // look-up fails again.
    host.registerObject("mine", mine.get());
    EXPECT_EQ(property(host, "mine").objectValue(), static_cast<IScriptObject*>(mine.get()));
    host.unregisterObject(mine.get());
    Variant gone;
    EXPECT_FALSE(host.getProperty(gone, "mine"));
    // Then the process-wide table, which the host's own table shadows.
    AutoPtr<Object> shared(new Object);
    AutoPtr<Object> own(new Object);
    ObjectTable& table = ObjectTable::instance();
    EXPECT_EQ(property(host, "Objects").objectValue(), static_cast<IScriptObject*>(&table));
    // The same name is then used in both tables: first the process-wide object answers, then the
    // host's own hides it. Both must be removed before the name is unknown again.
    table.registerObject(shared->asUnknown(), UID(), "shared", 0);
    EXPECT_EQ(property(host, "shared").objectValue(), static_cast<IScriptObject*>(shared.get()));
    host.registerObject("shared", own.get());
    EXPECT_EQ(property(host, "shared").objectValue(), static_cast<IScriptObject*>(own.get()));
    host.unregisterObject(own.get());
    table.unregisterObject(shared->asUnknown());
    EXPECT_FALSE(host.getProperty(gone, "shared"));
    EXPECT_FALSE(host.getProperty(gone, "Nothing"));
}

TEST_F(HostTest, InterfaceNamesGiveTheirIdentifiers)
{
    IScriptObject* interfaces = property(host, "Interfaces").objectValue();
    ASSERT_NE(interfaces, nullptr);
    EXPECT_EQ(uidTextOf(property(*interfaces, "IUnknown")), "{00000000-0000-0000-C000-000000000046}");
    EXPECT_EQ(uidTextOf(property(*interfaces, "IObserver")), "{FBB66AB6-CDF0-4E39-8E8E-0CB99F062C46}");
    Variant missing;
    EXPECT_FALSE(interfaces->getProperty(missing, "IWhatever"));
}

TEST_F(HostTest, TheValueMakers)
{
    struct Row {
        std::vector<Variant> arguments;
        std::int32_t type;
    };
    Variant yes;
    yes.setInt(1);
    // The optional second argument chooses the type: without it the path makes a file URL, with 1
    // a folder URL. The leading slash isn't part of the path read back.
    const Row rows[] = {{{text("/a/b")}, kUrlFile}, {{text("/a/b"), yes}, kUrlFolder}};
    for (const Row& row : rows) {
        Message message("Url");
        for (const Variant& argument : row.arguments)
            message.addArgument(argument);
        Variant result;
        ASSERT_TRUE(host.invokeMethod(result, message));
        IUrl* url = nullptr;
        ASSERT_EQ(result.objectValue()->queryInterface(kIidUrl, reinterpret_cast<void**>(&url)), kResultOk);
        EXPECT_EQ(url->getType(), row.type);
        EXPECT_EQ(narrow(url->getPath()), "a/b");
        url->release();
    }

    // Three items: one pair and an odd item left over.
    AutoPtr<ListObject> list(new ListObject);
    // Passing false gives the list the reference that came with new, so nothing has to be released
    // here.
    list->add((new Boxed::Variant(text("tempo")))->asUnknown(), false);
    list->add((new Boxed::Variant(text("120")))->asUnknown(), false);
    list->add((new Boxed::Variant(text("left over")))->asUnknown(), false);
    Variant listed;
    listed.setObject(list.get());
    // The list is read as name and value in turn: "tempo" takes "120", while "left over" has no
    // partner and is dropped, which leaves one attribute.
    const Variant made = call(host, "Attributes", {listed});
    auto* attributes = dynamic_cast<Attributes*>(objectFrom(made.objectValue()));
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->countAttributes(), 1);
    Variant tempo;
    EXPECT_TRUE(attributes->getAttribute(tempo, "tempo"));
    EXPECT_EQ(tempo.toInt(), 120);

    EXPECT_EQ(uidTextOf(call(host, "UID", {text("{FBB66AB6-CDF0-4E39-8E8E-0CB99F062C46}")})),
              "{FBB66AB6-CDF0-4E39-8E8E-0CB99F062C46}");
    EXPECT_EQ(narrow(call(host, "getPlatform", {}).asString()), "win");
    EXPECT_EQ(call(host, "sleep", {text("x")}).kind(), Variant::kEmpty);
    call(host, "unknownMethod", {}, false);
}

TEST_F(HostTest, AScriptReleasesOnlyTheReferencesItRetained)
{
    AutoPtr<Object> held(new Object);
    Variant object;
    object.setObject(held.get());
    // Counted after the Variant was given the object, so whatever it holds is part of the
    // baseline.
    const std::int32_t before = held->referenceCount();
    struct Step {
        const char* method;
        std::int32_t extra;
    };
    // The steps build on one another. The first release has no script reference to drop, two
    // retains raise the count by 2, two releases bring it back, and the last one again changes
    // nothing.
    const Step steps[] = {{"release", 0}, {"retain", 1}, {"retain", 2}, {"release", 1}, {"release", 0}, {"release", 0}};
    for (const Step& step : steps) {
        call(host, step.method, {object});
        EXPECT_EQ(held->referenceCount(), before + step.extra) << step.method;
    }
    // A wrong argument or none is still handled and leaves the count alone.
    call(host, "release", {text("not an object")});
    call(host, "release", {});
    EXPECT_EQ(held->referenceCount(), before);
}

class Recorder final : public Object {
public:
    // Joins the message name and its arguments with colons, so "two" with "a" and "b" is stored as
    // "two:a:b".
    void notify(ISubject*, Message* message) override
    {
        std::string entry = message->identifier();
        for (std::int32_t index = 0; index < message->argCount(); ++index)
            entry += ":" + narrow(message->arg(index).asString());
        calls.push_back(entry);
    }
    std::vector<std::string> calls;
};

TEST_F(HostTest, SignalsReachObserversOfANamedAtomAndIgnoreWhatIsMissing)
{
    IScriptObject* signals = property(host, "Signals").objectValue();
    ASSERT_NE(signals, nullptr);
    AutoPtr<Recorder> recorder(new Recorder);
    Variant observer;
    observer.setObject(recorder.get());
    const std::int32_t before = recorder->referenceCount();
    // Never advised: there is no reference to drop.
    call(*signals, "unadvise", {text("host.test"), observer});
    EXPECT_EQ(recorder->referenceCount(), before);
    call(*signals, "advise", {text("host.test"), observer});
    EXPECT_EQ(recorder->referenceCount(), before + 1);
    // The first argument names the atom, the second the message, and the rest become the message's
    // arguments.
    call(*signals, "signal", {text("host.test"), text("one"), text("a")});
    call(*signals, "signal", {text("host.test"), text("two"), text("a"), text("b")});
    // An empty message name sends nothing, so no entry is expected for it.
    call(*signals, "signal", {text("host.test"), text("")});
    // Nobody listens on another atom; an empty subject is no subject.
    call(*signals, "signal", {text("host.nobody.listens"), text("lost")});
    call(*signals, "signal", {text(""), text("lost")});
    call(*signals, "flush", {});
    call(*signals, "unadvise", {text("host.test"), observer});
    EXPECT_EQ(recorder->referenceCount(), before);
    // A repeated unadvise must not drop a second reference.
    call(*signals, "unadvise", {text("host.test"), observer});
    EXPECT_EQ(recorder->referenceCount(), before);
    call(*signals, "signal", {text("host.test"), text("after")});
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"one:a", "two:a:b"}));
}

TEST_F(HostTest, ATextFileNeedsAUrlObject)
{
    IScriptObject* io = property(host, "IO").objectValue();
    ASSERT_NE(io, nullptr);
    // A plain path is not taken in place of a URL object: the method is known, but the result
    // stays empty.
    EXPECT_EQ(call(*io, "openTextFile", {text("/tmp/anything.txt")}).kind(), Variant::kEmpty);
    EXPECT_EQ(call(*io, "createTextFile", {text("/tmp/anything.txt")}).kind(), Variant::kEmpty);
    call(*io, "nothing", {}, false);
}

}  // namespace scripting_host_test
