// Scripts read from streams, and the JavaScript engine: its start through
// the class registry, native objects seen from scripts, the heap's
// collection and throwing scripts reported into the error context.
#include "cloud/base/atom.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/variant.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/url.h"
#include "cloud/plugins/duktape_engine.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/script.h"
#include "cloud/plugins/script_stubs.h"
#include "cloud/plugins/scripting_manager.h"
#include "cloud/system/error_handler.h"
#include "cloud/system/file_type_registry.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace duktape_engine_test {

using namespace Zyn;
using cloud_test::narrow;

// The length comes from strlen, so the text ends at its first zero byte. A script that needs
// U+0000 has to spell it as an escape in its own source.
AutoPtr<MemoryStream> streamOf(const char* bytes)
{
    AutoPtr<MemoryStream> stream(new MemoryStream);
    stream->write(bytes, static_cast<std::int32_t>(std::strlen(bytes)));
    // Writing leaves the position at the end of the text, so without the rewind a reader would
    // find nothing.
    stream->seek(0, 0);
    return stream;
}

// The script's type follows from the path, so the default ends in ".js" to reach the JavaScript
// engine. The returned pointer takes over the reference that the manager hands out.
AutoPtr<IScript> scriptOf(ScriptingManager& manager, const char* source, const char* path = "file:///s/main.js")
{
    AutoPtr<MemoryStream> stream = streamOf(source);
    return AutoPtr<IScript>(manager.loadScriptFromStream(*stream.get(), String(path), String(), nullptr));
}

TEST(Script, LinesEndInCrLfAndTheCodeInOneZeroUnit)
{
    struct Row {
        const char* bytes;
        const char16_t* code;
        bool hasText;
    };
    // A last line without a line end gains one, and a CR LF already there is not doubled. An empty
    // source stays empty and gains no line.
    const Row rows[] = {
        {"a\nb", u"a\r\nb\r\n", true},
        {"a\r\nb\r\n", u"a\r\nb\r\n", true},
        {"", u"", false},
    };
    // Reading a script needs no engine, so this manager is built without a class registry.
    AutoPtr<ScriptingManager> manager(new ScriptingManager);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        AutoPtr<IScript> script = scriptOf(*manager.get(), row.bytes);
        ASSERT_NE(script.get(), nullptr);
        ScriptCode code;
        // The answer is false for an empty source, but the code is filled in all the same: the
        // checks below read its text, length and terminator in that row too.
        EXPECT_EQ(script->getCode(code), row.hasText);
        EXPECT_EQ(std::u16string(code.text, static_cast<std::size_t>(code.length)), row.code);
        // The terminating zero lies just past the counted length, so the length does not include
        // it.
        EXPECT_EQ(code.text[code.length], u'\0');
        EXPECT_EQ(narrow(code.sourceName), "file:///s/main.js");
    }
}

// A native object with a property "count", a read-only "name" and the
// methods "add" (the sum of its arguments), "same" (1 when the argument is
// this object), "keep" (holds its argument) and "log" (kept).
class Probe final : public Object {
public:
    bool getProperty(Variant& value, const char* name) override
    {
        if (std::strcmp(name, "count") == 0) {
            value.setInt64(count);
            return true;
        }
        if (std::strcmp(name, "name") == 0) {
            value.setString(m_name);
            return true;
        }
        // A refused name does not read as undefined in a script. The engine offers a callable in
        // its place, so "typeof probe.missing" is "function", and whether such a method exists is
        // settled when it is called.
        return false;
    }
    bool setProperty(const char* name, const Variant& value) override
    {
        // Writing "name" is refused here. The script that tries it carries on, and nothing is
        // reported.
        if (std::strcmp(name, "count") != 0)
            return false;
        count = value.toInt();
        return true;
    }
    bool invokeMethod(Variant& result, Message& message) override
    {
        if (message.matches("add")) {
            std::int64_t sum = 0;
            // The arguments are summed as integers: add(2, 3, 1) gives 6, and a call without
            // arguments gives 0.
            for (std::int32_t index = 0; index < message.argCount(); ++index)
                sum += message.arg(index).toInt();
            result.setInt64(sum);
            return true;
        }
        if (message.matches("same")) {
            // Compares addresses, so it holds only if a native object passed through a script
            // comes back as itself and not as a wrapper. The answer reaches the script as a
            // number, 1 or 0.
            result.setBool(message.arg(0).objectValue() == static_cast<IScriptObject*>(this));
            return true;
        }
        if (message.matches("keep")) {
            kept = message.arg(0);
            // The copy outlives the call that brought the argument, so it has to hold the object
            // itself. Tests clear it before they count references.
            kept.share();
            return true;
        }
        if (message.matches("log")) {
            lines.push_back(narrow(message.arg(0).asString()));
            return true;
        }
        // Answering false for an unknown method is what the engine turns into a TypeError naming
        // that method.
        return false;
    }
    // Starts at 1 and not 0, so a test can tell an untouched value from one that was overwritten
    // with zero.
    std::int64_t count = 1;
    std::vector<std::string> lines;
    Variant kept;

private:
    // Holds a letter outside ASCII, so reading the name from a script also checks that its
    // encoding survives.
    String m_name{"probe \xC3\xA4", kEncodingUtf8};
};

