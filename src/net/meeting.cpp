/*
 * Carries the talk between two sides over one link, before a match and between matches. After the
 * hellos, the host times its pings and sends a start, while the guest waits for that start and
 * answers the pings from inside the same wait loop. Between matches nothing blocks: pollRematch
 * takes what has arrived, and the host sends the next start once both players have asked. Before a
 * match, a wait that fails leaves the link finished and a line in why, so a caller has only to
 * stop.
 */
#include "net/meeting.h"

#include "net/lockstep.h"
#include "platform/platform.h"
#include "platform/wrapping_ms.h"
#include "replay/replay.h"

#include <algorithm>
#include <random>

namespace {

// How long a side waits for the other's hello, pong or start before it gives up.
constexpr std::int32_t answerLimitMs = 10000;
constexpr int roundTripPings = 5;
// The longest single wait on the link inside awaitMessage, and so about how far a wait can run
// past answerLimitMs.
constexpr std::int32_t waitSliceMs = 10;
constexpr int messagesPerPoll = 64;

// Always returns false, so that a caller can return its result directly. The bye has to go out
// before the close, since it tells the other side the reason; its detail is a number whose meaning
// depends on that reason.
bool fail(const NetLink& link, ByeReason reason, std::uint32_t detail, std::string& why,
          std::string line) {
    sendMessage(link, byeMessage(reason, detail));
    link.close(link.state);
    why = std::move(line);
    return false;
}

// The detail is read by reason: a frame number for desync, milliseconds for tooSlow. The other
// reasons ignore it here.
std::string byeLine(const Bye& bye) {
    switch (bye.reason) {
    case ByeReason::wentBack:
        return "the other player went back";
    case ByeReason::desync:
        return "the other player's game went apart in frame " + std::to_string(bye.detail);
    case ByeReason::tooSlow:
        return "the link is too slow: " + std::to_string(bye.detail) +
               " ms there and back, at most 250 are played";
    case ByeReason::incompatible:
        return "the other player's game cannot play with this one";
    case ByeReason::protocolError:
        return "the other player found an error in what this side sent";
    }
    return "";
}

// After got the message is filled in; after over the link is finished and why is set; after
// timedOut the link is still open and why is untouched, so awaitOrFail does both.
enum class Wait { got, timedOut, over };

// The next message of the wanted type, answering pings and dropping what is left of a match;
// anything else is a breach.
Wait awaitMessage(const NetLink& link, MessageType wanted, Message& message, std::string& why) {
    const std::int32_t startMs = readClockMs();
    // The limit covers the whole wait, not the gap between messages: pings and leftover inputs do
    // not extend it.
    while (msBetween(startMs, readClockMs()) < answerLimitMs) {
        std::string refusal;
        switch (receiveMessage(link, waitSliceMs, message, refusal)) {
        case Received::nothing:
            // Goes on with the while loop and so checks the clock again; the break further down
            // leaves only the switch.
            continue;
        case Received::closed:
            why = refusal.empty() ? "the connection to the other player closed"
                                  : "the other player broke the protocol: " + refusal;
            return Wait::over;
        case Received::message:
            break;
        }
        // Tested before the other types, so that measureInputDelay gets its pongs while the other
        // waits drop theirs.
        if (message.type == wanted) {
            return Wait::got;
        }
        if (message.type == MessageType::ping) {
            Message pong;
            pong.type = MessageType::pong;
            // The nonce goes back unchanged, because the pinging side matches a pong to its ping
            // by it.
            pong.nonce = message.nonce;
            sendMessage(link, pong);
        } else if (message.type == MessageType::bye) {
            link.close(link.state);
            why = byeLine(message.bye);
            return Wait::over;
        } else if (message.type != MessageType::input && message.type != MessageType::hidden &&
                   message.type != MessageType::pong) {
            fail(link, ByeReason::protocolError, static_cast<int>(message.type), why,
                 "the other player broke the protocol: a message of type " +
                     std::to_string(static_cast<int>(message.type)) + " out of turn");
            return Wait::over;
        }
    }
    return Wait::timedOut;
}

bool awaitOrFail(const NetLink& link, MessageType wanted, Message& message, std::string& why) {
    switch (awaitMessage(link, wanted, message, why)) {
    case Wait::got:
        return true;
    case Wait::timedOut:
        link.close(link.state);
        why = "the other player did not answer for 10 s";
        return false;
    case Wait::over:
        return false;
    }
    return false;
}

} // namespace

