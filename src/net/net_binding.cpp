#include "net/net_binding.h"

#include "net/lockstep.h"
#include "net/match_pace.h"
#include "platform/platform.h"
#include "platform/wrapping_ms.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// While a side waits for the other, its own window is still drained this often, so that it
// stays alive and a player who closes it is heard.
constexpr std::int32_t localDrainEveryMs = 50;
// The longest single wait on the link, so that the limits are checked often enough.
constexpr std::int32_t waitSliceMs = 5;

struct Net {
    NetBindingSetup setup;
    Platform inner{};
    BindingLevel level;
    bool planned = false;
    MatchStart plan;
    bool inMatch = false;
    Lockstep lockstep;
    std::array<Uint8, SDLK_LAST> keys{};
    DrainedEvents heldOver; // local quits and lost focus seen while waiting
    bool peerHidden = false;
    std::int32_t lastHeardMs = 0;  // the latest input from the other side
    std::int32_t shownAgainMs = 0; // when its page was last shown again
    MatchPace pace;
    bool over = false; // the net ended the match: this frame is its last
    NetMatchEnd end;
    std::int32_t firstFrameMs = 0;
};

// One per thread, as the installed binding it wraps.
thread_local Net net;

std::int32_t nowMs() {
    return net.inner.readClockMs();
}

void endMatch(MatchEndCause cause, std::uint32_t frame, std::string detail = "") {
    if (net.over) {
        return;
    }
    net.over = true;
    net.end.cause = cause;
    net.end.frame = frame;
    net.end.detail = std::move(detail);
}

void breachedProtocol(const std::string& how, MessageType type) {
    sendMessage(net.setup.link, byeMessage(ByeReason::protocolError, static_cast<int>(type)));
    net.setup.link.close(net.setup.link.state);
    endMatch(MatchEndCause::protocolError, net.lockstep.frame, how);
}

void handle(const Message& message) {
    switch (message.type) {
    case MessageType::input: {
        const std::string breach = takeRemoteInput(net.lockstep, message.input);
        if (!breach.empty()) {
            breachedProtocol(breach, message.type);
        }
        return;
    }
    case MessageType::ping: {
        Message pong;
        pong.type = MessageType::pong;
        pong.nonce = message.nonce;
        sendMessage(net.setup.link, pong);
        return;
    }
    case MessageType::pong:
        return;
    case MessageType::hidden:
        // Back from hidden, the other side's inputs follow: 3 s for them from now.
        if (net.peerHidden && !message.hidden) {
            net.shownAgainMs = nowMs();
        }
        net.peerHidden = message.hidden;
        return;
    case MessageType::bye:
        if (message.bye.reason == ByeReason::desync) {
            endMatch(MatchEndCause::desync, message.bye.detail);
        } else if (message.bye.reason == ByeReason::wentBack) {
            endMatch(MatchEndCause::peerLeft, net.lockstep.frame);
        } else {
            endMatch(MatchEndCause::protocolError, net.lockstep.frame,
                     "it ended the match for reason " +
                         std::to_string(static_cast<int>(message.bye.reason)));
        }
        return;
    case MessageType::hello:
    case MessageType::start:
    case MessageType::rematch:
        breachedProtocol("a message of type " + std::to_string(static_cast<int>(message.type)) +
                             " in the middle of a match",
                         message.type);
        return;
    }
}

// Takes what the link has, waiting up to waitMs for it.
Received pump(std::int32_t waitMs) {
    Message message;
    std::string refusal;
    const Received received = receiveMessage(net.setup.link, waitMs, message, refusal);
    switch (received) {
    case Received::message:
        // Only an input shows that the other side goes on: a peer that sends anything else
        // in a flood is as silent as one that sends nothing.
        if (message.type == MessageType::input) {
            net.lastHeardMs = nowMs();
        }
        handle(message);
        break;
    case Received::nothing:
        break;
    case Received::closed:
        if (!refusal.empty()) {
            endMatch(MatchEndCause::protocolError, net.lockstep.frame, refusal);
        } else {
            endMatch(MatchEndCause::closed, net.lockstep.frame);
        }
        break;
    }
    return received;
}

// A link that takes nothing more may still hold what the other side said last (a bye).
void linkFailed() {
    while (!net.over && pump(0) == Received::message) {
    }
    endMatch(MatchEndCause::closed, net.lockstep.frame);
}

void drainLocally() {
    const DrainedEvents drained = net.inner.drainEvents();
    net.heldOver.quitRequested = net.heldOver.quitRequested || drained.quitRequested;
    net.heldOver.focusLost = net.heldOver.focusLost || drained.focusLost;
}