// Gives each test its own class registry, class factory and scripting manager, and so its own
// engine and heap. Global variables of one test's scripts are therefore not seen by another test,
// though scripts within one test do share them.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Threads::registerMainThread();
        // The order matters: the factory has to know the engine's class before it joins the
        // registry, and the registry has to know the factory before the package asks for engines.
        // After that the manager has one engine running.
        ASSERT_TRUE(registerDuktapeEngine(*m_factory.get()));
        ASSERT_EQ(m_registry->registerFactory(m_factory.get()), kResultOk);
        m_manager->registerPackage("test", &m_package, true);
        // A context of the test's own, so errors() sees what was reported since the start of the
        // test. TearDown takes it away again.
        ErrorHandler::instance().pushContext();
    }
    void TearDown() override
    {
        ErrorHandler::instance().popContext();
        // Undoes the set-up in reverse: the package goes, then the factory whose class the engine
        // came from, while the objects behind them are still alive.
        m_manager->unregisterPackage(&m_package, true);
        m_registry->unregisterFactory(m_factory.get());
    }
    std::vector<std::string> errors()
    {
        std::vector<std::string> messages;
        ErrorContext* context = ErrorHandler::instance().getCurrentContext();
        // Without a current context the list is empty. Reading does not clear the events, so a
        // second call returns them again, and a test that wants to count from zero pushes a
        // context of its own.
        for (std::int32_t index = 0; context != nullptr && index < context->getEventCount(); ++index)
            messages.push_back(narrow(context->getEvent(index).message));
        return messages;
    }

    // The engine, with the framework's stub classes registered and probe set
    // as the scripts' global "probe".
    ScriptEngineInstance* stubbedEngineWith(Probe& probe)
    {
        // The stub classes have to be registered before a script object is asked for a native
        // interface, so this comes before any script runs. Without an engine the result is null,
        // which the callers check for.
        registerFrameworkStubClasses();
        ScriptEngineInstance* engine = m_manager->engineAt(0);
        if (engine != nullptr)
            engine->context().setGlobalObject("probe", &probe);
        return engine;
    }
    // Takes the global away: once the garbage is collected the test holds the
    // probe's only reference.
    void releaseProbe(ScriptEngineInstance& engine, Probe& probe)
    {
        // Callers must first have released their observers, stubs and kept variants. One that is
        // still held keeps script objects alive through the collection, and the count below may
        // then not come down to 1.
        engine.context().setGlobalObject("probe", nullptr);
        m_manager->collectGarbage(true);
        EXPECT_EQ(probe.referenceCount(), 1);
    }

    UID m_package{0xBB, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    // Members are destroyed in the reverse of this order, so the scripting manager goes before the
    // factory and the registry it was built on.
    AutoPtr<PlugInManager> m_registry{new PlugInManager};
    AutoPtr<ClassFactory> m_factory{new ClassFactory};
    AutoPtr<ScriptingManager> m_manager{new ScriptingManager(m_registry.get())};
};

TEST_F(EngineTest, StartsThroughTheRegistryForItsFileType)
{
    ASSERT_EQ(m_manager->engineCount(), 1);
    ScriptEngineInstance* engine = m_manager->findEngineForMimeType(String("application/javascript"));
    ASSERT_NE(engine, nullptr);
    // The engine must carry the published class id, parsed here from its text form.
    EXPECT_EQ(engine->classID(), [] {
        UID id;
        id.fromCString(kDuktapeEngineClassId);
        return id;
    }());
    // The extension is matched whatever its letter case, and both lookups lead to the same engine
    // object.
    EXPECT_EQ(m_manager->findEngineForExtension(String("JS")), engine);
    FileType registered;
    // Starting the engine also enters its file type in the process-wide registry, which is asked
    // here without going through the manager.
    EXPECT_TRUE(FileTypeRegistry::instance().findFileTypeByExtension(String("js"), registered));
    EXPECT_EQ(narrow(registered.mimeType), "application/javascript");

    AutoPtr<IScript> script = scriptOf(*m_manager.get(), "var x = 1 + 1;\n");
    Variant argument;
    EXPECT_TRUE(m_manager->runScript(argument, *script.get()));
    // A bare path keeps its file type.
    AutoPtr<IScript> bare = scriptOf(*m_manager.get(), "var y = 2;\n", "main.js");
    EXPECT_TRUE(m_manager->runScript(argument, *bare.get()));
    EXPECT_TRUE(errors().empty());
}

