#pragma once
// Opening a web address or a local file with the desktop's handler
// ("xdg-open"). Window threads.

// Opens target when it is an http or https address or an existing local
// file or folder; a relative path counts from the program folder. The
// handler gets the target as its one argument, never through a shell.
// Anything else, and a handler that cannot start or fails, is logged as
// "Shell error: <reason>" and shown in a box: the reason, a line break and
// the target. Returns nothing; reports failures itself.
void shellOpen(const char16_t* target);