Hello localHello(Role role, const std::string& dataFolder) {
    Hello hello;
    hello.replayFormat = replayFormat;
    hello.role = role;
    const std::vector<SpriteDigest> digests = currentSpriteDigests(dataFolder);
    // Bounded by both counts: if fewer digests come back than the hello has places, the rest keep
    // their initial values.
    for (int i = 0; i < spriteDigestCount && i < static_cast<int>(digests.size()); ++i) {
        hello.sprites[i] = digests[i].digest;
    }
    return hello;
}

// Reports the first difference only and leaves detail alone when there is none. Details 1 to 3
// stand for version, replay format and role, and sprites start at 10, so a difference in sprite 2
// gives 12.
std::string helloMismatch(const Hello& mine, const Hello& theirs, std::uint32_t& detail) {
    if (theirs.version != mine.version) {
        detail = 1;
        return "the other game speaks protocol " + std::to_string(theirs.version) + ", this one " +
               std::to_string(mine.version);
    }
    if (theirs.replayFormat != mine.replayFormat) {
        detail = 2;
        return "the other game keeps replays in format " + std::to_string(theirs.replayFormat) +
               ", this one in " + std::to_string(mine.replayFormat);
    }
    // A match needs one side of each role: the host sends the start, and the guest waits for it.
    if (theirs.role == mine.role) {
        detail = 3;
        return std::string("both games are ") + (mine.role == Role::host ? "hosts" : "guests");
    }
    for (int i = 0; i < spriteDigestCount; ++i) {
        if (theirs.sprites[i] != mine.sprites[i]) {
            detail = 10 + static_cast<std::uint32_t>(i);
            return std::string("the other game has another data/") + replaySpriteNames[i];
        }
    }
    return "";
}

// Sends before it waits, so both sides can run this at the same time without each waiting for the
// other to speak first.
bool greetPeer(const NetLink& link, const Hello& mine, std::string& why) {
    sendMessage(link, helloMessage(mine));
    Message theirs;
    if (!awaitOrFail(link, MessageType::hello, theirs, why)) {
        return false;
    }
    std::uint32_t detail = 0;
    const std::string mismatch = helloMismatch(mine, theirs.hello, detail);
    if (!mismatch.empty()) {
        return fail(link, ByeReason::incompatible, detail, why,
                    "can't play with the other game: " + mismatch);
    }
    return true;
}

bool measureInputDelay(const NetLink& link, std::int32_t& roundTripMs, int& inputDelay,
                       std::string& why) {
    std::int32_t trips[roundTripPings];
    for (int i = 0; i < roundTripPings; ++i) {
        Message ping;
        ping.type = MessageType::ping;
        ping.nonce = static_cast<std::uint32_t>(i + 1);
        const std::int32_t sentMs = readClockMs();
        sendMessage(link, ping);
        Message pong;
        // Pings go out one at a time, and a pong with another nonce is skipped, so that a trip is
        // never timed by the answer to a different ping.
        do {
            if (!awaitOrFail(link, MessageType::pong, pong, why)) {
                return false;
            }
        } while (pong.nonce != ping.nonce);
        trips[i] = msBetween(sentMs, readClockMs());
    }
    // The longest of them: a link that jitters needs the delay for its slow messages, not for
    // its usual ones.
    roundTripMs = *std::max_element(trips, trips + roundTripPings);
    // Both results are set even when the link is then refused. Trips of 40, 42, 41, 90 and 43 ms
    // give a round trip of 90.
    inputDelay = inputDelayFor(roundTripMs);
    if (inputDelay > maxInputDelay) {
        // The 250 here and in byeLine is written out in the text, so a change to maxInputDelay or
        // inputDelayFor has to be carried into both.
        return fail(link, ByeReason::tooSlow, static_cast<std::uint32_t>(roundTripMs), why,
                    "the link is too slow for a match: " + std::to_string(roundTripMs) +
                        " ms there and back, at most 250 are played");
    }
    return true;
}

