/*
 * Checks how product and storage lists are filled from JSON replies and stored documents, and how
 * they are saved, compared, iterated and copied. Tests feed text through loadJson or loadDocument,
 * then look at the items through productAt and storageAt, comparing strings as UTF-8. The
 * round-trip tests save a filled list, load that text into a second list and save again, so a loss
 * on either side shows up as a difference. Tests build their own lists; what they share is the
 * library set up by the fixture, which has to be loaded before any list is used.
 */
#include "cloud/base/attributes.h"
#include "cloud/base/container.h"
#include "cloud/service/result_lists.h"
#include "service_test_support.h"
#include "tests/support/platform/debug_output_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace result_lists_test {

using namespace Zyn;
using namespace service_test;

// Loads the library ahead of each test rather than once for the suite, so a test can be run alone
// or in any order, and repeated loading within one process is expected to work.
class ResultLists : public ::testing::Test {
protected:
    void SetUp() override { Korvanta::loadCloudLibrary(); }
};

// Hands back the loader's result instead of asserting on it, so the same helper serves replies
// that must load and replies that must be refused. The stream is released before returning, so
// nothing the list keeps may depend on it.
bool loadJson(ResultList& list, const std::string& json)
{
    MemoryStream* stream = streamOf(json);
    const bool loaded = list.loadFromJson(*stream);
    stream->release();
    return loaded;
}

// The cast is unchecked: the list has to be a ProductList and the index below its count, which is
// why tests assert the count first. The reference points into the list and lasts no longer than
// the item does.
const Product& productAt(const ResultList& list, std::int32_t index)
{
    return static_cast<const Product&>(*list.items().at(index));
}

// Same conditions as productAt, but for a StorageList.
const StorageItem& storageAt(const ResultList& list, std::int32_t index)
{
    return static_cast<const StorageItem&>(*list.items().at(index));
}

// The manifest holds exactly one file entry, so later tests can tell a manifest that was really
// read from an empty one by checking for a files() count of 1.
std::string manifestBase64()
{
    Manifest manifest;
    manifest.setVersion(VersionNumber{2, 0, 0, 0});
    manifest.files().add(new Install::File(String("strings")));
    return base64Of(documentOf(manifest));
}

TEST_F(ResultLists, ProductsWithoutIdOrTitleAreDroppedAndTheRestKeepTheirOrder)
{
    ProductList list;
    // Seven elements go in: v2 has no title, the fourth has no id and the last three are not
    // objects. Bad elements are skipped one by one without failing the load, leaving v1 and v3.
    ASSERT_TRUE(loadJson(list, R"([{"id": "v1", "title": "First", "version": "1.0", "description": "d", "type": "t"},
                                   {"id": "v2"},
                                   {"id": "v3", "title": "Third"},
                                   {"title": "No id"}, 42, "text", [1]])"));
    ASSERT_EQ(list.items().count(), 2);
    EXPECT_EQ(utf8Of(productAt(list, 0).id()), "v1");
    // The reply gives one id, and it serves as both the product's id and its product identity.
    EXPECT_EQ(utf8Of(productAt(list, 0).productIdentity()), "v1");
    EXPECT_EQ(utf8Of(productAt(list, 0).version()), "1.0");
    EXPECT_EQ(utf8Of(productAt(list, 0).description()), "d");
    EXPECT_EQ(utf8Of(productAt(list, 0).type()), "t");
    // v3 was third in the reply and is now at index 1: dropped elements leave no gap.
    EXPECT_EQ(utf8Of(productAt(list, 1).id()), "v3");
}

