#pragma once
// The interning tables behind String::getConstant and CString::getConstant:
// 2500 buckets each, each table under its own lock; entries are never removed.
// Any thread.

namespace Zyn {

class CString;
class String;

const String& internedString(const char* literal);
const CString& internedCString(const char* literal);

// Frees both tables and every entry: the module's very end only, when no
// interned reference is used again (a later look-up makes new tables).
void releaseInterningTables();

}  // namespace Zyn
