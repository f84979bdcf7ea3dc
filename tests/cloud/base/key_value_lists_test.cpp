#include "cloud/base/auto_ptr.h"
#include "cloud/base/cstring.h"
#include "cloud/base/interning.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/url_parameters.h"
#include "cloud/base/zyn_string.h"

#include <gtest/gtest.h>

#include <string>

namespace key_value_lists_test {

using namespace Zyn;

String wide(const char16_t* units)
{
    String result;
    result.append(units);
    return result;
}

TEST(CloudInterning, ConstantsKeepCaseCollisionsAndTheEmptyLiteral)
{
    const String& upper = String::getConstant("Abc");
    const String& lower = String::getConstant("abc");
    EXPECT_NE(&upper, &lower);
    EXPECT_NE(&CString::getConstant("Abc"), &CString::getConstant("abc"));
    EXPECT_STREQ(CString::getConstant("Abc").chars(), "Abc");

    // The two literals land in one of the 2500 buckets; both stay found.
    ASSERT_EQ((hashClassName("ab12cd") & 0x7FFFFFFFu) % 2500, (hashClassName("abXYcd") & 0x7FFFFFFFu) % 2500);
    const CString& first = CString::getConstant("ab12cd");
    const CString& second = CString::getConstant("abXYcd");
    EXPECT_NE(&first, &second);
    EXPECT_STREQ(first.chars(), "ab12cd");
    EXPECT_STREQ(second.chars(), "abXYcd");
    EXPECT_EQ(&first, &CString::getConstant("ab12cd"));
    EXPECT_EQ(&String::getConstant("ab12cd"), &String::getConstant("ab12cd"));
    EXPECT_NE(&String::getConstant("ab12cd"), &String::getConstant("abXYcd"));

    const CString& kept = CString::getConstant("interned-before-many");
    const String& keptWide = String::getConstant("interned-before-many");
    for (int i = 0; i < 10000; ++i) {
        const std::string name = "many-" + std::to_string(i);
        CString::getConstant(name.c_str());
        String::getConstant(name.c_str());
    }
    EXPECT_EQ(&kept, &CString::getConstant("interned-before-many"));
    EXPECT_EQ(&keptWide, &String::getConstant("interned-before-many"));

    EXPECT_EQ(CString::getConstant("").buffer(), nullptr);
    EXPECT_TRUE(String::getConstant("").isEmpty());
    EXPECT_EQ(&String::getConstant(""), &String::getConstant(""));
}

TEST(CloudUrlParameters, KeysMatchByCaseFlagInInsertionOrder)
{
    AutoPtr<IUrlParameters> list(UrlParameters::create());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isCaseSensitive());
    list->removeAll();  // empty: nothing happens
    EXPECT_EQ(list->countEntries(), 0);

    ASSERT_TRUE(list->append(String("key"), String("one")));
    EXPECT_TRUE(list->lookup(String("KEY")).isEmpty());
    list->setCaseSensitive(7);
    EXPECT_FALSE(list->isCaseSensitive() == false);
    list->setCaseSensitive(0);
    EXPECT_EQ(list->lookup(String("KEY")).compare(String("one")), 0);
    EXPECT_EQ(list->lookup(wide(u"kEy")).compare(String("one")), 0);

    ASSERT_TRUE(list->append(String("key"), String("two")));
    EXPECT_EQ(list->countEntries(), 2);
    ASSERT_TRUE(list->set(String("other"), String("x")));
    ASSERT_TRUE(list->set(String("other"), String("y")));
    EXPECT_EQ(list->countEntries(), 3);
    EXPECT_EQ(list->getValueAt(2).compare(String("y")), 0);

    list->remove(String("KEY"));
    ASSERT_EQ(list->countEntries(), 2);
    EXPECT_EQ(list->getKeyAt(0).compare(String("key")), 0);
    EXPECT_EQ(list->getValueAt(0).compare(String("two")), 0);
    EXPECT_EQ(list->getKeyAt(1).compare(String("other")), 0);

    EXPECT_TRUE(list->getKeyAt(-1).isEmpty());
    EXPECT_TRUE(list->getKeyAt(list->countEntries()).isEmpty());
    EXPECT_TRUE(list->getValueAt(-1).isEmpty());
    list->removeAll();
    EXPECT_EQ(list->countEntries(), 0);
    EXPECT_TRUE(list->lookup(String("key")).isEmpty());
}

TEST(CloudCStringParameters, KeysFoldOnlyAsciiLettersWhenTheFlagIsClear)
{
    AutoPtr<ICStringParameters> list(CStringParameters::create());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isCaseSensitive());
    list->removeAll();
    EXPECT_EQ(list->countEntries(), 0);

    // A view without a buffer is stored in a buffer of the list's own.
    char key[] = "Content-Type";
    ASSERT_TRUE(list->append(CString::view(key), CString("text/plain")));
    key[0] = 'X';
    EXPECT_NE(list->getKeyAt(0).buffer(), nullptr);
    EXPECT_STREQ(list->getKeyAt(0).chars(), "Content-Type");

    EXPECT_STREQ(list->lookup(CString("CONTENT-TYPE")).chars(), "");
    list->setCaseSensitive(1);
    EXPECT_STREQ(list->lookup(CString("content-type")).chars(), "");
    list->setCaseSensitive(0);
    EXPECT_STREQ(list->lookup(CString("CONTENT-TYPE")).chars(), "text/plain");
    EXPECT_STREQ(list->lookup(CString("Content-Typ")).chars(), "");

    // Latin-1 bytes for an upper- and lower-case e acute: not ASCII, not folded.
    ASSERT_TRUE(list->append(CString("\xC9T\xC9"), CString("upper")));
    ASSERT_TRUE(list->append(CString("\xE9t\xE9"), CString("lower")));
    EXPECT_STREQ(list->lookup(CString("\xC9t\xC9")).chars(), "upper");
    EXPECT_STREQ(list->lookup(CString("\xE9T\xE9")).chars(), "lower");

    ASSERT_TRUE(list->append(CString("dup"), CString("first")));
    ASSERT_TRUE(list->append(CString("dup"), CString("second")));
    ASSERT_TRUE(list->set(CString("DUP"), CString("replaced")));
    EXPECT_EQ(list->countEntries(), 5);
    EXPECT_STREQ(list->getValueAt(3).chars(), "replaced");
    list->remove(CString("dup"));
    ASSERT_EQ(list->countEntries(), 4);
    EXPECT_STREQ(list->getValueAt(3).chars(), "second");
    list->remove(CString("missing"));
    EXPECT_EQ(list->countEntries(), 4);

    EXPECT_STREQ(list->getKeyAt(-1).chars(), "");
    EXPECT_STREQ(list->getValueAt(4).chars(), "");
    list->removeAll();
    EXPECT_EQ(list->countEntries(), 0);
}

}  // namespace key_value_lists_test
