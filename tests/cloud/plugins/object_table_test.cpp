// The object table: registration and its "changed" signal, the look-ups,
// the host-application fallback, URLs and the script methods.
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/class_registrations.h"
#include "cloud/io/url.h"
#include "cloud/io/xml_tree.h"
#include "cloud/plugins/object_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace object_table_test {

using namespace Zyn;

// Exercises a table of named objects: a fixture makes a new table per test, attaches the counter
// below as observer, and detaches it before releasing the table. Tests register objects, find them
// again by name, index, ID text or URL, and compare the counter with the registrations and
// removals that took effect. Script methods are reached through a helper that packs arguments into
// a message. The stack objects are unregistered inside their test, because the table lives on
// until teardown.
class ChangeCounter final : public Object {
public:
    void notify(ISubject*, Message* message) override
    {
        if (message != nullptr && std::strcmp(message->identifier(), "changed") == 0)
            ++changes;
    }
    int changes = 0;
};

class ObjectTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Korvanta::loadCloudLibrary();
        Threads::registerMainThread();
        table = new ObjectTable;
        // The counter is a member of the fixture, so it is still alive when teardown detaches it.
        table->addObserver(counter.asObserver());
    }
    void TearDown() override
    {
        table->removeObserver(counter.asObserver());
        table->release();
    }
    // Sends a script call with one or two arguments. A second argument of kind kEmpty counts as
    // absent, so an empty value cannot be passed there. A refused call is reported under the
    // method's name and does not stop the test.
    Variant call(const char* method, const Variant& first, const Variant& second = Variant())
    {
        Message message(method);
        message.addArgument(first);
        if (second.kind() != Variant::kEmpty)
            message.addArgument(second);
        Variant result;
        EXPECT_TRUE(table->invokeMethod(result, message)) << method;
        return result;
    }

    ChangeCounter counter;
    ObjectTable* table = nullptr;
};

Variant textValue(const char* text)
{
    const String string(text);
    Variant value;
    value.setString(string);
    // share() runs while the local string still exists; the caller uses the value after it is
    // gone.
    value.share();
    return value;
}

Variant objectValue(Object& object)
{
    Variant value;
    value.setObject(&object);
    return value;
}

TEST_F(ObjectTableTest, HostAppFindsTheFirstHostEntryAndNullWithoutOne)
{
    Object plain;
    Object host;
    Object laterHost;
    EXPECT_EQ(table->registerObject(plain.asUnknown(), UID(), "plain", 0), kResultOk);
    // An entry without the host flag does not count, so the result is null and not the first
    // entry.
    EXPECT_EQ(table->getObjectByName("HostApp"), nullptr);
    table->registerObject(host.asUnknown(), UID(), "main", kObjectIsHostApp);
    table->registerObject(laterHost.asUnknown(), UID(), "other", kObjectIsHostApp);
    EXPECT_EQ(table->getObjectByName("HostApp"), host.asUnknown());
    // The reserved name ignores case, while registered names do not: "Main" misses the entry
    // "main".
    EXPECT_EQ(table->getObjectByName("hostapp"), host.asUnknown());
    EXPECT_EQ(table->getObjectByName("Main"), nullptr);
    EXPECT_EQ(table->getObjectByName("main"), host.asUnknown());
    EXPECT_EQ(table->registerObject(nullptr, UID(), "none", 0), kResultInvalidPointer);
    // Three registrations succeeded; the one with a null pointer was refused and signalled
    // nothing.
    EXPECT_EQ(counter.changes, 3);
    table->unregisterObject(plain.asUnknown());
    table->unregisterObject(host.asUnknown());
    table->unregisterObject(laterHost.asUnknown());
}

TEST_F(ObjectTableTest, ATwiceRegisteredObjectUnregisteredOnceKeepsOneEntry)
{
    Object shared;
    table->registerObject(shared.asUnknown(), UID(), "first", 0);
    table->registerObject(shared.asUnknown(), UID(), "second", 0);
    EXPECT_EQ(table->unregisterObject(shared.asUnknown()), kResultOk);
    ASSERT_EQ(table->count(), 1);
    // Removal takes the earlier of the two entries, so "second" moves down to index 0.
    EXPECT_STREQ(table->nameAt(0).chars(), "second");
    EXPECT_EQ(table->objectAt(0), shared.asUnknown());
    EXPECT_STREQ(table->nameAt(1).chars(), "");
    EXPECT_EQ(table->objectAt(-1), nullptr);
    EXPECT_EQ(table->unregisterObject(shared.asUnknown()), kResultOk);
    EXPECT_EQ(table->unregisterObject(shared.asUnknown()), kResultFalse);
    // Two registrations and two removals make four; the third removal found nothing and sent no
    // signal.
    EXPECT_EQ(counter.changes, 4);
}

TEST_F(ObjectTableTest, ScriptsRegisterWithTheZeroIdAndFindByItsText)
{
    Object scripted;
    EXPECT_EQ(call("registerObject", objectValue(scripted), textValue("fromScript")).intValue(), 0);
    const Variant found = call("getObjectByID", textValue("{00000000-0000-0000-0000-000000000000}"));
    ASSERT_EQ(found.kind(), Variant::kObject);
    EXPECT_EQ(objectFrom(found.objectValue()), &scripted);
    // Text too short for an ID still makes a successful call, whose result holds a null object.
    EXPECT_EQ(call("getObjectByID", textValue("{00000000-0000-0000}")).objectValue(), nullptr);
    EXPECT_EQ(objectFrom(call("getObjectByName", textValue("fromScript")).objectValue()), &scripted);
    Variant property;
    // A registered name can also be read as a property of the table.
    EXPECT_TRUE(table->getProperty(property, "fromScript"));
    EXPECT_EQ(objectFrom(property.objectValue()), &scripted);
    EXPECT_EQ(call("unregisterObject", objectValue(scripted)).intValue(), 0);
    EXPECT_EQ(call("unregisterObject", objectValue(scripted)).intValue(), 1);
}

TEST_F(ObjectTableTest, UrlsNameTheEntryByHostAndFindPathsThroughItsNodes)
{
    auto* root = new ObjectNode(String("root"));
    auto* child = new ObjectNode(String("child"));
    root->addChild(child);
    table->registerObject(root->asUnknown(), UID(), "tree", 0);
    // Without a path the URL means the registered object itself.
    EXPECT_EQ(table->getObjectByUrl(Url(String("object://tree"), kUrlFolder)), root->asUnknown());
    IUnknown* found = table->getObjectByUrl(Url(String("object://tree/child"), kUrlFile));
    EXPECT_EQ(objectFrom(found), child);
    EXPECT_EQ(table->getObjectByUrl(Url(String("object://nobody/child"), kUrlFile)), nullptr);
    EXPECT_EQ(table->getObjectByUrl(Url(String("object://tree/missing"), kUrlFile)), nullptr);
    table->unregisterObject(root->asUnknown());
    root->release();
}

}  // namespace object_table_test