TEST_F(ResultLists, ContentsNeedAnIdAndAFileAndReadTheirSizes)
{
    ProductList list;
    // An entry is dropped for lacking a file (c2) or an id (the e.pack one), but not for lacking a
    // title (c3) or for having an unusable size (c5).
    ASSERT_TRUE(loadJson(list, R"([{"id": "p", "title": "P", "content": [
        {"id": "c1", "title": "Text size", "file": "a.pack", "size": "2.5 MB", "version": "3"},
        {"id": "c2", "title": "No file", "size": 1},
        {"id": "c3", "file": "b.pack", "size": 1234},
        {"id": "c4", "file": "c.pack", "size": 1.5},
        {"id": "c5", "file": "d.pack", "size": [1]},
        {"file": "e.pack"}, "not an object"]}])"));
    ASSERT_EQ(list.items().count(), 1);
    const OwnedObjects& contents = productAt(list, 0).contents();
    struct Expected {
        const char* id;
        double size;
    };
    // Text with a unit is scaled by 1024 steps: 2.5 MB is 2.5 * 1024 * 1024 = 2621440. A plain
    // number is taken as it is, fraction included, and an array counts as 0.
    const Expected expected[] = {{"c1", 2621440}, {"c3", 1234}, {"c4", 1.5}, {"c5", 0}};
    // Has to stop the test on a mismatch, because the loop indexes expected by the number of
    // contents and would run past its end.
    ASSERT_EQ(contents.count(), static_cast<std::int32_t>(std::size(expected)));
    for (std::int32_t i = 0; i < contents.count(); ++i) {
        const auto& content = static_cast<const Product::Content&>(*contents.at(i));
        EXPECT_EQ(utf8Of(content.id()), expected[i].id);
        EXPECT_EQ(content.size(), expected[i].size) << expected[i].id;
    }
    EXPECT_EQ(utf8Of(static_cast<const Product::Content&>(*contents.at(0)).version()), "3");
}

TEST_F(ResultLists, ABase64ManifestAttachesAndJunkLeavesTheProductWithoutOne)
{
    const std::string manifest = manifestBase64();
    ProductList list;
    // Has to exist before the load, since the warnings are written while the reply is read.
    test_support::Debug_output_capture warnings;
    // The manifests are, in order: a good one, text that is not Base64, valid Base64 of a document
    // with a different root, and a JSON object where a string belongs. The last three fail for
    // different reasons, yet their products stay in the list.
    ASSERT_TRUE(loadJson(list, "[{\"id\": \"good\", \"title\": \"G\", \"manifest\": \"" + manifest +
                                   "\"}, {\"id\": \"junk\", \"title\": \"J\", \"manifest\": \"@@not base64@@\"},"
                                   "{\"id\": \"history\", \"title\": \"H\", \"manifest\": \"" +
                                   base64Of("<InstallHistory/>") +
                                   "\"}, {\"id\": \"object\", \"title\": \"O\", \"manifest\": {}}]"));
    ASSERT_EQ(list.items().count(), 4);
    ASSERT_NE(productAt(list, 0).manifest(), nullptr);
    EXPECT_EQ(productAt(list, 0).manifest()->files().count(), 1);
    for (std::int32_t i = 1; i < 4; ++i)
        EXPECT_EQ(productAt(list, i).manifest(), nullptr) << i;
    // Each refused manifest is told once, by its product.
    EXPECT_EQ(warnings.writeCount(), 3);
    EXPECT_NE(warnings.text().find("Product \"junk\": its install manifest could not be read"), std::string::npos)
        << warnings.text();
}

TEST_F(ResultLists, AProductSavesItsIdentitiesButNotItsDescriptionOrType)
{
    ProductList list;
    ASSERT_TRUE(loadJson(list, R"([{"id": "v-9", "title": "T", "version": "9", "description": "d", "type": "x"}])"));
    Attributes saved;
    Storage storage(saved);
    // Saving writes into the Attributes behind the storage, so the stored names can be checked
    // directly. The id goes out under the two identity names, with no plain "id" beside them.
    ASSERT_TRUE(productAt(list, 0).save(storage));
    EXPECT_EQ(utf8Of(saved.getString("versionIdentity")), "v-9");
    EXPECT_EQ(utf8Of(saved.getString("productIdentity")), "v-9");
    EXPECT_FALSE(saved.contains("description"));
    EXPECT_FALSE(saved.contains("type"));
    EXPECT_FALSE(saved.contains("manifest"));
    EXPECT_FALSE(saved.contains("id"));
}

