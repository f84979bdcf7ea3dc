#pragma once
// Runs a command-line tool (pdfinfo, pdftotext, pdftoppm) with an argument
// vector, no shell, and returns what it wrote to standard output.

#include <string>
#include <vector>

// False when the tool could not be started or did not exit with 0.
bool runTool(const std::vector<std::string>& argv, std::string& output);
// The value of a "Key:   value" line of pdfinfo's output; empty when absent.
std::string pdfinfoField(const std::string& output, const std::string& key);
