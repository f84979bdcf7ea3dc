// The file-type registry's interfaces: its slots, the iterators, the
// delegate and the script methods of "FileTypes".
#include "cloud/base/container.h"
#include "cloud/base/message.h"
#include "cloud/base/variant.h"
#include "cloud/io/file_type.h"
#include "cloud/io/url.h"
#include "cloud/system/file_type_registry.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace file_type_registry_test {

using namespace Zyn;

// Answers the delegate interface with a fixed value, counting its calls.
class FixedDelegate final : public Unknown, public IFileTypeDelegate {
public:
    explicit FixedDelegate(bool answer) : m_answer(answer) {}
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (iid == kIidFileTypeDelegate) {
            retain();
            *object = static_cast<IFileTypeDelegate*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    bool delegateRequest(IUnknown* subject) override
    {
        lastSubject = subject;
        ++calls;
        return m_answer;
    }
    IUnknown* lastSubject = nullptr;
    int calls = 0;

private:
    bool m_answer;
};

TEST(FileTypeRegistryInterfaces, SlotsIteratorsAndTheDelegate)
{
    FileTypeRegistry& registry = FileTypeRegistry::instance();
    IFileTypeRegistry* slots = nullptr;
    ASSERT_EQ(registry.queryInterface(kIidFileTypeRegistry, reinterpret_cast<void**>(&slots)), kResultOk);
    ASSERT_EQ(slots->registerFileType(FileType(String("rgt1"), String("application/x-one"))), kResultOk);
    ASSERT_EQ(slots->registerFileType(FileType(String("rgt2"), String("application/x-two"))), kResultOk);

    // The iterator walks boxed copies in registration order; the last two are ours.
    std::vector<std::string> extensions;
    Iterator* types = slots->newFileTypeIterator();
    ASSERT_NE(types, nullptr);
    while (Object* item = types->next())
        extensions.push_back(cloud_test::narrow(static_cast<Boxed::FileType*>(item)->record().extension));
    types->release();
    ASSERT_GE(extensions.size(), 2u);
    EXPECT_EQ(extensions[extensions.size() - 2], "rgt1");
    EXPECT_EQ(extensions.back(), "rgt2");

    // The handler iterator holds what was installed when it was made.
    auto* handler = new SimpleFileHandler(FileType(String("rgt1"), String()), nullptr, nullptr);
    const std::int32_t before = registry.handlerCount();
    slots->addHandler(handler);
    IUnknownIterator* handlers = slots->newHandlerIterator();
    ASSERT_NE(handlers, nullptr);
    int counted = 0;
    bool seen = false;
    while (IUnknown* each = handlers->nextUnknown()) {
        ++counted;
        seen = seen || each == static_cast<IFileHandler*>(handler);
    }
    EXPECT_EQ(counted, before + 1);
    EXPECT_TRUE(seen);
    slots->removeHandler(handler);
    handlers->release();
    handler->release();

    // The second interface forwards to the delegate; false without one.
    IFileTypeDelegate* forward = nullptr;
    ASSERT_EQ(registry.queryInterface(kIidFileTypeDelegate, reinterpret_cast<void**>(&forward)), kResultOk);
    EXPECT_FALSE(forward->delegateRequest(nullptr));
    auto* yes = new FixedDelegate(true);
    slots->setDelegate(static_cast<IFileTypeDelegate*>(yes));
    EXPECT_EQ(yes->referenceCount(), 2);
    auto* subject = new Url(String("file:///tmp/x.rgt1"));
    EXPECT_TRUE(forward->delegateRequest(static_cast<IUrl*>(subject)));
    EXPECT_EQ(yes->calls, 1);
    EXPECT_EQ(yes->lastSubject, static_cast<IUnknown*>(static_cast<IUrl*>(subject)));
    subject->release();

    auto* no = new FixedDelegate(false);
    slots->setDelegate(static_cast<IFileTypeDelegate*>(no));
    EXPECT_EQ(yes->referenceCount(), 1);
    EXPECT_FALSE(forward->delegateRequest(nullptr));
    slots->setDelegate(nullptr);
    EXPECT_EQ(no->referenceCount(), 1);
    yes->release();
    no->release();

    slots->unregisterFileType(FileType(String("rgt1"), String()));
    slots->unregisterFileType(FileType(String("rgt2"), String()));
}

TEST(FileTypeRegistryInterfaces, TheScriptMethodsOfFileTypes)
{
    FileTypeRegistry& registry = FileTypeRegistry::instance();
    auto* boxed = new Boxed::FileType(FileType(String("rgs"), String("application/x-script")));
    Variant type;
    type.setObject(boxed);
    Variant result;

    Message registering("registerFileType", type);
    ASSERT_TRUE(registry.invokeMethod(result, registering));
    EXPECT_EQ(result.intValue(), kResultOk);
    Message again("registerFileType", type);
    ASSERT_TRUE(registry.invokeMethod(result, again));
    EXPECT_EQ(static_cast<std::uint32_t>(result.intValue()), 0x80075010u);
    FileType found;
    EXPECT_TRUE(registry.getFileTypeByMimeType(String("application/x-script"), found));

    auto* location = new Url(String("file:///tmp/rgs-folder/"), kUrlFolder);
    Variant where;
    where.setObject(location);
    const std::int32_t before = registry.handlerCount();
    Message adding("registerHandler", type, where);
    ASSERT_TRUE(registry.invokeMethod(result, adding));
    EXPECT_EQ(result.intValue(), kResultOk);
    EXPECT_EQ(registry.handlerCount(), before + 1);

    // A text argument names the extension.
    Variant extension;
    extension.assignText(String("RGS"));
    Message removing("unregisterHandler", extension);
    ASSERT_TRUE(registry.invokeMethod(result, removing));
    EXPECT_EQ(result.intValue(), kResultOk);
    EXPECT_EQ(registry.handlerCount(), before);
    Message removingAgain("unregisterHandler", extension);
    ASSERT_TRUE(registry.invokeMethod(result, removingAgain));
    EXPECT_EQ(static_cast<std::uint32_t>(result.intValue()), static_cast<std::uint32_t>(kResultFailed));

    Message unknown("listFileTypes");
    EXPECT_FALSE(registry.invokeMethod(result, unknown));

    registry.unregisterFileType(boxed->record());
    location->release();
    boxed->release();
}

}  // namespace file_type_registry_test
