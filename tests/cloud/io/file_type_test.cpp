/*
 * Tests the boxed form of a file type record: comparison, hashing, saving, loading, assignment
 * from script values and text form. The extension alone, compared without regard to case, decides
 * equality and hash. Saving and loading go through a Storage laid over an attribute list, so a
 * test can inspect the written names before reading them back. Loading replaces the whole record,
 * whereas assigning a script value can leave some fields as they were.
 */
#include "cloud/base/attributes.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/io/file_type.h"

#include <gtest/gtest.h>

#include <string>

namespace file_type_test {

using namespace Zyn;

String text(const std::u16string& units)
{
    String result;
    result.append(units.c_str());
    return result;
}

std::u16string units(const String& value)
{
    return std::u16string(value.view());
}

TEST(BoxedFileType, EqualityAndHashFollowTheExtensionRegardlessOfCase)
{
    const Boxed::FileType upper(FileType(text(u"TXT"), text(u"text/plain"), text(u"Text")));
    // The MIME type and description differ from those above, so equality can rest on nothing but
    // the extension.
    const Boxed::FileType lower(FileType(text(u"txt"), String(), text(u"Another")));
    const Boxed::FileType other(FileType(text(u"xml"), String()));
    EXPECT_TRUE(upper.equals(lower));
    EXPECT_FALSE(upper.equals(other));
    // Equal objects share a bucket.
    EXPECT_EQ(upper.getHashCode(512), lower.getHashCode(512));
    // The argument is the number of buckets, so a hash for 512 must lie between 0 and 511.
    EXPECT_LT(other.getHashCode(512), 512u);
    AutoPtr<Object> plain(newPlainObject());
    // An object of another class compares as unequal.
    EXPECT_FALSE(upper.equals(*plain.get()));
    EXPECT_TRUE(upper.equals(upper));
}

TEST(BoxedFileType, SavesOnlyTheFieldsThatAreSet)
{
    const Boxed::FileType minimal(FileType(text(u"xml"), text(u"text/xml")));
    AutoPtr<Attributes> list(static_cast<Attributes*>(newAttributes()));
    Storage storage(*list.get());
    ASSERT_TRUE(minimal.save(storage));
    // Empty text and zero numbers are not written: of five fields just the two set here appear,
    // the extension first.
    ASSERT_EQ(list->countAttributes(), 2);
    CString name;
    list->getAttributeName(name, 0);
    EXPECT_STREQ(name.chars(), "extension");
    list->getAttributeName(name, 1);
    EXPECT_STREQ(name.chars(), "mimeType");

    // Filled in beforehand to show that loading resets the fields the storage lacks, here the
    // description and both numbers.
    Boxed::FileType loaded(FileType(text(u"old"), text(u"old/old"), text(u"Old"), 7, 9));
    ASSERT_TRUE(loaded.load(storage));
    EXPECT_EQ(units(loaded.record().extension), u"xml");
    EXPECT_EQ(units(loaded.record().mimeType), u"text/xml");
    EXPECT_TRUE(loaded.record().description.isEmpty());
    EXPECT_EQ(loaded.record().macType, 0u);
    EXPECT_EQ(loaded.record().macCreator, 0u);

    const Boxed::FileType full(FileType(text(u"txt"), text(u"text/plain"), text(u"Text"), 0x54455854, 0x21));
    AutoPtr<Attributes> fullList(static_cast<Attributes*>(newAttributes()));
    Storage fullStorage(*fullList.get());
    full.save(fullStorage);
    Boxed::FileType back;
    back.load(fullStorage);
    EXPECT_EQ(units(back.record().description), u"Text");
    EXPECT_EQ(back.record().macType, 0x54455854u);
    EXPECT_EQ(back.record().macCreator, 0x21u);
}

TEST(BoxedFileType, AssignsFromScriptValues)
{
    Boxed::FileType type(FileType(text(u"txt"), text(u"text/plain"), text(u"Text")));
    Variant value;
    const String xml = text(u"xml");
    value.setString(xml);
    // Text replaces the extension and leaves the remaining fields alone.
    type.assignVariant(value);
    EXPECT_EQ(units(type.record().extension), u"xml");
    EXPECT_EQ(units(type.record().description), u"Text");
    EXPECT_EQ(units(type.record().mimeType), u"text/plain");

    // A script object: its "mimeType" spelling is not the one read.
    AutoPtr<Attributes> script(static_cast<Attributes*>(newAttributes()));
    script->setString("description", text(u"Pictures"));
    script->setString("extension", text(u"png"));
    script->setString("mimeType", text(u"image/png"));
    value.setObject(script.get());
    type.record().macType = 5;
    type.assignVariant(value);
    EXPECT_EQ(units(type.record().description), u"Pictures");
    EXPECT_EQ(units(type.record().extension), u"png");
    // The field is looked up as "mimetype" with case mattering, so the value is not found and the
    // earlier "text/plain" is cleared. The number set to 5 is not part of this form and survives.
    EXPECT_TRUE(type.record().mimeType.isEmpty());
    EXPECT_EQ(type.record().macType, 5u);
    script->setString("mimetype", text(u"image/png"));
    type.assignVariant(value);
    EXPECT_EQ(units(type.record().mimeType), u"image/png");

    // A number is neither text nor an object, and assigning it empties the extension.
    value.setInt(3);
    type.assignVariant(value);
    EXPECT_TRUE(type.record().extension.isEmpty());
}

TEST(BoxedFileType, TextFormIsTheDescription)
{
    String shown = text(u"stale");
    EXPECT_TRUE(Boxed::FileType(FileType(text(u"txt"), String(), text(u"Plain text"))).toString(shown, 0));
    EXPECT_EQ(units(shown), u"Plain text");
    // A missing description still counts as success and must overwrite the text left from the
    // previous call.
    EXPECT_TRUE(Boxed::FileType().toString(shown, 0));
    EXPECT_TRUE(shown.isEmpty());
    // The boxed original is a temporary, so the clone has to carry its own record.
    AutoPtr<Object> copy(Boxed::FileType(FileType(text(u"a"), String(), text(u"D"))).clone());
    ASSERT_TRUE(copy);
    copy->toString(shown, 0);
    EXPECT_EQ(units(shown), u"D");
    FileType record(text(u"a"), text(u"b/c"), text(u"d"), 1, 2);
    EXPECT_FALSE(record.isEmpty());
    record.clear();
    EXPECT_TRUE(record.isEmpty());
    EXPECT_TRUE(record.description.isEmpty());
}

}  // namespace file_type_test
