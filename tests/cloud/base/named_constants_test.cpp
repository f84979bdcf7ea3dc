#include "cloud/base/auto_ptr.h"
#include "cloud/base/message.h"
#include "cloud/base/named_constants.h"
#include "tests/cloud/cloud_text.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <string>

namespace named_constants_test {

using namespace Zyn;

using cloud_test::narrow;

// A constant of the same literal as one of the library's, as another object file defines it.
constinit NamedString otherDot(".");

class NamedConstants : public ::testing::Test {
protected:
    void SetUp() override
    {
        buildNamedConstants();
        otherDot.build();
    }
    void TearDown() override { otherDot.reset(); }
};

TEST_F(NamedConstants, InternedConstantsShareOneTextAndOneBuffer)
{
    EXPECT_EQ(Names::dot.get().text(), otherDot.get().text());
    EXPECT_EQ(Names::dot.get().compare(otherDot.get()), 0);
    EXPECT_EQ(narrow(Names::dot), ".");
    // The single backslash of the URL texts and of the system information: one object.
    EXPECT_EQ(Names::backslash.get().text(), Names::systemBackslash.get().text());
    EXPECT_EQ(narrow(Names::longPathPrefix), "\\\\?\\");
    EXPECT_EQ(Names::headerContentType.chars(), CString::getConstant("Content-Type").chars());
    EXPECT_EQ(Names::value.get().chars(), CString::getConstant("value").chars());
    EXPECT_EQ(narrow(Names::valueText), "value");
}

TEST_F(NamedConstants, MessageIdentifiersCompareByExactText)
{
    AutoPtr<Message> message(new Message(Names::messageChanged.chars()));
    EXPECT_TRUE(message->matches("changed"));
    EXPECT_FALSE(message->matches("Changed"));
    EXPECT_STREQ(Names::signalZynTransfers.chars(), "Zyn.Transfers");
    EXPECT_STREQ(Names::packageId.chars(), "Package:ID");
    EXPECT_STREQ(Names::metaInformation.chars(), "MetaInformation");
}

TEST_F(NamedConstants, DayAndMonthArraysInOrder)
{
    EXPECT_EQ(narrow(Names::dayAbbreviations[0]), "Sun");
    EXPECT_EQ(narrow(Names::dayAbbreviations[6]), "Sat");
    EXPECT_EQ(narrow(Names::monthAbbreviations[0]), "Jan");
    EXPECT_EQ(narrow(Names::monthAbbreviations[11]), "Dec");
}

TEST_F(NamedConstants, TextConstantsAreSeparateObjects)
{
    EXPECT_NE(Names::serviceOk.get().text(), Names::resultOk.get().text());
    EXPECT_EQ(Names::serviceOk.get().compare(Names::resultOk.get()), 0);
    EXPECT_EQ(narrow(Names::resultOk), "OK");
    // Not the interned "OK".
    EXPECT_NE(Names::resultOk.get().text(), String::getConstant("OK").text());
    EXPECT_EQ(Names::archiveObjectMarker.get().length(), 1);
    EXPECT_EQ(Names::archiveObjectMarker.get().chars()[0], u'\uFFF9');
}

TEST_F(NamedConstants, NamespaceTextsAreFixed)
{
    const std::string archive = narrow(Names::archiveNamespaceUri);
    const std::string dav = narrow(Names::davPropertyPrefix);
    EXPECT_EQ(archive.rfind("http://", 0), 0u);
    EXPECT_EQ(dav.back(), ':');
    releaseNamedConstants();
    EXPECT_TRUE(Names::archiveNamespaceUri.get().isEmpty());
    EXPECT_TRUE(Names::messageChanged.get().isEmpty());
    buildNamedConstants();
    EXPECT_EQ(narrow(Names::archiveNamespaceUri), archive);
    EXPECT_EQ(narrow(Names::davPropertyPrefix), dav);
}

}  // namespace named_constants_test
