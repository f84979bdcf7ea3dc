#pragma once
// The SQL engine as the persistent object store sees it: an engine opens a
// connection on a database file, a connection prepares statements, a
// statement binds parameters (counted from 0) and runs, a query gives a
// cursor over its rows (columns counted from 0). The engine itself is a
// class of the registry, created by its class ID.

#include "cloud/base/cstring.h"
#include "cloud/base/uid.h"
#include "cloud/base/unknown.h"

#include <cstdint>

namespace Zyn {

class IUrl;
class String;
class Variant;

inline constexpr Iid kIidSqlEngine = iidFromText("{DA2F2F30-5408-4E86-A955-2F93B2E266C8}");
inline constexpr Iid kIidSqlConnection = iidFromText("{1E5F7C52-2C8B-4C53-9B0A-5E3A8E0B6C11}");
inline constexpr Iid kIidSqlStatement = iidFromText("{4B0B3B8E-6E47-4F0E-A7C2-9D7C1F3E2A22}");
inline constexpr Iid kIidSqlCursor = iidFromText("{7A9E2C14-3D5F-4B61-8E0A-2F4C6B8D1E33}");
// The engine class of the platform.
inline constexpr Iid kClassIdSqlEngine = iidFromText("{DA833DD2-7AC8-423F-89B7-E9B5490B0490}");

class ISqlCursor : public IUnknown {
public:
    // True while a row is current.
    virtual bool next() = 0;
    // False, with an error reported, for a text holding U+0000, which a
    // framework string would cut.
    virtual bool getValue(std::int32_t column, Variant& value) = 0;
    virtual std::int64_t getInt64(std::int32_t column) = 0;
    // 8-bit text; empty for null and for a text holding U+0000.
    virtual CString getText(std::int32_t column) = 0;

protected:
    ~ISqlCursor() = default;
};

class ISqlStatement : public IUnknown {
public:
    // The stream's bytes as a blob (an IStream; anything else binds null).
    virtual bool bindObject(std::int32_t index, IUnknown* stream) = 0;
    virtual bool bindDouble(std::int32_t index, double value) = 0;
    virtual bool bindInt64(std::int32_t index, std::int64_t value) = 0;
    virtual bool bindText(std::int32_t index, const char* text) = 0;
    virtual bool bindString(std::int32_t index, const String& text) = 0;
    virtual bool bindNull(std::int32_t index) = 0;
    // A new cursor with the caller's reference; the bindings stay.
    virtual bool executeQuery(ISqlCursor*& cursor) = 0;
    virtual bool execute() = 0;
    // The row id of the inserted row, -1 on failure.
    virtual std::int64_t executeInsert() = 0;

protected:
    ~ISqlStatement() = default;
};

class ISqlConnection : public IUnknown {
public:
    // A new statement with the caller's reference, or null.
    virtual ISqlStatement* prepare(const char* sql) = 0;
    virtual bool execute(const char* sql) = 0;
    // A transaction begun (0) or committed (0); nonzero on failure. They nest.
    virtual std::int32_t beginTransaction() = 0;
    virtual std::int32_t commitTransaction() = 0;
    virtual bool tableExists(const char* name) = 0;
    virtual bool columnExists(const char* table, const char* column) = 0;
    virtual bool viewExists(const char* name) = 0;

protected:
    ~ISqlConnection() = default;
};

class ISqlEngine : public IUnknown {
public:
    // A new connection with the caller's reference, or null when the
    // database cannot be opened (the error context says why).
    virtual ISqlConnection* open(const IUrl& location) = 0;

protected:
    ~ISqlEngine() = default;
};

}  // namespace Zyn
