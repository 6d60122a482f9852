/*
 * Puts the start folder before a relative path, adding a slash unless the folder ends in one.
 */
#include "policy/start_folder.h"

std::string fromStartFolder(const std::string& path, const char* startFolder) {
    if (path.empty() || path[0] == '/' || startFolder == nullptr || startFolder[0] != '/') {
        return path;
    }
    const std::string folder = startFolder;
    return folder + (folder.back() == '/' ? "" : "/") + path;
}