// Fills start for the host's own use with the same values that it sends, as both sides must play
// from one base and one delay.
bool sendMatchStart(const NetLink& link, std::uint32_t match, int inputDelay, MatchStart& start) {
    std::random_device entropy;
    start.match = match;
    // Any 32-bit value will do, negative ones included; matchClockMs derives the match's clock
    // readings from it.
    start.base = static_cast<std::int32_t>(entropy());
    // The narrowing loses nothing for a delay that measureInputDelay accepted: the assertion on
    // lockstepWindow keeps maxInputDelay below 15.
    start.inputDelay = static_cast<std::uint8_t>(inputDelay);
    Message message;
    message.type = MessageType::start;
    message.start = start;
    return sendMessage(link, message);
}

// Writes start only on success.
bool awaitMatchStart(const NetLink& link, MatchStart& start, std::string& why) {
    Message message;
    if (!awaitOrFail(link, MessageType::start, message, why)) {
        return false;
    }
    start = message.start;
    return true;
}

// Sends the request once however often it is called, with the ended match's number so that the
// other side can check that both mean the same one.
void askRematch(const NetLink& link, Rematch& rematch) {
    if (rematch.asked) {
        return;
    }
    rematch.asked = true;
    Message message;
    message.type = MessageType::rematch;
    message.endedMatch = rematch.endedMatch;
    sendMessage(link, message);
}

RematchStep pollRematch(const NetLink& link, Role role, Rematch& rematch, MatchStart& start,
                        std::string& why) {
    // A bounded number a frame, so that a peer that floods cannot hold the screen still.
    for (int taken = 0; taken < messagesPerPoll; ++taken) {
        Message message;
        std::string refusal;
        const Received received = receiveMessage(link, 0, message, refusal);
        if (received == Received::nothing) {
            // Leaves the for loop, not the function, so the host's check at the end still runs.
            break;
        }
        if (received == Received::closed) {
            why = refusal.empty() ? "the connection to the other player closed"
                                  : "the other player broke the protocol: " + refusal;
            return RematchStep::over;
        }
        switch (message.type) {
        case MessageType::rematch:
            if (message.endedMatch != rematch.endedMatch) {
                fail(link, ByeReason::protocolError, static_cast<int>(message.type), why,
                     "the other player broke the protocol: a rematch after match " +
                         std::to_string(message.endedMatch));
                return RematchStep::over;
            }
            // Only noted here, since the request may come before this side's player has asked.
            rematch.peerAsked = true;
            break;
        case MessageType::start:
            // The host sends a start only after the guest's request, so one that arrives earlier
            // is a breach. After match 3 the guest takes only a start for match 4.
            if (role == Role::host || !rematch.asked ||
                message.start.match != rematch.endedMatch + 1) {
                fail(link, ByeReason::protocolError, static_cast<int>(message.type), why,
                     "the other player broke the protocol: a start out of turn");
                return RematchStep::over;
            }
            start = message.start;
            // Returns at once and leaves later messages on the link: inputs behind the start
            // belong to the new match, and this loop would drop them.
            return RematchStep::begin;
        case MessageType::bye:
            link.close(link.state);
            why = byeLine(message.bye);
            return RematchStep::over;
        case MessageType::ping: {
            Message pong;
            pong.type = MessageType::pong;
            pong.nonce = message.nonce;
            sendMessage(link, pong);
            break;
        }
        case MessageType::hello:
            fail(link, ByeReason::protocolError, static_cast<int>(message.type), why,
                 "the other player broke the protocol: a hello after the first match");
            return RematchStep::over;
        case MessageType::input: // what is left of the match just ended
        case MessageType::hidden:
        case MessageType::pong:
            break;
        }
    }
    // Checked after the loop, so that a bye taken in the same poll ends the meeting before a start
    // goes out. The input delay is carried over from rematch, not measured again.
    if (role == Role::host && rematch.asked && rematch.peerAsked) {
        sendMatchStart(link, rematch.endedMatch + 1, rematch.inputDelay, start);
        return RematchStep::begin;
    }
    return RematchStep::waiting;
}

// The bye goes first, so that the other side can tell a player who went back from a connection
// that just closed.
void leaveMeeting(const NetLink& link) {
    sendMessage(link, byeMessage(ByeReason::wentBack, 0));
    link.close(link.state);
}
