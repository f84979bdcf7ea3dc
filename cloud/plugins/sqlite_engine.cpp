/*
 * Runs the SQL engine interfaces on SQLite: the engine opens and checks a local file, the
 * connection prepares statements, a statement keeps its parameter values, and a cursor steps
 * through the rows. Values are stored in the statement first and handed to SQLite when a run or a
 * query takes a handle, so they survive from one run to the next. A cursor retains its statement
 * and a statement retains its connection, so the database stays open until the last of them is
 * released. Failures reach the caller as false, null or -1, and most SQLite failures are also
 * reported with the connection's own message.
 */
#include "cloud/plugins/sqlite_engine.h"

#include "cloud/base/meta_class.h"
#include "cloud/base/stream.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/variant.h"
#include "cloud/io/url.h"
#include "cloud/system/error_handler.h"

#include <sqlite3.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace Zyn {

namespace {

void reportSqlError(const char* what, sqlite3* db)
{
    // The message belongs to the connection and the next call on it may replace it, so this has to
    // run before any cleanup that could do so. Without a connection only the given text is
    // reported.
    std::string text = what;
    if (db != nullptr) {
        text += ": ";
        text += sqlite3_errmsg(db);
    }
    String message;
    message.appendCString(kEncodingUtf8, text.c_str());
    reportError(message, kResultFailed);
}

// True, with an error reported, for a stored text that holds U+0000: the
// framework's strings end at it, so the text is refused rather than cut.
bool holdsZeroByte(const char* text, int bytes)
{
    // The byte count must come from SQLite, since measuring the text up to its first zero would
    // never find one. Null and empty texts pass.
    if (text == nullptr || bytes <= 0 || std::memchr(text, 0, static_cast<std::size_t>(bytes)) == nullptr)
        return false;
    String message;
    message.appendCString(kEncodingUtf8, "A stored text holds U+0000 and is not read: it would be cut there");
    reportError(message, kResultFailed);
    return true;
}

// One parameter's binding, kept so that any copy of the statement gets it.
struct Binding {
    // The kind none marks a slot that was never bound. Binding index 2 first creates slots 0 and 1
    // with this kind, and they are applied as SQL NULL.
    enum class Kind { none, null, integer, real, text, blob } kind = Kind::none;
    std::int64_t integer = 0;
    double real = 0;
    // Holds the bytes of both texts and blobs; the kind tells which of the two SQLite is given.
    std::string bytes;
};

class SqliteConnection;

// One prepared statement that can feed several cursors at once. The first user gets the compiled
// handle itself, and anyone who comes while it is out gets a freshly compiled copy with the same
// values.
class SqliteStatement final : public Unknown, public ISqlStatement {
public:
    SqliteStatement(SqliteConnection& connection, sqlite3_stmt* statement);
    ~SqliteStatement() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    bool bindObject(std::int32_t index, IUnknown* stream) override;
    bool bindDouble(std::int32_t index, double value) override;
    bool bindInt64(std::int32_t index, std::int64_t value) override;
    bool bindText(std::int32_t index, const char* text) override;
    bool bindString(std::int32_t index, const String& text) override;
    bool bindNull(std::int32_t index) override;
    bool executeQuery(ISqlCursor*& cursor) override;
    bool execute() override;
    std::int64_t executeInsert() override;

    sqlite3* db() const;
    // The statement's own handle when no cursor holds it, else a new copy;
    // either way with the bindings applied. Null on failure.
    sqlite3_stmt* takeHandle();
    // A handle back from a cursor or a run.
    void giveBack(sqlite3_stmt* handle);

private:
    Binding* slot(std::int32_t index);
    bool apply(sqlite3_stmt* handle);
    bool run();