// Frames follow at the match's rate from an anchor; a frame that comes more than a frame late
// (a slow frame of its own) moves the anchor, so that the frames after it do not race to catch
// up, and so does every wait for the other side (waitForFrame). A side that runs ahead of the
// other by its lag moves its anchor on by a millisecond a frame.
void keepPace() {
    const std::uint32_t next = net.lockstep.frame + 1;
    if (net.pace.anchored) {
        movePaceOn(net.pace, slowdownMs(net.lockstep));
    }
    for (std::int32_t waitMs = msUntilDue(net.pace, next, nowMs()); waitMs > 0 && !net.over;
         waitMs = msUntilDue(net.pace, next, nowMs())) {
        pump(std::min(waitMs, waitSliceMs));
    }
    frameBegins(net.pace, next, nowMs());
}

// Nothing from the other side for 3 s, or for a minute while its page is hidden, and for no
// longer than that in all, however often it says it is hidden or shown.
bool silent(std::int32_t now) {
    const std::int32_t sinceInput = msBetween(net.lastHeardMs, now);
    if (sinceInput > hiddenLimitMs + silenceLimitMs) {
        return true;
    }
    if (net.peerHidden) {
        return sinceInput > hiddenLimitMs;
    }
    return sinceInput > silenceLimitMs && msBetween(net.shownAgainMs, now) > silenceLimitMs;
}

void waitForFrame() {
    const std::int32_t startMs = nowMs();
    std::int32_t lastLocalDrainMs = startMs;
    bool noticed = false;
    while (!frameReady(net.lockstep) && !net.over) {
        pump(waitSliceMs);
        const std::int32_t now = nowMs();
        if (!noticed && msBetween(startMs, now) > noticeAfterMs) {
            noticed = true;
            if (net.setup.showNotice != nullptr) {
                net.setup.showNotice(waitingNotice);
            }
        }
        if (silent(now)) {
            endMatch(MatchEndCause::silence, net.lockstep.frame);
        }
        if (msBetween(lastLocalDrainMs, now) >= localDrainEveryMs) {
            lastLocalDrainMs = now;
            drainLocally();
            // A player who closes the window while the other side is silent is not kept
            // waiting for it: the other side is told, and this side's match ends now.
            if (net.heldOver.quitRequested && noticed) {
                sendMessage(net.setup.link, byeMessage(ByeReason::wentBack, 0));
                net.setup.link.close(net.setup.link.state);
                endMatch(MatchEndCause::leftWaiting, net.lockstep.frame);
            }
        }
    }
    const std::int32_t stalledMs = msBetween(startMs, nowMs());
    if (stalledMs > 0) {
        // The frames after a wait keep to the pace from where it ended rather than catch up:
        // a side that had to wait was ahead of the other, and would only wait again.
        movePaceOn(net.pace, stalledMs);
        ++net.end.framesStalled;
        net.end.stalledMs += stalledMs;
        if (net.lockstep.frame > static_cast<std::uint32_t>(matchFps)) {
            net.end.longestStallMs = std::max(net.end.longestStallMs, stalledMs);
        }
    }
}

DrainedEvents netDrainEvents() {
    if (!net.inMatch) {
        return net.inner.drainEvents();
    }
    drainLocally();
    const std::uint8_t own = localButtons(net.inner.heldKeys(), net.heldOver);
    net.heldOver = DrainedEvents{};
    if (!net.over) {
        keepPace();
    }
    const Input input = beginFrame(net.lockstep, own);
    if (net.lockstep.frame == 1) {
        net.firstFrameMs = nowMs();
    }
    net.end.frames = net.lockstep.frame;
    net.end.wallMs = msBetween(net.firstFrameMs, nowMs());
    if (!net.over) {
        if (!sendMessage(net.setup.link, inputMessage(input))) {
            linkFailed();
        }
        waitForFrame();
    }
    if (net.over) {
        // The net ended the match: this frame is played with nothing held, as left early.
        net.keys.fill(0);
        DrainedEvents last;
        last.quitRequested = true;
        return last;
    }
    const FrameInputs inputs = frameInputs(net.lockstep);
    if (inputs.desyncFrame != 0) {
        sendMessage(net.setup.link, byeMessage(ByeReason::desync, inputs.desyncFrame));
        endMatch(MatchEndCause::desync, inputs.desyncFrame);
    }
    const std::uint8_t mine = net.lockstep.role == Role::host ? inputs.host : inputs.guest;
    if (inputs.peerLeft && (mine & (button::escape | button::quit)) == 0) {
        endMatch(MatchEndCause::peerLeft, net.lockstep.frame);
    }
    combinedKeys(inputs.host, inputs.guest, net.keys.data());
    DrainedEvents drained = combinedDrain(inputs.host, inputs.guest);
    drained.quitRequested = drained.quitRequested || inputs.desyncFrame != 0;
    return drained;
}

const Uint8* netHeldKeys() {
    return net.inMatch ? net.keys.data() : net.inner.heldKeys();
}

std::int32_t netReadClockMs() {
    return net.inMatch ? matchClockMs(net.plan.base, net.lockstep.frame) : net.inner.readClockMs();
}

