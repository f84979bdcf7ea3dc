#pragma once
// The program's entry: the terminate handler, the application object and
// its run. Main thread.

// Runs before a crash report: releases the single-instance lock, so that a
// new instance can start. Any thread; it only closes handles.
void crashCleanup();

// Answers the run's result as the process's exit code.
int scrivoMain(int argc, char** argv);
