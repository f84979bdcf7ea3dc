/*
 * Turns literal texts into the identifiers and class records the registry tests work with. Records
 * get their identifier through uid(), so a mistyped one fails an expectation in the running test.
 */
#pragma once
// Class identifiers and class records for the plug-in tests.

#include "cloud/plugins/class_description.h"

#include <gtest/gtest.h>

namespace plugin_fixtures {

inline Zyn::UID uid(const char* text)
{
    Zyn::UID value;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(value.fromCString(text));
    return value;
}

inline Zyn::ClassInfo info(const char* classID, const char* name, const char* category, const char* subCategory = "")
{
    Zyn::ClassInfo record;
    record.classID = uid(classID);
    record.name = Zyn::String(name);
    record.category = Zyn::String(category);
    record.subCategory = Zyn::String(subCategory);
    return record;
}

}  // namespace plugin_fixtures