    SqliteConnection& m_connection;
    // Also the source of the SQL text for copies and of the parameter count, so it is kept until
    // the destructor.
    sqlite3_stmt* m_statement;
    // True while a cursor or a run holds m_statement; copies do not count.
    bool m_busy = false;
    std::vector<Binding> m_bindings;
};

// Walks the rows of one handle, which it holds from construction to destruction. Nothing is
// executed until the first call of next().
class SqliteCursor final : public Unknown, public ISqlCursor {
public:
    SqliteCursor(SqliteStatement& owner, sqlite3_stmt* handle) : m_owner(owner), m_handle(handle) { m_owner.retain(); }
    ~SqliteCursor() override
    {
        // The handle goes back first, because the release may destroy the statement that takes it.
        m_owner.giveBack(m_handle);
        m_owner.release();
    }

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object != nullptr && iid == kIidSqlCursor) {
            retain();
            *object = static_cast<ISqlCursor*>(this);
            return kResultOk;
        }
        return Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    bool next() override
    {
        // Once a query has ended, another step would reset the handle and run the query from the
        // start, so the end is remembered here. A failed step ends the cursor in the same way.
        if (m_done)
            return false;
        const int code = sqlite3_step(m_handle);
        if (code == SQLITE_ROW)
            return true;
        if (code != SQLITE_DONE)
            reportSqlError("The query failed", m_owner.db());
        m_done = true;
        return false;
    }
    bool getValue(std::int32_t column, Variant& value) override
    {
        if (column < 0 || column >= sqlite3_column_count(m_handle))
            return false;
        // NULL and blob columns match no case below that sets a value, so they give an empty value
        // and still return true. A column out of range returns false before the value is touched.
        value.clear();
        switch (sqlite3_column_type(m_handle, column)) {
        case SQLITE_INTEGER:
            value.setInt64(sqlite3_column_int64(m_handle, column));
            break;
        case SQLITE_FLOAT:
            value.setFloat(sqlite3_column_double(m_handle, column));
            break;
        case SQLITE_TEXT: {
            // The text has to be fetched before its size: fetching may convert the column to
            // UTF-8, and the size then counts the converted bytes. The pointer is SQLite's own and
            // lasts only until the next step or conversion.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_handle, column));
            const int bytes = sqlite3_column_bytes(m_handle, column);
            if (holdsZeroByte(text, bytes))
                return false;
            String string;
            string.appendCString(kEncodingUtf8, text != nullptr ? text : "", bytes);
            value.setString(string);
            value.share();
            break;
        }
        default:
            break;
        }
        return true;
    }
    std::int64_t getInt64(std::int32_t column) override
    {
        // NULL and a missing column both give -1, just as a stored -1 does. getValue() tells them
        // apart.
        if (column < 0 || column >= sqlite3_column_count(m_handle) ||
            sqlite3_column_type(m_handle, column) == SQLITE_NULL)
            return -1;
        return sqlite3_column_int64(m_handle, column);
    }
    CString getText(std::int32_t column) override
    {
        CString text;
        if (column < 0 || column >= sqlite3_column_count(m_handle))
            return text;
        const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(m_handle, column));
        const int bytes = sqlite3_column_bytes(m_handle, column);
        if (chars != nullptr && !holdsZeroByte(chars, bytes))
            text.append(chars, bytes);
        return text;
    }

private:
    SqliteStatement& m_owner;
    sqlite3_stmt* m_handle;
    bool m_done = false;
};

// Owns the database handle and counts nested transactions. Its statements hold references to it,
// so the destructor runs after the last statement has finalized its handle.
class SqliteConnection final : public Unknown, public ISqlConnection {
public:
    explicit SqliteConnection(sqlite3* db) : m_db(db) {}
    ~SqliteConnection() override { sqlite3_close_v2(m_db); }

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object != nullptr && iid == kIidSqlConnection) {
            retain();
            *object = static_cast<ISqlConnection*>(this);
            return kResultOk;
        }
        return Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    ISqlStatement* prepare(const char* sql) override
    {
        sqlite3_stmt* statement = nullptr;
        // The length -1 means the text is read up to its terminating zero. Only the first
        // statement in it is compiled. A text with nothing but blanks or comments compiles without
        // an error yet gives no handle, hence the separate null test.
        if (sql == nullptr || sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK ||
            statement == nullptr) {
            reportSqlError("A statement did not prepare", m_db);
            sqlite3_finalize(statement);
            return nullptr;
        }
        // The new object takes over the handle; if it could not be made, the handle has no owner
        // and is finalized here.
        auto* result = new (std::nothrow) SqliteStatement(*this, statement);
        if (result == nullptr)
            sqlite3_finalize(statement);
        return result;
    }
    bool execute(const char* sql) override
    {
        if (sql == nullptr)
            return false;
        // Unlike prepare(), this runs every statement in the text, one after another, and drops
        // any rows.
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            reportSqlError("A statement failed", m_db);
            return false;
        }
        return true;
    }
    std::int32_t beginTransaction() override
    {
        // SQLite refuses a begin inside a transaction, so nesting is only counted. Two begins and
        // two commits take the depth through 1, 2, 1, 0, and only the first begin and the last
        // commit reach the database. A failed begin leaves the depth at 0.
        if (m_depth == 0 && !execute("begin"))
            return 1;
        ++m_depth;
        return 0;
    }
    std::int32_t commitTransaction() override
    {
        if (m_depth == 0)
            return 1;
        // An inner commit succeeds without writing anything for good; that is decided by the
        // outermost one.
        if (--m_depth > 0)
            return 0;
        if (execute("commit"))
            return 0;
        // A failed commit, for example on a busy database, can leave the transaction open. The
        // depth is already 0, so the rollback is there to end the transaction and keep the next
        // begin from being refused.
        execute("rollback");
        return 1;
    }
    bool tableExists(const char* name) override { return exists("table", name); }
    bool viewExists(const char* name) override { return exists("view", name); }
    bool columnExists(const char* table, const char* column) override
    {
        if (table == nullptr || column == nullptr)
            return false;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, "select 1 from pragma_table_info(?) where name=?", -1, &statement, nullptr) !=
            SQLITE_OK)
            return false;
        sqlite3_bind_text(statement, 1, table, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, column, -1, SQLITE_TRANSIENT);
        const bool found = sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_finalize(statement);
        return found;
    }

    sqlite3* db() const { return m_db; }

