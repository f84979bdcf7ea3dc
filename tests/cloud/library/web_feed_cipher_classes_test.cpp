// The atom, news feed, web client and cipher classes made by name once the library loaded.
#include "cloud/base/kernel.h"
#include "cloud/base/meta_class.h"
#include "cloud/class_registrations.h"

#include <gtest/gtest.h>

#include <cstring>

namespace web_feed_cipher_classes_test {

TEST(CloudLibraryClasses, WebFeedAndCipherClassesAreMadeByName)
{
    Korvanta::loadCloudLibrary();
    const Zyn::ClassList& classes = Zyn::Kernel::instance().classList();
    for (const char* name : {"Atom", "AtomTable", "NewsReader", "XmlNewsReader", "NewsItem", "NewsFeed", "NewsLink",
                             "WebCredentials", "WebClient", "SimpleFileClient", "Cipher"}) {
        Zyn::Object* object = classes.createObject(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_STREQ(object->getMetaClass().getClassName(), name);
        object->release();
    }
    // Abstract: listed, but no object.
    EXPECT_EQ(classes.createObject("WebClientProtocol"), nullptr);
    int protocols = 0;
    for (const Zyn::MetaClass* metaClass : classes.classes())
        protocols += std::strcmp(metaClass->getClassName(), "WebClientProtocol") == 0 ? 1 : 0;
    EXPECT_EQ(protocols, 1);
}

}  // namespace web_feed_cipher_classes_test
