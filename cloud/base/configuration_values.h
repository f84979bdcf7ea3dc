#pragma once
// How code below the configuration registry reads one of its values as
// text: the registry installs the reader when the library loads. Any thread.

#include "cloud/base/zyn_string.h"

namespace Zyn {

// Fills the text of a string value; true when the key exists.
using ConfigurationTextReader = bool (*)(String& text, const char* section, const char* key);

void setConfigurationTextReader(ConfigurationTextReader reader);
// False (the text empty) without a reader or a value.
bool readConfigurationText(String& text, const char* section, const char* key);

}  // namespace Zyn