private:
    // Looks in the schema table of the main database, where tables and views share one list and
    // differ by type. A view therefore does not count as a table, nor a table as a view.
    bool exists(const char* type, const char* name)
    {
        if (name == nullptr)
            return false;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, "select 1 from sqlite_master where type=? and name=?", -1, &statement, nullptr) !=
            SQLITE_OK)
            return false;
        // The type is a string literal of this class and outlives the statement, so SQLite need
        // not copy it; the name belongs to the caller and is copied.
        sqlite3_bind_text(statement, 1, type, -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, name, -1, SQLITE_TRANSIENT);
        const bool found = sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_finalize(statement);
        return found;
    }

    sqlite3* m_db;
    // Begins not yet matched by a commit. A transaction started here is open while this is above
    // 0.
    std::int32_t m_depth = 0;
};

SqliteStatement::SqliteStatement(SqliteConnection& connection, sqlite3_stmt* statement)
    : m_connection(connection), m_statement(statement)
{
    // Keeps the database handle open for as long as the statement exists, even when the caller
    // lets go of the connection first.
    m_connection.retain();
}

SqliteStatement::~SqliteStatement()
{
    // Finalized before the release, which may destroy the connection and close the database.
    sqlite3_finalize(m_statement);
    m_connection.release();
}

Result SqliteStatement::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidSqlStatement) {
        retain();
        *object = static_cast<ISqlStatement*>(this);
        return kResultOk;
    }
    return Unknown::queryInterface(iid, object);
}

sqlite3* SqliteStatement::db() const
{
    return m_connection.db();
}

// Gives the stored binding for a parameter, emptied so that nothing of an earlier value stays.
// Null means the index lies outside the statement's parameters. The pointer holds only until the
// next call, which may grow the vector and move its elements.
Binding* SqliteStatement::slot(std::int32_t index)
{
    if (index < 0 || index >= sqlite3_bind_parameter_count(m_statement))
        return nullptr;
    if (static_cast<std::size_t>(index) >= m_bindings.size())
        m_bindings.resize(static_cast<std::size_t>(index) + 1);
    Binding& binding = m_bindings[static_cast<std::size_t>(index)];
    binding = Binding{};
    return &binding;
}

bool SqliteStatement::bindObject(std::int32_t index, IUnknown* object)
{
    IStream* stream = nullptr;
    // Null and objects that are not streams bind SQL NULL. On success the query has added a
    // reference, which each exit below gives back.
    if (object == nullptr || object->queryInterface(kIidStream, reinterpret_cast<void**>(&stream)) != kResultOk ||
        stream == nullptr)
        return bindNull(index);
    Binding* binding = slot(index);
    if (binding == nullptr) {
        stream->release();
        return false;
    }
    binding->kind = Binding::Kind::blob;
    char buffer[8192];
    for (;;) {
        // The stream is read to its end now, from where it stands, and only the bytes are kept.
        // Later runs use those bytes and do not read the stream again.
        const std::int32_t count = stream->read(buffer, sizeof buffer);
        if (count <= 0)
            break;
        binding->bytes.append(buffer, static_cast<std::size_t>(count));
    }
    stream->release();
    return true;
}

bool SqliteStatement::bindDouble(std::int32_t index, double value)
{
    Binding* binding = slot(index);
    if (binding == nullptr)
        return false;
    binding->kind = Binding::Kind::real;
    binding->real = value;
    return true;
}

bool SqliteStatement::bindInt64(std::int32_t index, std::int64_t value)
{
    Binding* binding = slot(index);
    if (binding == nullptr)
        return false;
    binding->kind = Binding::Kind::integer;
    binding->integer = value;
    return true;
}

