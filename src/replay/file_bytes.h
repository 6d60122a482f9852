#pragma once

#include <cstddef>
#include <string>

enum class FileRead {
    whole,   // bytes holds the file
    missing, // there is no such file (or it went while being looked at)
    refused, // reason says why: not a regular file, larger than the bound, unreadable
};

// The one way the game reads a data or replay file itself. It is opened without blocking, so a
// FIFO or a device never holds the game up; anything but a regular file is refused before a
// byte is read, and so is a file of more than limit bytes. The reason names no path.
FileRead readFileBytes(const std::string& path, std::size_t limit, std::string& bytes,
                       std::string& reason);
