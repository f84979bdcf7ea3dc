#pragma once
// The framework's nine named value formatters ("System.Duration",
// "System.ByteSize", ...), whose wording is the current locale
// description's, and the locale description the formatters ask for.

#include "cloud/base/formatter.h"
#include "cloud/base/object_hash_table.h"

namespace Zyn {

class ILocaleInfo;

// The installed locale manager's current description, else the built-in
// English one; any thread. The answer lives at least as long as the manager.
ILocaleInfo& getCurrentLocaleInfo();

// Appends the nine factory records to the formatter factory list, once per
// run; the library's load.
void registerValueFormatters();

}  // namespace Zyn