bool SqliteStatement::bindText(std::int32_t index, const char* text)
{
    Binding* binding = slot(index);
    if (binding == nullptr)
        return false;
    binding->kind = Binding::Kind::text;
    // A null pointer binds an empty text, which SQL tells apart from NULL; bindNull() is the way
    // to bind the latter.
    binding->bytes = text != nullptr ? text : "";
    return true;
}

bool SqliteStatement::bindString(std::int32_t index, const String& text)
{
    // The converted text is temporary, which is fine because bindText() copies it into the
    // binding.
    CString bytes;
    bytes.appendString(text, kEncodingUtf8);
    return bindText(index, bytes.chars());
}

bool SqliteStatement::bindNull(std::int32_t index)
{
    Binding* binding = slot(index);
    if (binding == nullptr)
        return false;
    binding->kind = Binding::Kind::null;
    return true;
}

bool SqliteStatement::apply(sqlite3_stmt* handle)
{
    // SQLite refuses to bind on a handle that has been stepped and not reset. Clearing sets all
    // parameters to NULL, which also covers those beyond the end of m_bindings.
    sqlite3_reset(handle);
    sqlite3_clear_bindings(handle);
    for (std::size_t i = 0; i < m_bindings.size(); ++i) {
        const Binding& binding = m_bindings[i];
        // Indexes here count from 0, SQLite's places from 1. With three parameters and only index
        // 1 bound, the vector has two slots: place 1 gets NULL, place 2 the value, and place 3
        // stays NULL from the clearing.
        const int place = static_cast<int>(i) + 1;
        int code = SQLITE_OK;
        switch (binding.kind) {
        case Binding::Kind::none:
        case Binding::Kind::null:
            code = sqlite3_bind_null(handle, place);
            break;
        case Binding::Kind::integer:
            code = sqlite3_bind_int64(handle, place, binding.integer);
            break;
        case Binding::Kind::real:
            code = sqlite3_bind_double(handle, place, binding.real);
            break;
        case Binding::Kind::text:
            // With SQLITE_STATIC SQLite keeps a pointer to the stored bytes instead of a copy. An
            // empty string still has a non-null data pointer, so an empty text or blob is bound as
            // such and not as NULL.
            code = sqlite3_bind_text64(handle, place, binding.bytes.data(), binding.bytes.size(), SQLITE_STATIC,
                                       SQLITE_UTF8);
            break;
        case Binding::Kind::blob:
            code = sqlite3_bind_blob64(handle, place, binding.bytes.data(), binding.bytes.size(), SQLITE_STATIC);
            break;
        }
        if (code != SQLITE_OK)
            return false;
    }
    return true;
}

sqlite3_stmt* SqliteStatement::takeHandle()
{
    sqlite3_stmt* handle = nullptr;
    // Two cursors stepping one handle would take each other's rows, so the second needs a handle
    // of its own. The copy is compiled from the text of the first, and its values come from
    // apply() below.
    if (!m_busy) {
        handle = m_statement;
        m_busy = true;
    } else if (sqlite3_prepare_v2(db(), sqlite3_sql(m_statement), -1, &handle, nullptr) != SQLITE_OK) {
        sqlite3_finalize(handle);
        return nullptr;
    }
    if (!apply(handle)) {
        // Works for both cases: the statement's own handle becomes free again and a copy is
        // finalized.
        giveBack(handle);
        return nullptr;
    }
    return handle;
}

void SqliteStatement::giveBack(sqlite3_stmt* handle)
{
    // With two cursors open, the first holds m_statement and the second a copy. Closing the second
    // destroys the copy; closing the first resets m_statement, which ends its read on the database
    // and keeps it compiled for the next use.
    if (handle == m_statement) {
        // Text and blob bindings point into this statement's own bindings.
        sqlite3_reset(handle);
        sqlite3_clear_bindings(handle);
        m_busy = false;
    } else {
        sqlite3_finalize(handle);
    }
}

bool SqliteStatement::executeQuery(ISqlCursor*& cursor)
{
    // Cleared first so that the caller finds null after any failure. As the query has not been
    // stepped yet, true means only that a cursor exists; errors of the query itself show up in
    // next().
    cursor = nullptr;
    sqlite3_stmt* handle = takeHandle();
    if (handle == nullptr)
        return false;
    auto* result = new (std::nothrow) SqliteCursor(*this, handle);
    if (result == nullptr) {
        // No cursor was made whose destructor would return the handle, so it is returned here.
        giveBack(handle);
        return false;
    }
    cursor = result;
    return true;
}

