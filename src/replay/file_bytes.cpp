/*
 * Reads a regular file of bounded size into memory. The path is opened first and the checks are
 * made on the open descriptor, so they concern the very file that is read, even if the path is
 * replaced meanwhile. A missing file gives no reason, a refused one does, and bytes is empty after
 * either.
 */
#include "replay/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

FileRead refuse(int file, std::string& reason, const std::string& why) {
    close(file);
    reason = why;
    return FileRead::refused;
}

} // namespace

FileRead readFileBytes(const std::string& path, std::size_t limit, std::string& bytes,
                       std::string& reason) {
    bytes.clear();
    reason.clear();
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open before the file type is
    // checked.
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) {
        if (errno == ENOENT) {
            return FileRead::missing;
        }
        reason = std::string("it cannot be opened: ") + std::strerror(errno);
        return FileRead::refused;
    }
    struct stat status {};
    if (fstat(file, &status) != 0) {
        return refuse(file, reason, std::string("it cannot be read: ") + std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return refuse(file, reason, "it is not a regular file");
    }
    const std::string tooLarge = "it is larger than " + std::to_string(limit) + " bytes";
    if (static_cast<unsigned long long>(status.st_size) > limit) {
        return refuse(file, reason, tooLarge);
    }
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t have = 0;
    for (;;) {
        // One byte beyond the bound tells a file that grew since it was looked at.
        if (have == bytes.size()) {
            // With a limit of 10, a full 10-byte buffer grows to 11: reading nothing more ends the
            // file, while an eleventh byte leads to refusal below.
            bytes.resize(std::min(limit + 1, have + 4096));
        }
        // Still full after the resize means limit + 1 bytes are held.
        if (have == bytes.size()) {
            break;
        }
        const ssize_t n = read(file, &bytes[have], bytes.size() - have);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // Saved at once, since later calls may change errno.
            const int error = errno;
            bytes.clear();
            return refuse(file, reason, std::string("it cannot be read: ") + std::strerror(error));
        }
        if (n == 0) {
            break;
        }
        have += static_cast<std::size_t>(n);
    }
    close(file);
    bytes.resize(have);
    if (have > limit) {
        bytes.clear();
        reason = tooLarge;
        return FileRead::refused;
    }
    return FileRead::whole;
}
