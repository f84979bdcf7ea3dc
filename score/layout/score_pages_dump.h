#pragma once
// A short text dump of a layout's pages for golden files and scrivo-dump
// --pages: each page with its number, size and place, the systems on it
// with their measure ranges and y, and its texts. Floats have two decimals,
// texts are ASCII with \uXXXX escapes. Caller's thread, under the layout's
// lock when a paste-up may run on another thread.

#include <string>

class Score_layout;

std::string dumpLayoutPages(const Score_layout& layout);
