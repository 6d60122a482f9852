#include "replay/kept_games.h"

#include "replay/file_bytes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* keptSuffix = ".replay";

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

bool later(const KeptGame& a, const KeptGame& b) {
    if (a.replay.date != b.replay.date) {
        return a.replay.date > b.replay.date;
    }
    return a.path > b.path;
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

bool writeFileWhole(const std::string& path, const std::string& bytes, std::string& error) {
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

KeptLists readKeptGames(const std::string& folder, std::string& complaints) {
    KeptLists lists;
    std::vector<std::string> paths;
    if (DIR* directory = opendir(folder.c_str())) {
        const std::string suffix = keptSuffix;
        while (const dirent* entry = readdir(directory)) {
            const std::string name = entry->d_name;
            if (name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                paths.push_back(folder + "/" + name);
            }
        }
        closedir(directory);
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        std::string bytes;
        const bool read = readFileBytes(path, bytes);
        KeptGame game{path, Replay{}};
        std::string reason;
        if (!read || !decodeReplay(bytes, game.replay, reason)) {
            complaints += "sternregen: skipping the kept game " + path + ": " +
                          (reason.empty() ? "it cannot be read" : reason) + "\n";
            continue;
        }
        (game.replay.outcome.mode == GameMode::single ? lists.best : lists.matches)
            .push_back(std::move(game));
    }
    std::sort(lists.best.begin(), lists.best.end(), sameOrBetter);
    std::sort(lists.matches.begin(), lists.matches.end(), later);
    return lists;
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
    KeptLists lists = readKeptGames(folder, complaints);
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
