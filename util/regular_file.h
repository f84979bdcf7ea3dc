#pragma once
// What a path names when it is not a file that can be read through: a named
// pipe or a device would block an open or a read for as long as nobody
// writes to it, so every opening of a document checks here first.

#include "text/ustring.h"

#include <string>

// The translated reason why path (UTF-8) is not a regular file ("It is a
// named pipe (FIFO), not a file."), or empty when it is one or names
// nothing (a missing file is the reader's to report). Symbolic links are
// followed. Any thread.
ustring notRegularFileReason(const std::string& path);
// The same for a wide path; a path that cannot be converted gives empty.
ustring notRegularFileReason(const ustring& path);

// Opens path (UTF-8) for reading without ever blocking on it: a path that
// names no regular file is refused, with its reason in `reason`. Returns the
// descriptor (blocking again, close-on-exec) or -1 with errno set and
// `reason` the system's text or the refusal. Any thread.
int openRegularFileForReading(const std::string& path, ustring& reason);
