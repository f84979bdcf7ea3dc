#include "util/app_error_info.h"

#include <gtest/gtest.h>

namespace {

TEST(AppErrorInfo, MessageJoinsTwoPartsWithOneBlank)
{
    struct Case {
        const char16_t* first;
        const char16_t* second;
        const char16_t* message;
    };
    const Case cases[] = {
        {u"Cannot open the device.", u"It is in use.", u"Cannot open the device. It is in use."},
        {u"", u"Only the second.", u" Only the second."},
        {u"Only the first.", u"", u"Only the first. "},
    };
    for (const Case& c : cases) {
        App_error_info info;
        info.message = u"old text";
        info.setMessage(c.first, c.second);
        EXPECT_EQ(info.message, ustring(c.message));
        EXPECT_FALSE(info.failed);  // setting the text alone does not mark a failure
        EXPECT_TRUE(info.title.empty());
    }
}

}  // namespace
