/*
 * Judges a replay by playing it again and turns the result into JSON. verifyReplay goes through
 * its checks in order, and the first that fails names the refusal; the game is run only after
 * decoding, version and sprites have passed. For the run it stacks three layers: a base that does
 * nothing, the replayer on it, and the clock measurement on top. verdictJson then reads only the
 * finished Verdict.
 */
#include "verify/verdict.h"

#include "draw/display.h"
#include "modes/single_player_game.h"
#include "modes/two_player_game.h"
#include "platform/platform.h"
#include "replay/digest.h"

#include <array>
#include <cstdio>

namespace {

// The binding beneath the replayer: it hands the game nothing of its own, and the viewer's
// keys that would end a replay early are never held.
std::array<Uint8, SDLK_LAST> noKeys{};

std::int32_t noClockMs() {
    return 0;
}
DrainedEvents noEvents() {
    return DrainedEvents{};
}
const Uint8* noHeldKeys() {
    return noKeys.data();
}
void noDelay(std::uint32_t) {}
void noFlip(SDL_Surface*) {}

// The digest of the readings alone: the header cleared, the streams as this build codes them,
// so that two files of one game, however their headers or their codings differ, give one.
std::uint64_t streamsDigest(const Replay& replay) {
    Replay streams{};
    streams.lengthMs = 0;
    streams.readings = replay.readings;
    const std::string bytes = encodeReplay(streams);
    return fnv1a64(bytes.data(), bytes.size());
}

// Takes the verdict by value and returns it, so a refusal keeps what was gathered before it, such
// as the replay and the clock's steps.
Verdict refused(Verdict verdict, const char* refusal, const std::string& reason) {
    verdict.refusal = refusal;
    verdict.reason = reason;
    return verdict;
}

std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Six characters and the closing null fit.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

const char* modeName(GameMode mode) {
    return mode == GameMode::single ? "single" : "match";
}

} // namespace

Verdict verifyReplay(const std::string& bytes, const std::string& gameVersion,
                     std::int32_t longFrameBoundMs) {
    Verdict verdict;
    std::string reason;
    if (!decodeReplay(bytes, verdict.replay, reason)) {
        return refused(verdict, "damaged", reason);
    }
    const Replay& replay = verdict.replay;
    if (replay.gameVersion != gameVersion) {
        return refused(verdict, "version",
                       "recorded by version " + replay.gameVersion + ", not " + gameVersion);
    }
    if (const std::string mismatch = spriteMismatch(replay, "data"); !mismatch.empty()) {
        return refused(verdict, "sprites", mismatch);
    }
    verdict.digest = streamsDigest(replay);

    // Put back right after the run, before the result is looked at, so a replay that went
    // differently leaves the caller's binding in place too.
    const Platform outer = installedPlatform();
    Platform nothing{};
    nothing.readClockMs = noClockMs;
    nothing.drainEvents = noEvents;
    nothing.heldKeys = noHeldKeys;
    nothing.delayMs = noDelay;
    nothing.flipScreen = noFlip;
    installPlatform(nothing);
    openDisplay();
    startReplay(replay, true);
    // Started after the replayer, so that it sees the readings the replayer hands to the game.
    startMeasuringSteps(longFrameBoundMs);
    // The game is called directly and not through playGame, so this run is not kept and leaves the
    // screen saver alone.
    if (replay.outcome.mode == GameMode::single) {
        SinglePlayerGame();
    } else {
        TwoPlayerGame();
    }
    // Taken down in the reverse order of the start: the measurement lies on top of the replayer.
    verdict.steps = stopMeasuringSteps();
    verdict.end = stopReplay();
    installPlatform(outer);
    if (verdict.end.wentDifferently) {
        return refused(verdict, "reproduce",
                       "it went otherwise than recorded: " + verdict.end.howItWent);
    }
    return verdict;
}

std::string verdictJson(const Verdict& verdict) {
    // A refused replay gets just the refusal and the reason, without scores or clock figures.
    if (!verdict.refusal.empty()) {
        return "{\"verified\":false,\"refusal\":" + jsonText(verdict.refusal) +
               ",\"reason\":" + jsonText(verdict.reason) + "}";
    }
    const Replay& replay = verdict.replay;
    // Mode, scores and winner come from this run's outcome, not from the one stored in the file;
    // version, build and length are the file's.
    const GameOutcome& outcome = verdict.end.outcome;
    const ClockSteps& steps = verdict.steps;
    return std::string("{\"verified\":true") + ",\"version\":" + jsonText(replay.gameVersion) +
           ",\"build\":" + jsonText(replay.build) + ",\"mode\":\"" + modeName(outcome.mode) +
           "\",\"score\":" + std::to_string(outcome.score1) +
           ",\"score2\":" + std::to_string(outcome.score2) +
           ",\"winner\":" + std::to_string(outcome.winner) +
           ",\"frames\":" + std::to_string(verdict.end.frames) +
           ",\"lengthMs\":" + std::to_string(replay.lengthMs) +
           ",\"firstReading\":" + std::to_string(replay.readings.clock.front()) + ",\"digest\":\"" +
           hexDigest(verdict.digest) + "\",\"playMs\":" + std::to_string(steps.playMs) +
           ",\"backwardSteps\":" + std::to_string(steps.backwards) +
           ",\"longFrames\":" + std::to_string(steps.longFrames) +
           ",\"longFrameMs\":" + std::to_string(steps.longFrameMs) + "}";
}
