#pragma once
// The connector classes in layout archives. Call once at start-up, after
// registerArchiveBaseClasses() and before the first layout archive is
// written or read; one thread.

void registerScoreConnectorArchiveClasses();
