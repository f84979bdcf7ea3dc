#include "cloud/base/attributes.h"
#include "cloud/base/kernel.h"
#include "cloud/class_registrations.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/storable_object.h"
#include "cloud/service/server_product.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace server_product_test {

using namespace Zyn;
using namespace service_test;

TEST(ServerProduct, AnEmptyListGivesTenEmptyTexts)
{
    ServerProduct product;
    for (int i = 0; i < ServerProduct::kFieldCount; ++i)
        product.setField(static_cast<ServerProduct::Field>(i), String("old"));
    Attributes empty;
    Storage storage(empty);
    ASSERT_TRUE(product.load(storage));
    for (int i = 0; i < ServerProduct::kFieldCount; ++i)
        EXPECT_TRUE(product.field(static_cast<ServerProduct::Field>(i)).isEmpty()) << i;
}

TEST(ServerProduct, SavingAndLoadingKeepsEveryTextExactly)
{
    ServerProduct product;
    const char* const values[] = {
        "plugin", "com.example.strings", "", "1.2.3", "Strings \xC3\xA9", "soundpack", "free", "",
        "short",  "A long description."};
    for (int i = 0; i < ServerProduct::kFieldCount; ++i)
        product.setField(static_cast<ServerProduct::Field>(i), text(values[i]));
    Attributes saved;
    Storage storage(saved);
    ASSERT_TRUE(product.save(storage));
    ASSERT_EQ(saved.countAttributes(), ServerProduct::kFieldCount);
    for (int i = 0; i < ServerProduct::kFieldCount; ++i) {
        CString name;
        saved.getAttributeName(name, i);
        EXPECT_STREQ(name.chars(), ServerProduct::attributeName(static_cast<ServerProduct::Field>(i)));
    }
    ServerProduct back;
    ASSERT_TRUE(back.load(storage));
    for (int i = 0; i < ServerProduct::kFieldCount; ++i)
        EXPECT_EQ(utf8Of(back.field(static_cast<ServerProduct::Field>(i))), values[i]) << i;
    // A number stored under a name reads as its decimal text.
    Attributes numbers;
    numbers.setInt("version", 7);
    Storage numberStorage(numbers);
    back.load(numberStorage);
    EXPECT_EQ(utf8Of(back.field(ServerProduct::Field::version)), "7");
}

TEST(ServerProduct, ACopyIsIndependentOfItsSource)
{
    ServerProduct source;
    source.setField(ServerProduct::Field::title, String("Original"));
    source.setField(ServerProduct::Field::policy, String("paid"));
    Object* made = source.clone();
    auto* copy = dynamic_cast<ServerProduct*>(made);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(utf8Of(copy->field(ServerProduct::Field::policy)), "paid");
    copy->setField(ServerProduct::Field::title, String("Changed"));
    EXPECT_EQ(utf8Of(source.field(ServerProduct::Field::title)), "Original");
    EXPECT_EQ(utf8Of(copy->field(ServerProduct::Field::title)), "Changed");
    EXPECT_TRUE(copy->isClass(ServerProduct::metaClass()));
    copy->release();
    Object* direct = ServerProduct::metaClass().createObject();
    ASSERT_NE(direct, nullptr);
    direct->release();
}

// An archive names its objects by class name; a product in one reads back
// as a product, made by name.
TEST(ServerProduct, AnArchivedProductReadsBackMadeByItsClassName)
{
    Korvanta::loadCloudLibrary();
    auto* product = new ServerProduct;
    product->setField(ServerProduct::Field::identifier, String("com.example.strings"));
    product->setField(ServerProduct::Field::title, String("Strings"));
    Attributes saved;
    ASSERT_TRUE(saved.setObject("product", product, 4));
    product->release();
    auto* stream = new MemoryStream;
    {
        XmlArchive archive(*stream);
        ASSERT_TRUE(archive.saveAttributes("Reply", saved));
    }
    const std::string document = bytesOf(*stream);
    EXPECT_NE(document.find("ServerProduct"), std::string::npos) << document;
    stream->seek(0, kSeekSet);
    Attributes back;
    {
        XmlArchive archive(*stream);
        ASSERT_TRUE(archive.loadAttributes("Reply", back));
    }
    stream->release();
    auto* read = dynamic_cast<ServerProduct*>(back.getObject("product", ServerProduct::metaClass()));
    ASSERT_NE(read, nullptr) << document;
    EXPECT_EQ(utf8Of(read->field(ServerProduct::Field::identifier)), "com.example.strings");
    EXPECT_EQ(utf8Of(read->field(ServerProduct::Field::title)), "Strings");
    EXPECT_TRUE(read->field(ServerProduct::Field::policy).isEmpty());
    read->release();  // taken from the list's queue
    Object* made = Zyn::Kernel::instance().classList().createObject("ServerProduct");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isClass(ServerProduct::metaClass()));
    made->release();
}

}  // namespace server_product_test
