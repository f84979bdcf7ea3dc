#pragma once
// The persistent store's small shared helpers: column texts and types, and
// walks over the class tree.

#include "cloud/plugins/persistent_store.h"

#include <cstring>
#include <string>
#include <vector>

namespace Zyn::store_detail {

inline const char* columnTypeText(std::int32_t type)
{
    switch (type) {
    case 1:
        return " INTEGER PRIMARY KEY";
    case 2:
        return " INTEGER";
    case 3:
        return " REAL";
    case 4:
        return " TEXT";
    case 5:
        return " BLOB";
    default:
        return " NONE";
    }
}

inline std::int32_t columnTypeOf(std::int32_t typeCode)
{
    switch (typeCode) {
    case kMemberInteger:
        return 2;
    case kMemberFloat:
        return 3;
    case kMemberString:
        return 4;
    case kMemberBlob:
        return 5;
    default:
        return 0;
    }
}

// An SQL identifier: in double quotes, each double quote inside doubled.
inline std::string quoted(const char* name)
{
    std::string text = "\"";
    for (const char* c = name; *c != '\0'; ++c) {
        text += *c;
        if (*c == '"')
            text += '"';
    }
    text += '"';
    return text;
}

inline bool same(const CString& a, const char* b)
{
    return std::strcmp(a.chars(), b) == 0;
}

inline void addColumn(PersistentTable& table, const char* name, std::int32_t type, bool indexed)
{
    table.columns.push_back({CString(name), type});
    if (indexed)
        table.indexed.push_back(table.columns.size() - 1);
}

template <typename Interface>
inline Interface* queryOf(IUnknown* object, const Iid& iid)
{
    Interface* result = nullptr;
    if (object == nullptr || object->queryInterface(iid, reinterpret_cast<void**>(&result)) != kResultOk)
        return nullptr;
    return result;
}

// The class and its subclasses, each before its own subclasses.
inline void collectClasses(PersistentClass& type, std::vector<PersistentClass*>& list)
{
    list.push_back(&type);
    for (PersistentClass* sub : type.subclasses)
        collectClasses(*sub, list);
}

inline PersistentClass* findWithin(PersistentClass* root, const char* storageName)
{
    if (root == nullptr)
        return nullptr;
    if (std::strcmp(root->storageName(), storageName) == 0)
        return root;
    for (PersistentClass* sub : root->subclasses) {
        if (PersistentClass* found = findWithin(sub, storageName))
            return found;
    }
    return nullptr;
}

inline PersistentClass* findCidWithin(PersistentClass* root, std::int64_t cid)
{
    if (root == nullptr)
        return nullptr;
    if (root->cid == cid)
        return root;
    for (PersistentClass* sub : root->subclasses) {
        if (PersistentClass* found = findCidWithin(sub, cid))
            return found;
    }
    return nullptr;
}

}  // namespace Zyn::store_detail
