#pragma once

#include <string>

// A path the player gave, as the game must open it: the launcher runs the game in the folder
// of its data and names, in startFolder, the folder the player started it in, to which a
// relative path belongs. Unchanged when it is absolute or empty, or when startFolder is not an
// absolute path (the game started without the launcher).
std::string fromStartFolder(const std::string& path, const char* startFolder);