TEST_F(ResultLists, StorageItemsReadTheirReplyNames)
{
    StorageList list;
    // The four items cover a title taken from filename, name winning over filename, a number given
    // as text, fractions, and values of the wrong kind. None of these makes the item or the load
    // fail.
    ASSERT_TRUE(loadJson(list, R"([
        {"id": "1", "filename": "a.wav"},
        {"id": "2", "name": "named.wav", "filename": "other.wav", "createdAt": 0, "filesize": "42",
         "createdBy": {"username": "ann", "display_name": "Ann B"}, "image": "https://x.invalid/i.png",
         "type": "audio", "description": "take 1"},
        {"id": "3", "createdAt": 86400.9, "filesize": 7.9, "createdBy": "nobody"},
        {"id": "4", "createdAt": "soon", "filesize": {}}])"));
    ASSERT_EQ(list.items().count(), 4);
    EXPECT_EQ(utf8Of(storageAt(list, 0).title()), "a.wav");
    // This item has no createdAt, and an unset date prints as 1900. That keeps it apart from an
    // explicit 0, which is the start of 1970.
    EXPECT_EQ(utf8Of(DateTime::toString(storageAt(list, 0).createdAt())), "1900/01/01 00:00:00.000");
    const StorageItem& named = storageAt(list, 1);
    EXPECT_EQ(utf8Of(named.title()), "named.wav");
    EXPECT_EQ(utf8Of(DateTime::toString(named.createdAt())), "1970/01/01 00:00:00.000");
    EXPECT_EQ(named.fileSize(), 42);
    EXPECT_EQ(utf8Of(named.createdByUserName()), "ann");
    EXPECT_EQ(utf8Of(named.createdByDisplayName()), "Ann B");
    EXPECT_EQ(utf8Of(named.imageUrl()), "https://x.invalid/i.png");
    EXPECT_EQ(utf8Of(named.type()), "audio");
    EXPECT_EQ(utf8Of(named.description()), "take 1");
    // Seconds since 1970 with the fraction cut off: 86400.9 becomes 86400, exactly one day. The
    // file size 7.9 is cut to 7 in the same way, not rounded to 8.
    EXPECT_EQ(utf8Of(DateTime::toString(storageAt(list, 2).createdAt())), "1970/01/02 00:00:00.000");
    EXPECT_EQ(storageAt(list, 2).fileSize(), 7);
    // createdBy was a plain string here, not an object, so no user name is taken from it.
    EXPECT_TRUE(storageAt(list, 2).createdByUserName().isEmpty());
    // A createdAt that is present but unreadable counts as 0, not as unset, hence 1970 and not
    // 1900.
    EXPECT_EQ(utf8Of(DateTime::toString(storageAt(list, 3).createdAt())), "1970/01/01 00:00:00.000");
    EXPECT_EQ(storageAt(list, 3).fileSize(), 0);

    // createdAt 0 is saved as 0; a date never given is not saved.
    Attributes zero;
    Storage zeroStorage(zero);
    named.save(zeroStorage);
    ASSERT_TRUE(zero.contains("createdAt"));
    EXPECT_EQ(zero.getInt("createdAt"), 0);
    EXPECT_EQ(zero.getInt("fileSize"), 42);
    // A fresh set of attributes, so that values saved from the other item cannot hide a missing
    // one. File size and image link are left out too when the reply gave none.
    Attributes unset;
    Storage unsetStorage(unset);
    storageAt(list, 0).save(unsetStorage);
    EXPECT_FALSE(unset.contains("createdAt"));
    EXPECT_FALSE(unset.contains("fileSize"));
    EXPECT_FALSE(unset.contains("imageURL"));
}