TEST_F(EngineTest, ScriptsReadWriteAndCallANativeObject)
{
    ScriptEngineInstance* engine = m_manager->engineAt(0);
    ASSERT_NE(engine, nullptr);
    AutoPtr<Probe> probe(new Probe);
    // The counts are compared with this starting value, so the test does not depend on how many
    // references the engine takes for one global.
    const std::int32_t baseline = probe->referenceCount();
    engine->context().setGlobalObject("probe", probe.get());
    EXPECT_GT(probe->referenceCount(), baseline);

    // With count at 1, add(2, 3, 1) gives 6, and doubled that is the 12 checked below. Writing
    // "name" is refused by the probe, and the lines after it must still run.
    AutoPtr<IScript> script =
        scriptOf(*m_manager.get(), "probe.count = probe.add(2, 3, probe.count) * 2;\n"
                                   "probe.log(probe.name + ':' + typeof probe.missing + ':' + 0.5);\n"
                                   "probe.name = 'other';\n"
                                   "probe.log(String(probe.same(probe)) + String(probe.same({})));\n");
    Variant argument;
    ASSERT_TRUE(m_manager->runScript(argument, *script.get()));
    EXPECT_EQ(probe->count, 12);
    // The first entry shows the name with its letter intact and the missing property as a
    // function. The second joins the two answers of "same": "1" for the probe itself and "0" for a
    // plain object.
    EXPECT_EQ(probe->lines, (std::vector<std::string>{"probe \xC3\xA4:function:0.5", "10"}));
    EXPECT_TRUE(errors().empty());

    // Once the script drops the object, a collection gives its reference back.
    engine->context().setGlobalObject("probe", nullptr);
    m_manager->collectGarbage(true);
    EXPECT_EQ(probe->referenceCount(), baseline);
}

