#include "replay/kept_games.h"

#include "replay/file_bytes.h"
#include "replay/utc_date.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* keptSuffix = ".replay";
constexpr const char* temporaryMark = ".tmp-";
// A kept file is written and renamed within a moment: a temporary one this old was left by a
// game that ended before its rename.
constexpr std::time_t leftoverAgeSeconds = 60 * 60;
// Lines naming files that are no replay, at most, before one line counts the rest.
constexpr int namedSkipsAtMost = 3;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// single-... and match-... are the names the game gives the files it keeps: only those are its
// own to list and to let go. Other files in the folder are the player's.
bool isKeptName(const std::string& name) {
    const bool prefixed = name.rfind("single-", 0) == 0 || name.rfind("match-", 0) == 0;
    return prefixed && endsWith(name, keptSuffix) && name.size() > std::strlen("match-.replay");
}

// A temporary file beside one of the game's own: NAME.replay.tmp-PID-N.
bool isKeptTemporary(const std::string& name) {
    const std::size_t mark = name.rfind(temporaryMark);
    return mark != std::string::npos && isKeptName(name.substr(0, mark)) &&
           name.find_first_not_of("0123456789-", mark + std::strlen(temporaryMark)) ==
               std::string::npos;
}

bool sameOrBetter(const KeptGame& a, const KeptGame& b) {
    const Replay& x = a.replay;
    const Replay& y = b.replay;
    if (x.outcome.score1 != y.outcome.score1) {
        return x.outcome.score1 > y.outcome.score1;
    }
    if (x.lengthMs != y.lengthMs) {
        return x.lengthMs > y.lengthMs;
    }
    // The game that got there first keeps its place.
    if (x.date != y.date) {
        return x.date < y.date;
    }
    return a.path < b.path;
}

// The latest first. A date after now comes from a clock that was wrong: such a match ranks
// behind every other, so that a wrong clock once never keeps new matches out.
struct Later {
    std::string now;
    bool operator()(const KeptGame& a, const KeptGame& b) const {
        const bool aWrong = a.replay.date > now;
        const bool bWrong = b.replay.date > now;
        if (aWrong != bWrong) {
            return bWrong;
        }
        if (a.replay.date != b.replay.date) {
            return a.replay.date > b.replay.date;
        }
        return a.path > b.path;
    }
};

void removeLeftovers(const std::string& folder, const std::vector<std::string>& temporaries) {
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : temporaries) {
        const std::string path = folder + "/" + name;
        struct stat status {};
        if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            now - status.st_mtime > leftoverAgeSeconds) {
            unlink(path.c_str());
        }
    }
}

// A name no other game takes: the start time, the process and a count within it.
std::string freshName(const Replay& replay) {
    static int count = 0;
    std::string date = replay.date;
    date.erase(std::remove(date.begin(), date.end(), ':'), date.end());
    return std::string(replay.outcome.mode == GameMode::single ? "single-" : "match-") + date +
           "-" + std::to_string(getpid()) + "-" + std::to_string(++count) + keptSuffix;
}

} // namespace

std::string lengthText(std::int32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", ms / 60000, ms / 1000 % 60);
    return text;
}

std::string dateText(const std::string& date) {
    // 2026-12-31T22:42:01Z shows as 2026-12-31 22:42 (UTC)
    if (date.size() < 16) {
        return date;
    }
    return date.substr(0, 10) + " " + date.substr(11, 5);
}

std::string keptGamesFolder(const char* xdgStateHome, const char* home) {
    // A relative path is not a base directory, and is ignored as XDG says.
    if (xdgStateHome != nullptr && xdgStateHome[0] == '/') {
        return std::string(xdgStateHome) + "/sternregen";
    }
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/state/sternregen";
    }
    return "";
}

std::string unwritablePathReason(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0) {
        return S_ISREG(status.st_mode) ? "" : "it is not a regular file";
    }
    if (errno != ENOENT) {
        return std::strerror(errno);
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        return folder + ": " + std::strerror(errno);
    }
    return "";
}