TEST_F(ResultLists, StorageImageLinksNameOnlyWebLocations)
{
    // An empty kept means the link is dropped while the item itself stays in the list.
    struct Case {
        const char* link;
        const char* kept;
    };
    // Links with http or https and names without a scheme are kept; other schemes are dropped. The
    // upper-case FILE entry shows that letter case does not get a link past the check.
    const Case cases[] = {
        {"https://x.invalid/i.png", "https://x.invalid/i.png"},
        {"http://x.invalid/i.png", "http://x.invalid/i.png"},
        {"i.png", "i.png"},
        {"local://$APPSETTINGS/x", ""},
        {"file:///etc/passwd", ""},
        {"FILE:///etc/passwd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        StorageList list;
        // The link is pasted in unescaped, here and in the stored document below, so a new case
        // must not contain quotes, backslashes or characters special to XML.
        const std::string json = std::string(R"([{"id": "1", "name": "a.wav", "image": ")") + c.link + "\"}]";
        ASSERT_TRUE(loadJson(list, json));
        ASSERT_EQ(list.items().count(), 1);
        EXPECT_EQ(utf8Of(storageAt(list, 0).imageUrl()), c.kept);
        // The stored form is read the same way.
        StorageList back;
        const std::string document = std::string("<StorageList><Licenser.StorageItem id=\"1\" name=\"a\" imageURL=\"") +
                                     c.link + "\"/></StorageList>";
        ASSERT_TRUE(loadDocument(back, document));
        ASSERT_EQ(back.items().count(), 1);
        EXPECT_EQ(utf8Of(storageAt(back, 0).imageUrl()), c.kept);
    }
}

TEST_F(ResultLists, ResultItemsAreEqualByIdAcrossKinds)
{
    StorageItem first;
    first.setId(String("same"));
    StorageItem second;
    second.setId(String("same"));
    second.setTitle(String("other title"));
    Product product;
    product.setId(String("same"));
    StorageItem otherCase;
    otherCase.setId(String("Same"));
    // Built with the same text but of a class outside the result items, so a matching id alone is
    // not enough for equality.
    Item installItem(String("same"), String());
    EXPECT_TRUE(first.equals(second));
    EXPECT_TRUE(first.equals(product));
    EXPECT_TRUE(product.equals(first));
    EXPECT_FALSE(first.equals(otherCase));
    EXPECT_FALSE(first.equals(installItem));
}

TEST_F(ResultLists, OnlyATopLevelArrayFillsAList)
{
    struct Case {
        const char* name;
        const char* json;
    };
    // An array inside an object is not searched for, and a syntax error anywhere refuses the whole
    // reply: "cut short" and "trailing comma" both contain a complete product that must not be
    // added.
    const Case refused[] = {
        {"object", R"({"response": [{"id": "a", "title": "A"}]})"},
        {"number", "5"},
        {"empty", ""},
        {"cut short", R"([{"id": "a", "title": "A"})"},
        {"bad string", R"([{"id": "a, "title": "A"}])"},
        {"byte-order mark", "\xEF\xBB\xBF[]"},
        {"trailing comma", R"([{"id": "a", "title": "A"},])"},
    };
    for (const Case& c : refused) {
        ProductList list;
        // The blank product put in beforehand shows that a refused reply neither adds to the list
        // nor clears it: the count has to stay 1.
        list.items().add(new Product);
        EXPECT_FALSE(loadJson(list, c.json)) << c.name;
        EXPECT_EQ(list.items().count(), 1) << c.name;
    }
    // Deeper than the reader allows: refused, nothing added.
    ProductList deep;
    // The brackets balance, so the nesting depth is the only reason to refuse this text.
    EXPECT_FALSE(loadJson(deep, std::string(5000, '[') + std::string(5000, ']')));
    EXPECT_EQ(deep.items().count(), 0);
    // Filling again appends.
    ProductList twice;
    ASSERT_TRUE(loadJson(twice, R"([{"id": "a", "title": "A"}])"));
    ASSERT_TRUE(loadJson(twice, R"([{"id": "b", "title": "B"}])"));
    EXPECT_EQ(twice.items().count(), 2);
}

