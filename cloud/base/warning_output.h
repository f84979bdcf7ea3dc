#pragma once
// Traces worth a line but not an error: debugPrint writes to the debugger's
// output, reportWarning also hands the text to the log event broadcaster as
// a warning. Both format with printf rules into 4096-byte stack buffers (at
// most 4095 characters, longer text is cut). Any thread.

#include "cloud/base/unknown.h"

namespace Zyn {

// Formats follow text/format's conventions ("%I64d", "%S"), so the
// compiler's printf checks are not asked for.
void debugPrint(const char* format, ...);
// The debugger line is "### Warning: " and the message; the event's message
// has its trailing newlines removed. The broadcaster's answer.
Result reportWarning(const char* format, ...);

// The ASCII text as a warning event whose module is the host module's file
// name without its extension (empty when no host handle was recorded).
Result reportText(const char* text);

}  // namespace Zyn
