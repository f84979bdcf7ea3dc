#pragma once
// The library's class table: the classes registered with the kernel at
// load, in registration order (the order of the class list), and the steps
// after it that set script tables, categories and class identifiers.
// Every registered class has a factory. Loading thread only.

#include "cloud/base/meta_class.h"

#include <span>

namespace Korvanta {

struct ClassTableEntry {
    Zyn::MetaClass* record;
    // Null for the root.
    const Zyn::MetaClass* parent;
    const char* className;
    Zyn::ObjectFactory factory;
    // Null when the class name is the key.
    const char* persistentName;
};

// Built on the first call; the same records every time.
std::span<const ClassTableEntry> classTable();

// Constant classes with records: answered by their objects' getMetaClass,
// never registered, so never found by name nor offered to class factories.
std::span<const Zyn::MetaClass* const> constantClasses();

// Registers every entry in order, then sets the tables, categories and identifiers.
void registerClassTable();

}  // namespace Korvanta