TEST_F(ResultLists, AProductListRoundTripsThroughItsStoredDocument)
{
    ProductList list;
    ASSERT_TRUE(loadJson(list, "[{\"id\": \"v1\", \"title\": \"First\", \"version\": \"1.0\", \"manifest\": \"" +
                                   manifestBase64() +
                                   "\", \"content\": [{\"id\": \"c\", \"title\": \"C\", \"file\": \"c.pack\", "
                                   "\"size\": 1536, \"version\": \"2\"}]}, {\"id\": \"v2\", \"title\": \"Second\"}]"));
    const std::string document = oneLine(documentOf(list));
    EXPECT_NE(document.find("<Licenser.ProductList>"), std::string::npos) << document;
    // These strings fix the attribute order as well as the values. A product's version is stored
    // behind a three-byte mark, which loading strips again, as "1.0" is read back below. The
    // literal is split after \xB9 because a hex escape would otherwise swallow the following digit
    // 1.
    EXPECT_NE(document.find("<Licenser.Product title=\"First\" productIdentity=\"v1\" versionIdentity=\"v1\" "
                            "version=\"\xEF\xBF\xB9"
                            "1.0\" manifest=\""),
              std::string::npos)
        << document;
    EXPECT_NE(document.find("<Licenser.Product.Content id=\"c\" title=\"C\" file=\"c.pack\" size=\"1536\" "
                            "version=\"2\"/>"),
              std::string::npos)
        << document;
    // Without a version the attribute is still written, empty and without the mark, whereas a
    // missing manifest writes no attribute at all.
    EXPECT_NE(document.find("<Licenser.Product title=\"Second\" productIdentity=\"v2\" versionIdentity=\"v2\" "
                            "version=\"\"/>"),
              std::string::npos)
        << document;

    ProductList back;
    ASSERT_TRUE(loadDocument(back, documentOf(list)));
    ASSERT_EQ(back.items().count(), 2);
    EXPECT_EQ(utf8Of(productAt(back, 0).id()), "v1");
    EXPECT_EQ(utf8Of(productAt(back, 0).version()), "1.0");
    ASSERT_NE(productAt(back, 0).manifest(), nullptr);
    EXPECT_EQ(productAt(back, 0).manifest()->files().count(), 1);
    ASSERT_EQ(productAt(back, 0).contents().count(), 1);
    EXPECT_EQ(static_cast<const Product::Content&>(*productAt(back, 0).contents().at(0)).size(), 1536);
    // Saving what was loaded has to give the same text, which also covers fields not compared one
    // by one above.
    EXPECT_EQ(oneLine(documentOf(back)), document);

    // Read through the class the root names, as the stored-object reader does.
    MemoryStream* stream = streamOf(documentOf(list));
    // The caller gives no class, so the result's class has to come from the document. The object
    // returned belongs to the caller, who releases it.
    Object* made = readStoredObject(*stream, nullptr);
    stream->release();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isClass(ProductList::metaClass()));
    made->release();
}

TEST_F(ResultLists, AStorageListRoundTripsThroughItsStoredDocument)
{
    StorageList list;
    ASSERT_TRUE(loadJson(list, R"([{"id": "s1", "name": "take.wav", "createdAt": 1600000000, "filesize": 99,
                                    "createdBy": {"username": "u", "display_name": "U"}, "image": "i"},
                                   {"id": "s2", "filename": "f.wav"}])"));
    const std::string document = oneLine(documentOf(list));
    EXPECT_NE(document.find("<StorageList>"), std::string::npos) << document;
    // type and description are written even when empty. The reply's names change on the way:
    // filesize becomes fileSize, image becomes imageURL and username becomes createdBy.userName.
    EXPECT_NE(document.find("<Licenser.StorageItem id=\"s1\" name=\"take.wav\" type=\"\" description=\"\" "
                            "createdBy.userName=\"u\" createdBy.displayName=\"U\" createdAt=\"1600000000\" "
                            "fileSize=\"99\" imageURL=\"i\"/>"),
              std::string::npos)
        << document;
    StorageList back;
    ASSERT_TRUE(loadDocument(back, documentOf(list)));
    ASSERT_EQ(back.items().count(), 2);
    // 1600000000 seconds after the start of 1970, in UTC.
    EXPECT_EQ(utf8Of(DateTime::toString(storageAt(back, 0).createdAt())), "2020/09/13 12:26:40.000");
    // The title came from filename in the reply but is stored as name, so it survives the round
    // trip.
    EXPECT_EQ(utf8Of(storageAt(back, 1).title()), "f.wav");
    EXPECT_EQ(oneLine(documentOf(back)), document);
}

