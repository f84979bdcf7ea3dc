#pragma once
// The program's entry: the terminate handler, the application object and
// its run. Main thread.

// Runs before a crash report: releases the single-instance lock, so that a
// new instance can start. Any thread; it only closes handles.
void crashCleanup();

// Makes an exception that nothing catches run the cleanup, write the errors
// log (which stays on this machine) and end the process. Main thread, first.
void installCrashHandler();

// Answers the run's result as the process's exit code.
int scrivoMain(int argc, char** argv);
