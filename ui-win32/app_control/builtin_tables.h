#pragma once
// The tables the interface and the score drawing need before the first window
// opens, loaded once at start-up; the interface preferences saved again at the
// end; and the process's shared font service. Main thread: the loads before
// the first window thread starts, the save and the release after the last
// one has ended.

#include "text/ustring.h"

// The data folder's start-up (fonts, lists, archive classes), the glyph sets
// (and their loader for the drawn panels), the built-in and legacy instrument
// lists, the palette's techniques list, the chord libraries, then the
// interface preferences of userDataDir.
// Each step reports its own problems; the next runs whatever the previous one
// did.
void loadBuiltinTables(const ustring& dataFolder, const ustring& userDataDir);
// The interface preferences file, under its lock.
void saveInterfaceTables(const ustring& userDataDir);

// The shared font service: fontconfig's configuration with the program's own
// fonts, set up once for the process; the release drops the private faces.
void createDirectWriteFactory();
void releaseDirectWriteFactory();
bool directWriteFactoryExists();
