#pragma once
// A framework string as UTF-8 text, for the cloud tests' comparisons and
// messages.

#include "cloud/base/zyn_string.h"
#include "text/text_convert.h"

#include <string>

namespace cloud_test {

inline std::string narrow(const Zyn::String& text)
{
    return toUtf8(text.view());
}

}  // namespace cloud_test
