#pragma once
// Texts of the storage context for the user, translated under the catalogue
// "core_storage". Internal to core/.

#include "text/ustring.h"

ustring coreStorageText(ustring_view text);
// The translated prefix, a blank and strerror of the error number as wide text.
ustring coreStorageSystemError(ustring_view prefix, int error_number);
// The key's four characters as wide text.
ustring coreKeyText(std::uint32_t key);

#include "core/core_packet.h"
#include "core/core_schema.h"

#include <vector>

// The relation rows of the packet's properties that a packet file holds:
// present, stored, not retired, not ATD. The XML form also leaves out
// "Pickle data".
void listWrittenRows(const Core_packet& packet, bool for_xml, std::vector<const Core_relation_info*>& rows);
