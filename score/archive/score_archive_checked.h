#pragma once
// Internal to score_archive (includes Boost): reading the pointers to
// objects and connectors that layout records hold, through the checked
// input archive. Include only from this folder's .cpp files.

#include "score/archive/score_archive_classes.h"
#include "util/archive/checked_archive.h"

#include <memory>

struct Archive_class_entry;

// One pointer read by loadArchivePointer.
struct Loaded_pointer {
    // The root part (Score_object or Score_connector) of a new object, or,
    // when entry is null, the address of an object read before.
    void* object = nullptr;
    const Archive_class_entry* entry = nullptr;
};

// Reads one pointer of the family root. The caller owns a new object at
// once; a reference to an object read before comes back with a null entry.
// The archive's pointer reader (attached on first use) keeps Boost's reader
// away from what it does not check itself: a class id beyond the classes
// seen or naming a class that is not a pointer class of the expected family,
// a class name of the wrong family, and an object reference where a new
// object must be. Objects read by pointer that no owner took are deleted
// with the archive.
Loaded_pointer loadArchivePointer(Checked_iarchive& ar, Archive_root root);
// A page's shared object: new, or one read before as a shared object.
std::shared_ptr<Score_object> loadSharedArchiveObject(Checked_iarchive& ar);
// Called by a registered class's pointer loader for the object it made.
void noteArchiveObjectCreated(Checked_iarchive& ar, void* object, const Archive_class_entry* entry);
void noteArchiveObjectLoaded(Checked_iarchive& ar, void* object);
