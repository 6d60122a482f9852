// sternregen-verify: plays a replay again with this build's rules, as fast as it goes and
// showing nothing, and prints one line of JSON: how it ended, its frames, the digest of its
// readings and how its clock went. Ends with 0 only when the replay reproduced itself. The
// sprites are those in data/ under the working directory. A board of best scores runs it on
// every game it is sent (web/board.mjs).

#include "platform/console.h"
#include "policy/whole_number.h"
#include "replay/file_bytes.h"
#include "verify/verdict.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* usage =
    "Usage: sternregen-verify [--long-frame MS] FILE\n"
    "Plays the replay FILE (- for standard input) again with this build's rules, headless\n"
    "and as fast as it goes, and prints one line of JSON: its end, frames, stream digest and\n"
    "how its clock went. Steps of the clock in play longer than MS (50 unless given) are\n"
    "counted as long frames. The sprites are those under data/ in the working directory.\n"
    "Status 0 when the replay reproduced itself, 1 when not, 2 for a wrong command line.\n";

constexpr std::int32_t defaultLongFrameMs = 50;

// Standard input may be a socket, which no path opens. Bounded as a file is.
bool readStandardInput(std::string& bytes, std::string& reason) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        bytes.append(buffer, n);
        if (bytes.size() > largestReplayBytes) {
            reason = "it is larger than a replay can be";
            return false;
        }
    }
    if (std::ferror(stdin) != 0) {
        reason = "it cannot be read";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    std::int32_t longFrameMs = defaultLongFrameMs;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            writeStandardOutput("sternregen-verify " STERNREGEN_VERSION "\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            writeStandardOutput(usage);
            return 0;
        }
        long ms = 0;
        if (std::strcmp(argv[i], "--long-frame") == 0 && i + 1 < argc &&
            wholeNumber(argv[i + 1], 1, 86400000, ms)) {
            longFrameMs = static_cast<std::int32_t>(ms);
            ++i;
        } else if (path == nullptr && (argv[i][0] != '-' || std::strcmp(argv[i], "-") == 0)) {
            path = argv[i];
        } else {
            writeStandardError(usage);
            return 2;
        }
    }
    if (path == nullptr) {
        writeStandardError(usage);
        return 2;
    }
    // Nothing is shown or heard, whatever the environment says.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_NOPARACHUTE) == -1) {
        writeStandardError(std::string("sternregen-verify: can't init SDL: ") + SDL_GetError() +
                           "\n");
        return 1;
    }
    std::atexit(SDL_Quit);
    std::string bytes;
    std::string reason;
    Verdict verdict;
    bool read = false;
    if (std::strcmp(path, "-") == 0) {
        read = readStandardInput(bytes, reason);
    } else {
        const FileRead file = readFileBytes(path, largestReplayBytes, bytes, reason);
        read = file == FileRead::whole;
        if (file == FileRead::missing) {
            reason = "there is no such file";
        }
    }
    if (!read) {
        verdict.refusal = "damaged";
        verdict.reason = reason;
    } else {
        verdict = verifyReplay(bytes, STERNREGEN_VERSION, longFrameMs);
    }
    writeStandardOutput(verdictJson(verdict) + "\n");
    return verdict.refusal.empty() ? 0 : 1;
}
