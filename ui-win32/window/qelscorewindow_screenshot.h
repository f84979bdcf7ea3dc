#pragma once
// The developer screenshot of a run: asked for at start-up, taken by the
// first window, and how the run fails.
#include "text/ustring.h"

#include <string>

// The developer screenshot of a run ("--screenshot PNG"): the first window
// writes its frame's pixels to the file after its document's first paint
// and closes, which ends the run. Any thread, before the first window opens.
void requestScreenshot(const std::string& pngPath);
// True once a requested screenshot could not be written, or a document of
// the run could not be opened.
bool screenshotFailed();
// A screenshot run's message: nobody answers a box in this run, so the text
// goes to stderr, on one line, and the run fails. Any thread.
void failScreenshotRun(const ustring& text);
// Whether this run ends with a screenshot: it asks no questions.
bool screenshotRequested();
