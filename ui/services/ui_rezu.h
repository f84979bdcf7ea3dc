#pragma once
// Sound packs (".rezu"): the texts of the shell's install dialog, the
// install step that puts a pack into its subfolder of the sound-library
// folder, the expansion folder's check and the list of packs waiting to be
// installed. Texts pass through translate with this file's context.
//
// Threads: the texts and the install step may run on any thread; the
// pending list is guarded and may be used from any thread.

#include "text/ustring.h"

#include <vector>

// True when the path ends in exactly ".rezu" (the case matters).
bool isRezuFile(const ustring& path);

// "%1%" is the pack's file name (no folder).
ustring rezuInstallQuestion(const ustring& path);
ustring rezuInstallingText(const ustring& path);
ustring rezuInstalledText(const ustring& path);

// Copies the pack into "S2", "Expansion" or "Bundled" under soundFolder,
// chosen by its name, replacing an installed pack of that name only once
// the copy is complete; the pack itself stays where it was. False with the
// user's text in error; a failure leaves any installed pack as it was.
bool installRezuFile(const ustring& packPath, const ustring& soundFolder, ustring& error);

// Whether soundFolder's "Expansion" subfolder exists and may be written to.
bool checkExpansionFolder(const ustring& soundFolder, ustring& error);

// Packs waiting for installation, in the order they were queued.
void queueRezuFile(const ustring& path);
// Appends every waiting pack to out, in order, and empties the list.
void takeQueuedRezuFiles(std::vector<ustring>& out);

// Whether installing needs an elevated command: never on this system.
bool needsElevation();
