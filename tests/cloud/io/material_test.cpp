/*
 * Exercises Material and RawMaterial as holders of bytes: comparing and hashing them, turning them
 * into Base64 and hex text and back, saving them to a storage, and copying them to and from memory
 * streams. Lengths are passed beside the literals because some contain zero bytes.
 */
#include "cloud/base/attributes.h"
#include "cloud/io/material.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/stream_filter.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>

namespace material_test {

using namespace Zyn;

using cloud_test::narrow;

std::string contents(MemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.getMemory()), static_cast<std::size_t>(stream.getSize()));
}

TEST(Material, ComparesBytesAcrossMaterialKinds)
{
    Material empty;
    Material otherEmpty;
    EXPECT_TRUE(empty.equals(otherEmpty));
    Material bytes("abc", 3);
    RawMaterial raw("abc", 3);
    EXPECT_TRUE(bytes.equals(raw));
    EXPECT_TRUE(raw.equals(bytes));
    EXPECT_FALSE(bytes.equals(Material("abd", 3)));
    EXPECT_FALSE(bytes.equals(Material("ab", 2)));
    // A material made from a size alone holds that many zero bytes.
    Material zeros(4);
    EXPECT_TRUE(zeros.equals(Material("\0\0\0\0", 4)));
    Object plain;
    EXPECT_FALSE(bytes.equals(plain));
    EXPECT_TRUE(plain.equals(plain));
    EXPECT_STREQ(Material::metaClass().getClassName(), "CryptoMaterial");
    EXPECT_TRUE(raw.canCast(Material::metaClass()));
    Object* copy = bytes.clone();
    EXPECT_EQ(bytes.getHashCode(1000), copy->getHashCode(1000));
    // The argument is an upper bound that the hash stays below; the clone, having equal bytes,
    // gives the same hash.
    EXPECT_LT(bytes.getHashCode(1000), 1000u);
    copy->release();
}

TEST(Material, TextFormsRoundTrip)
{
    const Material key("\x01\xFF\x10 hello", 9);
    EXPECT_EQ(narrow(key.asString()), "Af8QIGhlbGxv");
    String hex;
    ASSERT_TRUE(key.toString(hex, 0));
    EXPECT_EQ(narrow(hex), "01FF102068656C6C6F");
    Material back;
    back.assignString(key.asString());
    EXPECT_TRUE(back.equals(key));
    // An empty string empties the material; the nine bytes from before must not remain.
    back.assignString(String());
    EXPECT_EQ(back.size(), 0);
    EXPECT_TRUE(Material().asString().isEmpty());

    Material url;
    url.decodeBase64Url("-_8");  // 3 characters without padding
    // The three characters stand for 62, 63 and 60, or 111110 111111 111100. The first 16 of these
    // 18 bits are FB FF, and the last two are dropped.
    ASSERT_EQ(url.size(), 2);
    EXPECT_EQ(url.bytes()[0], 0xFB);
    EXPECT_EQ(url.bytes()[1], 0xFF);

    Attributes attributes;
    Storage storage(attributes);
    ASSERT_TRUE(key.save(storage));
    EXPECT_EQ(narrow(attributes.getString("material")), "Af8QIGhlbGxv");
    Material loaded;
    ASSERT_TRUE(loaded.load(storage));
    EXPECT_TRUE(loaded.equals(key));
}

TEST(Material, CopiesRangesAndRawBytes)
{
    const Material blob("0123456789", 10);
    auto* target = new MemoryStream;
    target->write("keep", 4);
    // Offset 8 plus length 3 is 11, beyond the 10 bytes. The copy is refused as a whole, before
    // the target is touched.
    EXPECT_FALSE(blob.copyTo(*target, 8, 3));  // past the end
    EXPECT_EQ(contents(*target), "keep");
    EXPECT_TRUE(blob.copyTo(*target, 2, 3));
    // A successful copy replaces what the target held instead of adding to it.
    EXPECT_EQ(contents(*target), "234");
    EXPECT_TRUE(blob.copyTo(*target));
    EXPECT_EQ(contents(*target), "0123456789");

    RawMaterial raw("raw\0bytes", 9);
    auto* out = new MemoryStream;
    ASSERT_TRUE(raw.saveTo(*out));
    EXPECT_EQ(contents(*out), std::string("raw\0bytes", 9));
    // Saving left the position at the end; loadFrom needs it back at the start.
    out->seek(0, kSeekSet);
    RawMaterial back;
    ASSERT_TRUE(back.loadFrom(*out));
    EXPECT_TRUE(back.equals(raw));
    out->release();
    target->release();
}

}  // namespace material_test
