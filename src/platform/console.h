#pragma once

#include <string>

// The process's standard output and error. Each build links its own: the desktop's writes
// through the C++ streams, which a test can redirect; the page's through C's stdio, which keeps
// the streams' library, its locales and their facets, out of the page.

// Writes text and flushes it. False when it did not get there (closed, full, no reader).
bool writeStandardOutput(const std::string& text);

void writeStandardError(const std::string& text);