bool writeFileWhole(const std::string& path, const std::string& bytes, std::string& error) {
    const std::string unwritable = unwritablePathReason(path);
    if (!unwritable.empty()) {
        error = path + ": " + unwritable;
        return false;
    }
    static int temporaries = 0;
    const std::string temporary =
        path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(++temporaries);
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0) {
        error = temporary + ": " + std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(file, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = temporary + ": " + std::strerror(n < 0 ? errno : ENOSPC);
            close(file);
            unlink(temporary.c_str());
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // On disk before the name points at it, so a crash never leaves an empty file in place.
    if (fsync(file) != 0 || close(file) != 0) {
        error = temporary + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

namespace {

// The game's own files in folder, and its temporary ones.
void listFolder(const std::string& folder, std::vector<std::string>& kept,
                std::vector<std::string>& temporaries) {
    if (DIR* directory = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(directory)) {
            const std::string name = entry->d_name;
            if (isKeptName(name)) {
                kept.push_back(folder + "/" + name);
            } else if (isKeptTemporary(name)) {
                temporaries.push_back(name);
            }
        }
        closedir(directory);
    }
    std::sort(kept.begin(), kept.end());
}

KeptLists readListed(const std::vector<std::string>& paths, std::string& complaints) {
    KeptLists lists;
    int skipped = 0;
    for (const std::string& path : paths) {
        std::string bytes;
        std::string reason;
        const FileRead read = readFileBytes(path, largestReplayBytes, bytes, reason);
        // Gone since the folder was listed: another game let go of it.
        if (read == FileRead::missing) {
            continue;
        }
        KeptGame game{path, Replay{}};
        if (read != FileRead::whole || !decodeReplay(bytes, game.replay, reason)) {
            if (++skipped <= namedSkipsAtMost) {
                complaints += "sternregen: skipping the kept game " + path + ": " + reason + "\n";
            }
            continue;
        }
        (game.replay.outcome.mode == GameMode::single ? lists.best : lists.matches)
            .push_back(std::move(game));
    }
    if (skipped > namedSkipsAtMost) {
        complaints += "sternregen: skipping " + std::to_string(skipped - namedSkipsAtMost) +
                      " more kept games that are no replay\n";
    }
    std::sort(lists.best.begin(), lists.best.end(), sameOrBetter);
    std::sort(lists.matches.begin(), lists.matches.end(), Later{utcDate(std::time(nullptr))});
    return lists;
}

} // namespace

KeptLists readKeptGames(const std::string& folder, std::string& complaints) {
    std::vector<std::string> kept;
    std::vector<std::string> temporaries;
    listFolder(folder, kept, temporaries);
    return readListed(kept, complaints);
}

bool keepGame(const std::string& folder, const Replay& replay, std::string& complaints,
              std::string& error) {
    // Each missing folder on the way, as mkdir -p makes them.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            error = part + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    if (!writeFileWhole(folder + "/" + freshName(replay), encodeReplay(replay), error)) {
        return false;
    }
    // Only games that were read whole fall out; a file that could not be read stays.
    std::vector<std::string> kept;
    std::vector<std::string> temporaries;
    listFolder(folder, kept, temporaries);
    removeLeftovers(folder, temporaries);
    KeptLists lists = readListed(kept, complaints);
    for (std::vector<KeptGame>* list : {&lists.best, &lists.matches}) {
        for (std::size_t i = keptPerList; i < list->size(); ++i) {
            unlink((*list)[i].path.c_str());
        }
    }
    return true;
}

std::string scoreTable(const KeptLists& lists) {
    std::string out = "Best games (score, date UTC, length)\n";
    int place = 0;
    for (const KeptGame& game : lists.best) {
        if (++place > static_cast<int>(keptPerList)) {
            break;
        }
        char line[128];
        std::snprintf(line, sizeof line, "%3d  %6d  %s  %s\n", place, game.replay.outcome.score1,
                      dateText(game.replay.date).c_str(), lengthText(game.replay.lengthMs).c_str());
        out += line;
    }
    if (lists.best.empty()) {
        out += "  none yet\n";
    }
    out += "Last matches (result, date UTC, length)\n";
    place = 0;
    for (const KeptGame& game : lists.matches) {
        if (++place > static_cast<int>(keptPerList)) {
            break;
        }
        const GameOutcome& o = game.replay.outcome;
        const std::string result =
            o.winner == 0 ? "no winner" : "player " + std::to_string(o.winner) + " won";
        char line[160];
        std::snprintf(line, sizeof line, "%3d  %-13s %6d : %-6d  %s  %s\n", place, result.c_str(),
                      o.score1, o.score2, dateText(game.replay.date).c_str(),
                      lengthText(game.replay.lengthMs).c_str());
        out += line;
    }
    if (lists.matches.empty()) {
        out += "  none yet\n";
    }
    return out;
}