TEST_F(ResultLists, StoredListsKeepOnlyTheirItemClasses)
{
    const std::string bom = "\xEF\xBB\xBF";
    // Elements of other classes are mixed in at both levels: a storage item and a manifest beside
    // the product, and a medium beside its content. They are skipped without failing the load. The
    // unreadable size gives 0 and the content is kept.
    const std::string products = bom + "<Licenser.ProductList><Licenser.StorageItem id=\"s\" name=\"n\"/>"
                                       "<Licenser.Product title=\"T\" versionIdentity=\"v\">"
                                       "<Licenser.Product.Content id=\"c\" file=\"f\" size=\"text\"/>"
                                       "<InstallMedium id=\"m\"/></Licenser.Product>"
                                       "<InstallManifest/></Licenser.ProductList>";
    ProductList list;
    ASSERT_TRUE(loadDocument(list, products));
    ASSERT_EQ(list.items().count(), 1);
    ASSERT_EQ(productAt(list, 0).contents().count(), 1);
    EXPECT_EQ(static_cast<const Product::Content&>(*productAt(list, 0).contents().at(0)).size(), 0);

    StorageList storage;
    ASSERT_TRUE(loadDocument(storage, bom + "<StorageList><Licenser.Product title=\"T\"/>"
                                            "<Licenser.StorageItem id=\"s\"/></StorageList>"));
    EXPECT_EQ(storage.items().count(), 1);
    // The other list's root is refused.
    EXPECT_FALSE(loadDocument(storage, products));
    // The refused document contains a storage item, so the count would have grown to 2 if the root
    // were not checked before the children are read.
    EXPECT_EQ(storage.items().count(), 1);
}

TEST_F(ResultLists, AListHandsOutItsItemsThroughTheContainerInterface)
{
    // Created with new because its lifetime is governed by its reference count: the test gives up
    // its own reference while the iterator is still in use.
    auto* list = new StorageList;
    ASSERT_TRUE(loadJson(*list, R"([{"id": "a"}, {"id": "b"}, {"id": "c"}])"));
    IContainer* container = nullptr;
    // Each successful query hands out a reference of its own, so container and storable are
    // released separately from the list.
    ASSERT_EQ(list->queryInterface(kIidContainer, reinterpret_cast<void**>(&container)), kResultOk);
    IStorable* storable = nullptr;
    ASSERT_EQ(list->queryInterface(kIidStorable, reinterpret_cast<void**>(&storable)), kResultOk);
    storable->release();
    IUnknownIterator* iterator = container->createIterator();
    container->release();
    // The iterator keeps the list alive.
    list->release();
    ASSERT_NE(iterator, nullptr);
    std::vector<std::string> ids;
    while (!iterator->done()) {
        Object* item = objectFrom(iterator->nextUnknown());
        ASSERT_NE(item, nullptr);
        ids.push_back(utf8Of(static_cast<StorageItem*>(item)->id()));
    }
    iterator->release();
    // ids holds copies of the text, so comparing after the iterator is released touches no item.
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ResultLists, ACopyOfAListHoldsCopiesOfItsItems)
{
    ProductList list;
    ASSERT_TRUE(loadJson(list, "[{\"id\": \"v\", \"title\": \"T\", \"manifest\": \"" + manifestBase64() +
                                   "\", \"content\": [{\"id\": \"c\", \"file\": \"f\"}]}]"));
    Object* made = list.clone();
    // clone returns the base type; the checked cast proves that the copy is a ProductList and not
    // just some list.
    auto* copy = dynamic_cast<ProductList*>(made);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->items().count(), 1);
    const Product& original = productAt(list, 0);
    const Product& copied = productAt(*copy, 0);
    // Different addresses for the product, its manifest and its content show that the copy goes
    // all the way down. The equal documents below show that nothing was lost on the way.
    EXPECT_NE(&copied, &original);
    EXPECT_NE(copied.manifest(), original.manifest());
    ASSERT_NE(copied.manifest(), nullptr);
    EXPECT_NE(copied.contents().at(0), original.contents().at(0));
    EXPECT_EQ(documentOf(*copy), documentOf(list));
    copy->release();
}

}  // namespace result_lists_test
