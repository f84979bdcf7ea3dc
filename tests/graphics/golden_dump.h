#pragma once
// Golden text dumps: the drawing of a test goes through the text-dump surface
// and is compared line by line with a file under tests/graphics/data (or the
// data folder of the test that uses it). A golden file starts with one line
// "# <what the case must show>", then the expected dump.
//
// On a mismatch the actual dump is written beside the build as
// golden-actual/<name>.golden and the message names the first differing line
// and the diff command. SCRIVO_UPDATE_GOLDENS=1 rewrites the goldens instead
// (keeping their first line); look at the diff before committing.

#include "graphics/canvas_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Runs draw on a new text-dump surface with screen mode off and its own cache.
std::string dumpDrawing(const std::function<void(Canvas_output&)>& draw);

::testing::AssertionResult matchesGolden(const std::string& name, const std::string& dump);