TEST_F(EngineTest, AThrowingScriptIsReportedIntoTheErrorContextAndFails)
{
    ScriptEngineInstance* engine = m_manager->engineAt(0);
    ASSERT_NE(engine, nullptr);
    AutoPtr<Probe> probe(new Probe);
    engine->context().setGlobalObject("probe", probe.get());
    struct Row {
        const char* source;
        const char* message;
    };
    // The rows differ in where they fail: while compiling, in a native call, in the script's own
    // throw of an object or a plain number, and in looking up a name.
    const Row rows[] = {
        {"throw new Error('bad thing');", "Error: bad thing"},
        {"var = ;", "SyntaxError"},
        {"probe.fly(1);", "TypeError: \"fly\" is not a method of the object"},
        {"throw 42;", "42"},
        {"undefinedFunction();", "ReferenceError"},
        // An error whose stack cannot be read is reported by its text.
        {"var e = new Error('unreadable');\n"
         "Object.defineProperty(e, 'stack', { get: function () { throw 1; } });\n"
         "throw e;",
         "Error: unreadable"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        // A fresh context for each row, so the single event expected below belongs to this row and
        // not to an earlier one.
        ErrorHandler::instance().pushContext();
        AutoPtr<IScript> script = scriptOf(*m_manager.get(), row.source);
        Variant argument;
        EXPECT_FALSE(m_manager->runScript(argument, *script.get()));
        const std::vector<std::string> messages = errors();
        ASSERT_EQ(messages.size(), 1u);
        // Searches for a part of the message, since a reported error may carry more than this
        // text, such as its stack.
        EXPECT_NE(messages[0].find(row.message), std::string::npos) << messages[0];
        ErrorHandler::instance().popContext();
    }
    // The heap is still usable after every failure.
    AutoPtr<IScript> script = scriptOf(*m_manager.get(), "probe.count = 5;");
    Variant argument;
    EXPECT_TRUE(m_manager->runScript(argument, *script.get()));
    EXPECT_EQ(probe->count, 5);
    engine->context().setGlobalObject("probe", nullptr);
}

TEST_F(EngineTest, AnExecutedScriptGivesItsObjectToNativeCode)
{
    // The parentheses make the braces an object expression; without them they would open a block.
    // The value of that expression is what executing the script returns.
    AutoPtr<IScript> script = scriptOf(*m_manager.get(), "({ tempo: 120, name: 'andante',\n"
                                                         "   twice: function (n) { return n * 2; },\n"
                                                         "   fail: function () { throw new Error('inside'); } })\n");
    IUnknown* result = m_manager->executeScript(*script.get());
    ASSERT_NE(result, nullptr);
    // Takes over the reference that came with the result, so it is not released by hand.
    AutoPtr<IScriptObject> module(static_cast<IScriptObject*>(result));
    Variant value;
    ASSERT_TRUE(module->getProperty(value, "tempo"));
    EXPECT_EQ(value.toInt(), 120);
    ASSERT_TRUE(module->getProperty(value, "name"));
    EXPECT_EQ(narrow(value.asString()), "andante");
    // A missing property is a plain false. It is not an error, and the empty list checked further
    // down confirms that nothing was reported.
    EXPECT_FALSE(module->getProperty(value, "missing"));
    Variant five;
    five.setInt(5);
    Message twice("twice", five);
    Variant doubled;
    ASSERT_TRUE(module->invokeMethod(doubled, twice));
    EXPECT_EQ(doubled.toInt(), 10);
    // "tempo" exists but is a number. Calling it fails as quietly as calling a name that does not
    // exist.
    Message unknown("tempo");
    EXPECT_FALSE(module->invokeMethod(doubled, unknown));
    EXPECT_TRUE(errors().empty());
    // A function that throws fails the call and is reported.
    Message fail("fail");
    EXPECT_FALSE(module->invokeMethod(doubled, fail));
    // No error had been reported up to here, so the one event comes from the throwing function.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("Error: inside"), std::string::npos);
    // Written from native code, read back by a script.
    Variant seven;
    seven.setInt(7);
    EXPECT_TRUE(module->setProperty("tempo", seven));
    ASSERT_TRUE(module->getProperty(value, "tempo"));
    EXPECT_EQ(value.toInt(), 7);
}

// Text beyond the BMP crosses both ways as its surrogate pair, two units
// for the script as well as for native code.
TEST_F(EngineTest, TextBeyondTheBasicPlaneCrossesBothWaysIntact)
{
    // The mark makes the file's text UTF-8.
    AutoPtr<IScript> script =
        scriptOf(*m_manager.get(), "\xEF\xBB\xBF({ echo: function (s) { return s + '|' + s.length; },\n"
                                   "   literal: function () { return '\xF0\x9D\x84\x9E'.length + '|' +\n"
                                   "                                 ('\xF0\x9D\x84\x9E' === '\\uD834\\uDD1E'); },\n"
                                   "   escaped: function () { return '\\uD834\\uDD1E\\u00E4'; } })\n");
    // The script text starts with the three-byte mark, and without it the bytes inside the
    // literals might be read in another encoding.
    IUnknown* result = m_manager->executeScript(*script.get());
    ASSERT_NE(result, nullptr);
    AutoPtr<IScriptObject> module(static_cast<IScriptObject*>(result));
    struct Row {
        const char* method;
        const char* argument;
        const char* answer;
    };
    // The sign takes four bytes in UTF-8 and two units in UTF-16, D834 and DD1E, hence the length
    // 2. The second row has characters of one, two and three bytes, each a single unit, hence 3.
    // The last two rows compare a literal with its escaped form and send a pair built from escapes
    // to native code.
    const Row rows[] = {
        {"echo", "\xF0\x9D\x84\x9E", "\xF0\x9D\x84\x9E|2"},
        {"echo", "a\xC3\xA4\xE2\x82\xAC", "a\xC3\xA4\xE2\x82\xAC|3"},
        {"literal", nullptr, "2|true"},
        {"escaped", nullptr, "\xF0\x9D\x84\x9E\xC3\xA4"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        Message call(row.method);
        // For rows without an argument the empty text just keeps a null pointer away from the
        // constructor. It is not added to the call.
        const String text(row.argument != nullptr ? row.argument : "", kEncodingUtf8);
        Variant argument;
        argument.setString(text);
        if (row.argument != nullptr)
            call.addArgument(argument);
        Variant answer;
        ASSERT_TRUE(module->invokeMethod(answer, call));
        const String expected(row.answer, kEncodingUtf8);
        // Compares the full strings. The narrowed text serves the failure message alone.
        EXPECT_EQ(answer.asString().compare(expected), 0) << narrow(answer.asString());
    }
    EXPECT_TRUE(errors().empty());
}

// Native text ends at U+0000: a script text holding one is refused where it
// would cross into native code, never cut there, and each refusal says why.
TEST_F(EngineTest, AScriptTextHoldingANulIsRefusedInsteadOfCut)
{
    ScriptEngineInstance* engine = m_manager->engineAt(0);
    ASSERT_NE(engine, nullptr);
    AutoPtr<Probe> probe(new Probe);
    engine->context().setGlobalObject("probe", probe.get());

    // A native method's argument and a native property: the script is told.
    AutoPtr<IScript> calls =
        scriptOf(*m_manager.get(), "try { probe.log('a\\u0000b'); } catch (e) { probe.log('call ' + e.name); }\n"
                                   "try { probe.count = 'a\\u0000b'; } catch (e) { probe.log('set ' + e.name); }\n");
    Variant ignored;
    // The script itself succeeds, because each refusal arrives as an exception that it catches.
    // The native side is not entered with a shortened text.
    ASSERT_TRUE(m_manager->runScript(ignored, *calls.get()));
    // The two entries come from the catch blocks. Had the refused call reached "log", a cut "a"
    // would stand before them.
    EXPECT_EQ(probe->lines, (std::vector<std::string>{"call TypeError", "set TypeError"}));
    // Still the starting value: the refused assignment did not get as far as the probe's setter.
    EXPECT_EQ(probe->count, 1);

    // A script method's answer and a script property: native code is told.
    AutoPtr<IScript> module =
        scriptOf(*m_manager.get(), "({ held: 'a\\u0000b', make: function () { return this.held; } })\n");
    IUnknown* result = m_manager->executeScript(*module.get());
    ASSERT_NE(result, nullptr);
    AutoPtr<IScriptObject> object(static_cast<IScriptObject*>(result));
    Message make("make");
    Variant made;
    // The function runs and returns its text, but that text cannot cross, so the call fails and
    // the answer stays empty rather than holding "a".
    EXPECT_FALSE(object->invokeMethod(made, make));
    EXPECT_EQ(made.asString().length(), 0);
    Variant held;
    EXPECT_FALSE(object->getProperty(held, "held"));
    const std::vector<std::string> said = errors();
    // One report for the call and one for the property read, with nothing from the first script,
    // whose exceptions were caught.
    ASSERT_EQ(said.size(), 2u);
    for (const std::string& message : said)
        EXPECT_NE(message.find("U+0000"), std::string::npos) << message;

    engine->context().setGlobalObject("probe", nullptr);
}

// Getters, frozen objects and proxies may throw inside the engine while
// native code reads, writes or calls: each access fails and is reported.
TEST_F(EngineTest, AccessesThatThrowInsideTheScriptFailAndAreReported)
{
    AutoPtr<IScript> script =
        scriptOf(*m_manager.get(), "({ good: 2,\n"
                                   "   get bad() { throw new Error('getter'); },\n"
                                   "   set bad(v) { throw new Error('setter'); },\n"
                                   "   frozen: Object.freeze({ a: 1 }),\n"
                                   "   trapped: new Proxy({}, { has: function () { throw new Error('has'); },\n"
                                   "                            get: function () { throw new Error('get'); },\n"
                                   "                            set: function () { throw new Error('set'); } }) })\n");
    IUnknown* result = m_manager->executeScript(*script.get());
    ASSERT_NE(result, nullptr);
    AutoPtr<IScriptObject> module(static_cast<IScriptObject*>(result));
    // The two inner objects are held in variants, so they stay alive while their raw object
    // pointers are used in the rows below.
    Variant frozen;
    Variant trapped;
    ASSERT_TRUE(module->getProperty(frozen, "frozen"));
    ASSERT_TRUE(module->getProperty(trapped, "trapped"));
    ASSERT_EQ(frozen.kind(), Variant::kObject);
    ASSERT_EQ(trapped.kind(), Variant::kObject);

    struct Row {
        const char* name;
        IScriptObject* object;
        const char* property;
        const char* error;
    };
    // For the proxy the first report comes from its "has" trap and not from "get", since a read
    // asks whether the property exists before it fetches the value. The message expected here is
    // that of the read, the first of the three accesses.
    const Row rows[] = {
        {"getter", module.get(), "bad", "Error: getter"},
        {"proxy", trapped.objectValue(), "x", "Error: has"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ErrorHandler::instance().pushContext();
        Variant value;
        EXPECT_FALSE(row.object->getProperty(value, row.property));
        Variant five;
        five.setInt(5);
        EXPECT_FALSE(row.object->setProperty(row.property, five));
        // Calling a method has to fetch the function first, so the throwing getter or trap fails
        // the call before there is anything to call.
        Message call(row.property);
        Variant called;
        EXPECT_FALSE(row.object->invokeMethod(called, call));
        const std::vector<std::string> messages = errors();
        // One report for each of the read, the write and the call: a failed access neither reports
        // twice nor stops the next one.
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_NE(messages[0].find(row.error), std::string::npos) << messages[0];
        ErrorHandler::instance().popContext();
    }

    // A frozen object keeps its value; the heap goes on working.
    ErrorHandler::instance().pushContext();
    Variant five;
    five.setInt(5);
    // A plain script assignment to a frozen object can fail silently. Written from native code, it
    // has to answer false and leave one report.
    EXPECT_FALSE(frozen.objectValue()->setProperty("a", five));
    EXPECT_EQ(errors().size(), 1u);
    ErrorHandler::instance().popContext();
    Variant value;
    ASSERT_TRUE(frozen.objectValue()->getProperty(value, "a"));
    EXPECT_EQ(value.toInt(), 1);
    ASSERT_TRUE(module->getProperty(value, "good"));
    EXPECT_EQ(value.toInt(), 2);
    EXPECT_TRUE(errors().empty());

    // A global the script made read-only keeps its value, and the object
    // offered in its place is not held.
    AutoPtr<IScript> fixing = scriptOf(*m_manager.get(), "Object.defineProperty(this, 'fixed', { value: 1 });\n");
    Variant argument;
    ASSERT_TRUE(m_manager->runScript(argument, *fixing.get()));
    AutoPtr<Probe> probe(new Probe);
    ErrorHandler::instance().pushContext();
    // The call's failure is visible here through the reported event, which is why a context is
    // pushed around it.
    m_manager->engineAt(0)->context().setGlobalObject("fixed", probe.get());
    EXPECT_EQ(errors().size(), 1u);
    ErrorHandler::instance().popContext();
    // Collects first, so that a reference the engine had merely not yet dropped is not mistaken
    // for one it holds on to. The count of 1 is the test's own.
    m_manager->collectGarbage(true);
    EXPECT_EQ(probe->referenceCount(), 1);
    // A changed global would make this script throw, and so fail the run below.
    AutoPtr<IScript> reading = scriptOf(*m_manager.get(), "if (fixed !== 1) throw new Error('changed');\n");
    EXPECT_TRUE(m_manager->runScript(argument, *reading.get()));
}

TEST_F(EngineTest, AScriptObjectAsAnObserverIsTheScriptWhenItSaysSo)
{
    registerFrameworkStubClasses();
    // A script that denies the interface gets the framework object's own
    // observer, which does nothing; one that implements it hears the call.
    struct Row {
        const char* answer;
        const char* heard;
    };
    // Both scripts are handed the same "Changed" message. With "this" the script's notify appends
    // the id to "heard"; with "null" its notify is not called and "heard" stays empty.
    const Row rows[] = {{"this", "Changed"}, {"null", ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        const std::string source = std::string("({ heard: '', queryInterface: function (iid) { return ") + row.answer +
                                   "; },\n   notify: function (subject, message) { this.heard += message.id; } })\n";
        AutoPtr<IScript> script = scriptOf(*m_manager.get(), source.c_str());
        IUnknown* result = m_manager->executeScript(*script.get());
        ASSERT_NE(result, nullptr);
        AutoPtr<IScriptObject> module(static_cast<IScriptObject*>(result));
        // Asked directly, without wrapping it first.
        IObserver* first = nullptr;
        IObserver* second = nullptr;
        // The query succeeds in both rows. A script that returns null does not make the interface
        // unavailable, so the result code does not tell whether the script is listening.
        ASSERT_EQ(module->queryInterface(kIidObserver, reinterpret_cast<void**>(&first)), kResultOk);
        // One stub while it lives: the same interface again.
        ASSERT_EQ(module->queryInterface(kIidObserver, reinterpret_cast<void**>(&second)), kResultOk);
        EXPECT_EQ(first, second);
        // Each successful query adds a reference even though the pointer is the same, so both have
        // to be released.
        second->release();
        Message message("Changed");
        // There is no subject here, so the script's notify is called without one and must not
        // depend on it.
        first->notify(nullptr, &message);
        Variant heard;
        ASSERT_TRUE(module->getProperty(heard, "heard"));
        EXPECT_EQ(narrow(heard.asString()), row.heard);
        first->release();
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(EngineTest, AScriptObserverThroughAGenericStubHearsTheRegistryChannel)
{
    AutoPtr<Probe> probe(new Probe);
    ScriptEngineInstance* engine = stubbedEngineWith(*probe.get());
    ASSERT_NE(engine, nullptr);
    // The script passes its observer to native code through "keep", since running a script, unlike
    // executing it, gives back no object.
    AutoPtr<IScript> script =
        scriptOf(*m_manager.get(), "probe.keep({\n"
                                   "  queryInterface: function (iid) { return this; },\n"
                                   "  notify: function (channel, message) {\n"
                                   "    probe.log(channel + ' ' + message.id + ' ' + message.argCount);\n"
                                   "  }\n"
                                   "});\n");
    Variant argument;
    ASSERT_TRUE(m_manager->runScript(argument, *script.get()));
    ASSERT_EQ(probe->kept.kind(), Variant::kObject);
    AutoPtr<IScriptObject> stub(m_manager->wrapScriptObject(probe->kept.objectValue()));
    ASSERT_NE(stub.get(), nullptr);
    // From here the stub keeps the script object alive, not the probe, which is what the release
    // at the end relies on.
    probe->kept.clear();
    IObserver* observer = nullptr;
    ASSERT_EQ(stub->queryInterface(kIidObserver, reinterpret_cast<void**>(&observer)), kResultOk);

    ChannelObserver channel("Zyn.PlugIns", observer);
    // Observing is switched on just around the update, so the channel's signals from other steps
    // do not reach the script.
    channel.setObserving(true);
    ClassInfo info;
    info.classID.fromCString("{6A5D2E10-0000-0000-0000-0000000000F1}");
    info.name = String("Extra");
    // A category of its own, so that the update below has a category change to announce.
    info.category = String("Extras");
    m_factory->registerClass(info, &newDuktapeEngine, nullptr);
    EXPECT_EQ(m_registry->updateFactory(m_factory.get()), kResultOk);
    channel.setObserving(false);
    // One signal with one argument. The channel name arrives in lower case although the observer
    // was set up with "Zyn.PlugIns".
    EXPECT_EQ(probe->lines, (std::vector<std::string>{"zyn.plugins ClassCategoryChanged 1"}));
    EXPECT_TRUE(errors().empty());

    // Released: the stub, its interface stub and the script object go.
    observer->release();
    stub = AutoPtr<IScriptObject>();
    // The probe's count can return to 1 only when the script object and the stubs around it no
    // longer hold anything.
    releaseProbe(*engine, *probe.get());
}

// One script object is one native object while it lives, so the observer a
// script unadvises is the one it advised.
TEST_F(EngineTest, AScriptObserverAdvisedThroughTheHostIsUnadvisedByTheSameObject)
{
    AutoPtr<Probe> probe(new Probe);
    ScriptEngineInstance* engine = stubbedEngineWith(*probe.get());
    ASSERT_NE(engine, nullptr);
    AutoPtr<IScript> script =
        scriptOf(*m_manager.get(), "var heard = [];\n"
                                   "var watcher = { queryInterface: function (iid) { return this; },\n"
                                   "                notify: function (channel, message) {\n"
                                   "                    heard.push(channel + ':' + message.id); } };\n"
                                   "Host.Signals.advise('engine.test', watcher);\n"
                                   "Host.Signals.signal('engine.test', 'one');\n"
                                   "Host.Signals.unadvise('engine.test', watcher);\n"
                                   "Host.Signals.unadvise('engine.test', watcher);\n"
                                   "Host.Signals.signal('engine.test', 'two');\n"
                                   "probe.log(heard.join(','));\n");
    Variant argument;
    ASSERT_TRUE(m_manager->runScript(argument, *script.get()));
    // "one" arrives while the watcher is advised and "two" after it was removed, so a single entry
    // remains. The second unadvise finds nothing to remove and is no error.
    EXPECT_EQ(probe->lines, (std::vector<std::string>{"engine.test:one"}));
    EXPECT_TRUE(errors().empty());

    // Read twice from native code, a script object gives one object.
    AutoPtr<IScript> twice = scriptOf(*m_manager.get(), "({ a: watcher, b: watcher })\n");
    AutoPtr<IScriptObject> pair(static_cast<IScriptObject*>(m_manager->executeScript(*twice.get())));
    ASSERT_NE(pair.get(), nullptr);
    Variant a;
    Variant b;
    ASSERT_TRUE(pair->getProperty(a, "a"));
    ASSERT_TRUE(pair->getProperty(b, "b"));
    // Compares addresses. Two wrappers for one script object would make it impossible to unadvise
    // an observer by passing it again.
    EXPECT_EQ(a.objectValue(), b.objectValue());
    // The variants and the pair each hold script objects, so all of them go before the probe's
    // count is checked.
    a.clear();
    b.clear();
    pair = AutoPtr<IScriptObject>();
    releaseProbe(*engine, *probe.get());
}

// An observer that signals its own channel nests native and script calls
// without end: the nesting is refused at a bound, reported once, and every
// level unwinds through its own frames.
TEST_F(EngineTest, CallsNestedWithoutEndAreRefusedAtABound)
{
    AutoPtr<Probe> probe(new Probe);
    ScriptEngineInstance* engine = stubbedEngineWith(*probe.get());
    ASSERT_NE(engine, nullptr);
    // The first signal calls notify, which signals again, and so on. When the bound is reached the
    // innermost call is refused, and the levels above return one by one. The script then continues
    // after its first signal, removes the observer and logs the depth.
    AutoPtr<IScript> script =
        scriptOf(*m_manager.get(), "var depth = 0;\n"
                                   "var echo = { queryInterface: function (iid) { return this; },\n"
                                   "             notify: function (channel, message) {\n"
                                   "                 depth++;\n"
                                   "                 Host.Signals.signal('engine.echo', 'again'); } };\n"
                                   "Host.Signals.advise('engine.echo', echo);\n"
                                   "Host.Signals.signal('engine.echo', 'first');\n"
                                   "Host.Signals.unadvise('engine.echo', echo);\n"
                                   "Host.Signals.signal('engine.echo', 'unheard');\n"
                                   "probe.log(String(depth > 10 && depth < 1000));\n"
                                   "probe.count = depth;\n");
    Variant argument;
    // The run succeeds: the refusal is reported from within the nested calls and does not end the
    // outermost script.
    ASSERT_TRUE(m_manager->runScript(argument, *script.get()));
    // Checks a range and not an exact number, so the bound may be changed within it without
    // breaking this test.
    EXPECT_EQ(probe->lines, (std::vector<std::string>{"true"}));
    const std::vector<std::string> messages = errors();
    // One event for the entire nest, however many levels unwind.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("RangeError: script calls nested"), std::string::npos) << messages[0];

    // The same depth again: nothing was left half-unwound.
    const std::int64_t depth = probe->count;
    // Starts over with the same observer. If some levels had not been counted back, the bound
    // would be reached sooner and the depth would differ.
    AutoPtr<IScript> again = scriptOf(*m_manager.get(), "depth = 0;\n"
                                                        "Host.Signals.advise('engine.echo', echo);\n"
                                                        "Host.Signals.signal('engine.echo', 'second');\n"
                                                        "Host.Signals.unadvise('engine.echo', echo);\n"
                                                        "probe.count = depth;\n");
    ASSERT_TRUE(m_manager->runScript(argument, *again.get()));
    EXPECT_EQ(probe->count, depth);
    releaseProbe(*engine, *probe.get());
}

TEST_F(EngineTest, AMessageKeptByAScriptIsLetGoWhenItsCallEnds)
{
    AutoPtr<Probe> probe(new Probe);
    ScriptEngineInstance* engine = stubbedEngineWith(*probe.get());
    ASSERT_NE(engine, nullptr);
    AutoPtr<IScript> script =
        scriptOf(*m_manager.get(), "var kept = null;\n"
                                   "probe.keep({ queryInterface: function (iid) { return this; },\n"
                                   "             notify: function (subject, message) { kept = message; } });\n");
    Variant argument;
    ASSERT_TRUE(m_manager->runScript(argument, *script.get()));
    AutoPtr<IScriptObject> stub(m_manager->wrapScriptObject(probe->kept.objectValue()));
    probe->kept.clear();
    IObserver* observer = nullptr;
    ASSERT_EQ(stub->queryInterface(kIidObserver, reinterpret_cast<void**>(&observer)), kResultOk);

    // Lives on the heap and is reference counted, because the script's object for it takes a
    // reference of its own.
    AutoPtr<Message> message(new Message("changed"));
    AutoPtr<Probe> subject(new Probe);
    const std::int32_t before = message->referenceCount();
    observer->notify(subject->asSubject(), message.get());
    // This fixture has its own manager, while the stub turns to the process-wide one to let
    // messages go. The reference is therefore still there after notify, and the next step drops it
    // by hand.
    EXPECT_GT(message->referenceCount(), before);
    // The engine knows a native object by its script interface pointer, so the message is passed
    // as that and not as its own type.
    EXPECT_TRUE(m_manager->releaseTemporary(static_cast<IScriptObject*>(message.get())));
    EXPECT_EQ(message->referenceCount(), before);
    // The second request finds nothing left to let go. It answers false and does not lower the
    // count again.
    EXPECT_FALSE(m_manager->releaseTemporary(static_cast<IScriptObject*>(message.get())));

    // The script's copy is empty now, never a dangling object.
    message = AutoPtr<Message>();
    AutoPtr<IScript> later = scriptOf(*m_manager.get(), "probe.log(typeof kept.id);\n");
    EXPECT_TRUE(m_manager->runScript(argument, *later.get()));
    EXPECT_EQ(probe->lines, (std::vector<std::string>{"undefined"}));
    observer->release();
    stub = AutoPtr<IScriptObject>();
    engine->context().setGlobalObject("probe", nullptr);
    m_manager->collectGarbage(true);
}

// The process-wide manager, whose engines a GenericStub asks to let a
// notification's message go once the script's "notify" has returned.
TEST(ProcessWideEngine, ANotifiedMessageIsLetGoAfterTheCallAlsoWhenTheScriptThrows)
{
    struct Row {
        const char* name;
        const char* body;
        bool fails;
    };
    // In each row the script keeps the message in a global. The throwing row checks that the
    // release does not depend on a normal return, and the freezing row that a script cannot
    // prevent it by locking the object.
    const Row rows[] = {
        {"returns", "kept = message;", false},
        {"throws", "kept = message; throw new Error('refused');", true},
        {"freezes", "kept = message; Object.freeze(message); Object.seal(message);", false},
    };
    Threads::registerMainThread();
    registerFrameworkStubClasses();
    AutoPtr<ClassFactory> engines(new ClassFactory);
    ASSERT_TRUE(registerDuktapeEngine(*engines.get()));
    // Registry and manager are the shared ones here, so what this test adds to them has to be
    // taken out again at its end.
    ASSERT_EQ(PlugInManager::instance().registerFactory(engines.get()), kResultOk);
    ScriptingManager& manager = ScriptingManager::instance();
    const UID package{0xBB, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    manager.registerPackage("notified", &package, true);
    // Looked up by type and not by position, as the shared manager need not have this engine
    // first.
    ScriptEngineInstance* engine = manager.findEngineForMimeType(String("application/javascript"));
    ASSERT_NE(engine, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ErrorHandler::instance().pushContext();
        AutoPtr<Probe> probe(new Probe);
        engine->context().setGlobalObject("probe", probe.get());
        // Declares "kept" anew with null, so a row does not see the message of the row before it
        // in the same heap.
        const std::string source = std::string("var kept = null;\n"
                                               "probe.keep({ queryInterface: function (iid) { return this; },\n"
                                               "             notify: function (subject, message) { ") +
                                   row.body + " } });\n";
        AutoPtr<IScript> script = scriptOf(manager, source.c_str());
        Variant argument;
        ASSERT_TRUE(manager.runScript(argument, *script.get()));
        AutoPtr<IScriptObject> stub(manager.wrapScriptObject(probe->kept.objectValue()));
        ASSERT_NE(stub.get(), nullptr);
        probe->kept.clear();
        IObserver* observer = nullptr;
        ASSERT_EQ(stub->queryInterface(kIidObserver, reinterpret_cast<void**>(&observer)), kResultOk);

        AutoPtr<Message> message(new Message("changed"));
        AutoPtr<Probe> subject(new Probe);
        const std::int32_t before = message->referenceCount();
        observer->notify(subject->asSubject(), message.get());
        // Unlike in the test before, nobody calls releaseTemporary: the count has to be back as
        // soon as notify returns, also after a throw.
        EXPECT_EQ(message->referenceCount(), before);
        const ErrorContext* context = ErrorHandler::instance().getCurrentContext();
        // The context is tested first because it may be null. An event is expected in the throwing
        // row and in no other.
        EXPECT_EQ(context != nullptr && context->getEventCount() > 0, row.fails);

        message = AutoPtr<Message>();
        AutoPtr<IScript> later = scriptOf(manager, "probe.log(typeof kept + ' ' + typeof kept.id);\n");
        EXPECT_TRUE(manager.runScript(argument, *later.get()));
        // The type "object" alone would also fit null, but reading "id" of null would throw and
        // fail the run. So the script still has its object, now without a message behind it.
        EXPECT_EQ(probe->lines, (std::vector<std::string>{"object undefined"}));
        observer->release();
        stub = AutoPtr<IScriptObject>();
        engine->context().setGlobalObject("probe", nullptr);
        // Clears the shared heap at the end of each row, within the row's error context, so that
        // the probe's count of 1 shows that nothing is carried over into the next row.
        manager.collectGarbage(true);
        EXPECT_EQ(probe->referenceCount(), 1);
        ErrorHandler::instance().popContext();
    }
    // The package goes before the factory, as in the fixture, and before the local factory pointer
    // gives up its reference.
    manager.unregisterPackage(&package, true);
    PlugInManager::instance().unregisterFactory(engines.get());
}

}  // namespace duktape_engine_test