void netFrameDone(const std::int32_t* state, int count) {
    if (net.inMatch) {
        noteFrameDone(net.lockstep, state, count);
    }
    if (net.inner.frameDone != nullptr) {
        net.inner.frameDone(state, count);
    }
}

void netGameBegins(GameMode mode) {
    if (net.planned && mode == GameMode::match) {
        net.planned = false;
        net.inMatch = true;
        beginLockstep(net.lockstep, net.setup.role, net.plan.inputDelay);
        net.keys.fill(0);
        net.heldOver = DrainedEvents{};
        net.pace = MatchPace{};
        net.over = false;
        net.end = NetMatchEnd{};
        net.end.inputDelay = net.plan.inputDelay;
        net.lastHeardMs = net.inner.readClockMs();
        net.shownAgainMs = net.lastHeardMs;
    }
    if (net.inner.gameBegins != nullptr) {
        net.inner.gameBegins(mode);
    }
}

void netGameEnds(const GameOutcome& outcome) {
    if (net.inMatch) {
        net.inMatch = false;
        if (net.end.cause == MatchEndCause::played || net.end.cause == MatchEndCause::peerLeft ||
            net.end.cause == MatchEndCause::leftWaiting) {
            net.end.frame = net.lockstep.frame;
        }
    }
    if (net.inner.gameEnds != nullptr) {
        net.inner.gameEnds(outcome);
    }
}

// Every member of the seam is either replaced here, when it hands the game a reading or
// marks a match, or passed through as it is.
static_assert(sizeof(Platform) == 12 * sizeof(void (*)()),
              "a new seam member: take it over or pass it");

} // namespace

const char* const waitingNotice = "Warte auf den anderen Spieler ...";

void startNetBinding(const NetBindingSetup& setup) {
    net = Net{};
    net.setup = setup;
    net.inner = installedPlatform();
    Platform wrapped = net.inner;
    wrapped.readClockMs = netReadClockMs;
    wrapped.drainEvents = netDrainEvents;
    wrapped.heldKeys = netHeldKeys;
    wrapped.frameDone = netFrameDone;
    wrapped.gameBegins = netGameBegins;
    wrapped.gameEnds = netGameEnds;
    net.level = pushBinding(wrapped);
}

void stopNetBinding() {
    popBinding(net.level);
    net = Net{};
}

void planNetMatch(const MatchStart& start) {
    net.planned = true;
    net.plan = start;
}

const NetMatchEnd& lastNetMatch() {
    return net.end;
}

std::string matchEndNotice(const NetMatchEnd& end) {
    switch (end.cause) {
    case MatchEndCause::played:
    case MatchEndCause::leftWaiting:
        return "";
    case MatchEndCause::peerLeft:
        return "Der andere Spieler hat das Spiel verlassen.";
    case MatchEndCause::silence:
        return "Vom anderen Spieler kommt nichts mehr.";
    case MatchEndCause::closed:
        return "Die Verbindung zum anderen Spieler ist abgebrochen.";
    case MatchEndCause::desync:
        return "Die beiden Spiele sind auseinandergelaufen (Bild " + std::to_string(end.frame) +
               ").";
    case MatchEndCause::protocolError:
        return "Vom anderen Spieler kam eine falsche Nachricht.";
    }
    return "";
}

std::string matchPaceLine(const NetMatchEnd& end) {
    char line[256];
    const double seconds = end.wallMs / 1000.0;
    std::snprintf(line, sizeof line,
                  "sternregen: %u frames in %.2f s (%.2f a second) at an input delay of %d; "
                  "%u waited for the other side, %d ms in all, the longest %d ms\n",
                  end.frames, seconds, seconds > 0 ? (end.frames - 1) / seconds : 0.0,
                  end.inputDelay, end.framesStalled, end.stalledMs, end.longestStallMs);
    return line;
}

std::string matchEndLine(const NetMatchEnd& end) {
    const std::string frame = std::to_string(end.frame);
    switch (end.cause) {
    case MatchEndCause::played:
        return "";
    case MatchEndCause::leftWaiting:
        return "sternregen: left the match in frame " + frame +
               " while waiting for the other player\n";
    case MatchEndCause::peerLeft:
        return "sternregen: the other player left the match in frame " + frame + "\n";
    case MatchEndCause::silence:
        return "sternregen: nothing came from the other player for too long; the match ended in "
               "frame " +
               frame + "\n";
    case MatchEndCause::closed:
        return "sternregen: the connection to the other player closed in frame " + frame + "\n";
    case MatchEndCause::desync:
        return "sternregen: the two games went apart: frame " + frame + " differs\n";
    case MatchEndCause::protocolError:
        return "sternregen: the other player broke the protocol in frame " + frame + ": " +
               end.detail + "\n";
    }
    return "";
}
