/*
 * Pins down how FileResource counts its opens, through a subclass whose three protected steps
 * count their runs and fail on request. Calls to open and close nest, and the steps run just at
 * the change between closed and open, so the tests compare the counters with isOpen(). They also
 * check what an open resource refuses and that its interface can be queried. The resources come
 * from new and are given up with release(), not delete.
 */
#include "cloud/io/file_resource.h"

#include <gtest/gtest.h>

#include <cstring>

namespace file_resource_test {

using namespace Zyn;

// Records how often each step ran; each step fails on request.
class CountingResource final : public FileResource {
public:
    bool failOpen = false;
    bool failCreate = false;
    bool failClose = false;
    int opened = 0;
    int created = 0;
    int closed = 0;
    IFileSystem* getRootFileSystem() override { return nullptr; }
    std::int32_t countOpenStreams() const override { return 0; }

protected:
    // The && stops before the increment when a failure is requested, so a failed step is not
    // counted. After an increment the comparison holds, and the step reports success.
    bool openResource(std::int32_t) override { return !failOpen && ++opened > 0; }
    bool createResource(std::int32_t) override { return !failCreate && ++created > 0; }
    bool closeResource() override { return !failClose && ++closed > 0; }
};

Url fileUrl(const char* path)
{
    Url url;
    url.fromPosixPath(path, kUrlFile);
    return url;
}

TEST(FileResourceTest, OpensAtTheFirstOpenAndClosesAtTheLastClose)
{
    auto* resource = new CountingResource;
    EXPECT_FALSE(resource->isOpen());
    // Closing a resource that was never opened succeeds without running the close step.
    EXPECT_TRUE(resource->close());
    EXPECT_EQ(resource->closed, 0);
    ASSERT_TRUE(resource->open(0));
    ASSERT_TRUE(resource->open(0));
    EXPECT_EQ(resource->opened, 1);
    // The refused create leaves the count at two: the next close drops it to one, and the one
    // after that reaches the close step.
    EXPECT_FALSE(resource->create(0));
    EXPECT_TRUE(resource->close());
    EXPECT_TRUE(resource->isOpen());
    EXPECT_EQ(resource->closed, 0);
    // A failed close keeps the resource open, and a later one closes it.
    resource->failClose = true;
    EXPECT_FALSE(resource->close());
    EXPECT_TRUE(resource->isOpen());
    resource->failClose = false;
    EXPECT_TRUE(resource->close());
    EXPECT_FALSE(resource->isOpen());
    EXPECT_EQ(resource->closed, 1);
    // Creating counts one open; closing it once closes.
    ASSERT_TRUE(resource->create(0));
    EXPECT_TRUE(resource->close());
    EXPECT_FALSE(resource->isOpen());
    EXPECT_EQ(resource->created, 1);
    EXPECT_EQ(resource->closed, 2);
    resource->release();
}

TEST(FileResourceTest, FailedStepsLeaveItClosedAndTheUrlIsFixedWhileOpen)
{
    auto* resource = new CountingResource;
    resource->failOpen = true;
    resource->failCreate = true;
    EXPECT_FALSE(resource->open(0));
    EXPECT_FALSE(resource->create(0));
    EXPECT_FALSE(resource->isOpen());
    EXPECT_TRUE(resource->close());
    EXPECT_EQ(resource->closed, 0);

    resource->failOpen = false;
    // The failed open and create must not leave a count behind, or setUrl would be refused here as
    // it is further down.
    ASSERT_TRUE(resource->setUrl(fileUrl("/tmp/first.package")));
    ASSERT_TRUE(resource->open(0));
    EXPECT_FALSE(resource->setUrl(fileUrl("/tmp/second.package")));
    EXPECT_TRUE(resource->getUrl().isEqualUrl(fileUrl("/tmp/first.package"), true));
    // Open: it exists, and its file is not removed under it.
    EXPECT_TRUE(resource->exists());
    EXPECT_FALSE(resource->remove(0));
    EXPECT_TRUE(resource->close());
    EXPECT_TRUE(resource->setUrl(fileUrl("/tmp/second.package")));
    EXPECT_TRUE(resource->getUrl().isEqualUrl(fileUrl("/tmp/second.package"), true));
    resource->release();
}

TEST(FileResourceTest, AnswersItsInterfaceUnderItsClassName)
{
    auto* resource = new CountingResource;
    IFileResource* answered = nullptr;
    ASSERT_EQ(resource->queryInterface(kIidFileResource, reinterpret_cast<void**>(&answered)), kResultOk);
    EXPECT_EQ(answered, static_cast<IFileResource*>(resource));
    // Gives back the reference the query added; the one from new is released at the end.
    answered->release();
    EXPECT_STREQ(FileResource::metaClass().className, "FileResource");
    EXPECT_STREQ(FileResource::metaClass().parent->className, Object::metaClass().className);
    resource->release();
}

}  // namespace file_resource_test
