#pragma once
// Internal to score_archive (includes Boost): the registered classes with
// the Boost records that name and serialize them, and the saves and loads of
// object and connector pointers. Include only from this folder's .cpp files.

#include "score/archive/score_archive_checked.h"
#include "score/archive/score_archive_classes.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/detail/basic_iserializer.hpp>
#include <boost/archive/detail/basic_oserializer.hpp>
#include <boost/archive/detail/basic_pointer_iserializer.hpp>
#include <boost/archive/detail/basic_pointer_oserializer.hpp>
#include <boost/serialization/extended_type_info.hpp>

#include <memory>
#include <typeinfo>

// A registered class: Boost's type record under the class name, and its
// object and pointer serializers for the two archives we use.
struct Archive_class_entry {
    Archive_class_info info;
    const Archive_class_entry* parent = nullptr;
    const boost::serialization::extended_type_info* type = nullptr;
    const boost::archive::detail::basic_oserializer* out_object = nullptr;
    const boost::archive::detail::basic_pointer_oserializer* out_pointer = nullptr;
    const boost::archive::detail::basic_iserializer* in_object = nullptr;
    const boost::archive::detail::basic_pointer_iserializer* in_pointer = nullptr;
};

// Look-ups in the registry; null when nothing matches.
const Archive_class_entry* archiveClassOfType(const std::type_info& type);
const Archive_class_entry* archiveClassOfRecord(const boost::serialization::extended_type_info& type);
const Archive_class_entry* archiveRootClass(Archive_root root);

// Writes a pointer whose root part is root_part (null: Boost's null marker)
// and whose object is of dynamic_type. Raises Boost's unregistered-class
// error for a class that is not registered in the family.
void saveArchivePointer(boost::archive::binary_oarchive& ar, const void* root_part, const std::type_info* dynamic_type,
                        Archive_root family);