bool SqliteStatement::run()
{
    sqlite3_stmt* handle = takeHandle();
    if (handle == nullptr)
        return false;
    // Steps through any rows and drops them, because a statement that gives rows is complete only
    // when SQLite answers SQLITE_DONE.
    int code = sqlite3_step(handle);
    while (code == SQLITE_ROW)
        code = sqlite3_step(handle);
    giveBack(handle);
    if (code != SQLITE_DONE) {
        reportSqlError("A statement failed", db());
        return false;
    }
    return true;
}

bool SqliteStatement::execute()
{
    return run();
}

std::int64_t SqliteStatement::executeInsert()
{
    if (!run())
        return -1;
    // SQLite keeps this id per connection, so another insert on the same connection before this
    // call would change it. A statement that ran but inserted nothing gives the id of an earlier
    // insert.
    return sqlite3_last_insert_rowid(db());
}

// Turns a file URL into a path for SQLite; false for an empty location, another protocol or a
// failed conversion.
bool pathOf(const IUrl& location, std::string& path)
{
    if (location.isEmpty())
        return false;
    String protocol = location.getProtocol();
    CString name;
    name.append(protocol);
    if (std::string(name.chars()) != "file")
        return false;
    std::vector<char> buffer(4096);
    if (!location.toPosixPath(buffer.data(), static_cast<std::int32_t>(buffer.size())))
        return false;
    path = buffer.data();
    // SQLite opens a temporary database for an empty name, so an empty path is refused instead of
    // passed on.
    return !path.empty();
}

}  // namespace

Result SqliteEngine::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidSqlEngine) {
        retain();
        *object = static_cast<ISqlEngine*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

MetaClass& SqliteEngine::metaClassRecord()
{
    // Built on first use, so it does not depend on the order in which static objects are set up.
    // The other two accessors return this same record, which carries the parent's class record and
    // the function that creates an engine.
    static MetaClass record(&Object::metaClass(), &newSqliteEngine, "SqliteEngine", nullptr);
    return record;
}

const MetaClass& SqliteEngine::metaClass()
{
    return metaClassRecord();
}

const MetaClass& SqliteEngine::getMetaClass() const
{
    return metaClassRecord();
}

// Returns a connection the caller owns, or null after cleaning up whatever was opened.
ISqlConnection* SqliteEngine::open(const IUrl& location)
{
    std::string path;
    if (!pathOf(location, path)) {
        reportError(String("The database location is not a local file"), kResultInvalidArgument);
        return nullptr;
    }
    sqlite3* db = nullptr;
    // A missing file is created. SQLITE_OPEN_FULLMUTEX makes SQLite serialize calls on this
    // connection from different threads.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still gives a handle. It carries the message, so it is reported
        // first, and it has to be closed all the same.
        reportSqlError("The database did not open", db);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // These settings limit what the content of a file can do: ordinary SQL cannot deliberately
    // corrupt the database, functions used in the schema are restricted unless marked harmless,
    // and stored triggers do not fire. Views stay enabled.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 1, nullptr);
    // Waits up to 2000 milliseconds for a lock held by another connection before giving up. It is
    // set before the check below, which already has to read the file.
    sqlite3_busy_timeout(db, 2000);
    // Reading the schema and a quick check refuse a foreign or damaged file
    // without writing to it.
    sqlite3_stmt* check = nullptr;
    bool sound = sqlite3_prepare_v2(db, "pragma quick_check", -1, &check, nullptr) == SQLITE_OK;
    if (sound) {
        // A sound file gives a single row with "ok", a damaged one gives rows naming the problems,
        // so the first row decides. The column is read only after a step has returned a row.
        sound = sqlite3_step(check) == SQLITE_ROW &&
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    }
    if (!sound) {
        // Reported before the handles go, since the message is read from the connection.
        reportSqlError("The file is not a sound database", db);
        sqlite3_finalize(check);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_finalize(check);
    // Makes SQLite check the cells of each page as it is read from the file. The result is
    // ignored, so the connection is returned even if this setting does not take.
    sqlite3_exec(db, "pragma cell_size_check=ON", nullptr, nullptr, nullptr);
    // From here the connection owns the handle and closes it in its destructor; if it could not be
    // made, the handle is closed here.
    auto* connection = new (std::nothrow) SqliteConnection(db);
    if (connection == nullptr)
        sqlite3_close_v2(db);
    return connection;
}

Object* newSqliteEngine()
{
    return new (std::nothrow) SqliteEngine;
}

}  // namespace Zyn
