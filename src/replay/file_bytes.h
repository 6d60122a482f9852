#pragma once

#include <string>

// A whole file's bytes; false if it cannot be opened or read (a folder, say).
bool readFileBytes(const std::string& path, std::string& bytes);
