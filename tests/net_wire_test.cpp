// The online match's messages and the lockstep's rules, alone: what a side accepts, refuses and
// decides from what the other sends.
#include "net/lockstep.h"
#include "net/match_pace.h"
#include "net/meeting.h"
#include "net/wire.h"
#include "platform/wrapping_ms.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Takes ints so that bytes above 127 can be listed without a narrowing error where char is signed;
// the cast keeps the low eight bits, so 0xfe goes in as the single byte fe.
std::string bytesOf(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

bool decode(const std::string& bytes, Message& message, std::string& reason) {
    return decodeMessage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), message,
                         reason);
}

// Fills the fields of the different message kinds at once, whatever type is, and leaves it to
// encodeMessage to pick those that travel. The values must be ones that decodeMessage accepts, or
// the round trip stops at the decoding.
Message everyField(MessageType type) {
    Message m;
    m.type = type;
    m.hello.version = 1;
    m.hello.replayFormat = 1;
    m.hello.role = Role::guest;
    for (int i = 0; i < spriteDigestCount; ++i) {
        m.hello.sprites[i] = 0x0123456789abcdefu + i;
    }
    m.nonce = 0xdeadbeef;
    // -123456 is 0xfffe1dc0, which goes out as c0 1d fe ff. A delay of 8 is accepted, while 9 is
    // refused further down.
    m.start = MatchStart{7, -123456, 8};
    // Both frame numbers lie above 2^31, so a signed 32-bit reading would turn them negative. The
    // checked frame has to be earlier than the input's own, as here by 10.
    m.input = Input{4000000000u, 0xa5, 17, 3999999990u, 0xfedcba9876543210u};
    m.hidden = true;
    m.endedMatch = 3;
    m.bye = Bye{ByeReason::desync, 1234};
    return m;
}

TEST(NetWire, EveryMessageComesBackAsItWentAtItsDocumentedLength) {
    // The type takes one byte. An input is 1 + 4 (frame) + 1 (buttons) + 1 (lag) + 4 (checked
    // frame) + 8 (digest) = 19 bytes, a start 1 + 4 + 4 + 1 = 10.
    const std::pair<MessageType, std::size_t> types[] = {
        {MessageType::hello, 46},  {MessageType::ping, 5},   {MessageType::pong, 5},
        {MessageType::start, 10},  {MessageType::input, 19}, {MessageType::hidden, 2},
        {MessageType::rematch, 5}, {MessageType::bye, 6}};
    for (const auto& [type, length] : types) {
        const Message sent = everyField(type);
        const std::string bytes = encodeMessage(sent);
        ASSERT_EQ(bytes.size(), length) << static_cast<int>(type);
        Message got;
        std::string reason;
        ASSERT_TRUE(decode(bytes, got, reason)) << reason;
        // Encodes again instead of comparing the two messages: sent also holds values for the
        // other kinds, which do not travel.
        EXPECT_EQ(encodeMessage(got), bytes);
    }
    // Little-endian, as the document draws it.
    EXPECT_EQ(encodeMessage(everyField(MessageType::start)),
              bytesOf({4, 7, 0, 0, 0, 0xc0, 0x1d, 0xfe, 0xff, 8}));
}

TEST(NetWire, RefusesWhatIsNoMessageNamingWhy) {
    // Runs from a bad type through a wrong length to values out of range. In the second input case
    // bytes 1 to 4 hold frame 4 and bytes 7 to 10 the checked frame, also 4: a check has to name
    // an earlier frame.
    const std::pair<std::string, std::string> cases[] = {
        {"", "an empty message"},
        {bytesOf({0}), "a message of the unknown type 0"},
        {bytesOf({9, 0}), "a message of the unknown type 9"},
        {bytesOf({2, 1, 2, 3}), "a message of type 2 with 4 bytes, not 5"},
        {bytesOf({6, 1, 0}), "a message of type 6 with 3 bytes, not 2"},
        {bytesOf({6, 2}), "a hidden notice of 2"},
        {bytesOf({4, 0, 0, 0, 0, 1, 0, 0, 0, 3}), "a start with match 0 and input delay 3"},
        {bytesOf({4, 1, 0, 0, 0, 1, 0, 0, 0, 9}), "a start with match 1 and input delay 9"},
        {bytesOf({4, 1, 0, 0, 0, 1, 0, 0, 0, 0}), "a start with match 1 and input delay 0"},
        {bytesOf({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         "an input for frame 0 that checks frame 0"},
        {bytesOf({5, 4, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         "an input for frame 4 that checks frame 4"},
        {bytesOf({7, 0, 0, 0, 0}), "a rematch after match 0"},
        {bytesOf({8, 0, 0, 0, 0, 0}), "a bye for the unknown reason 0"},
        {bytesOf({8, 6, 0, 0, 0, 0}), "a bye for the unknown reason 6"},
    };
    for (const auto& [bytes, why] : cases) {
        Message message;
        std::string reason;
        EXPECT_FALSE(decode(bytes, message, reason)) << why;
        EXPECT_EQ(reason, why);
    }
    std::string hello = encodeMessage(everyField(MessageType::hello));
    // Byte 5 is the role's. Patching it in place keeps the length valid, so the refusal comes from
    // the role itself.
    hello[5] = 2;
    Message message;
    std::string reason;
    EXPECT_FALSE(decode(hello, message, reason));
    EXPECT_EQ(reason, "a hello with the unknown role 2");
}

TEST(NetLockstep, TheInputDelayFollowsTheRoundTrip) {
    // A round trip of 100 ms is 50 ms one way, 3 frames at 60 a second, and gives a delay of 4;
    // 200 ms makes 6 frames and a delay of 7. Even 0 ms gives 1, as a start message with a delay
    // of 0 is refused.
    const std::pair<std::int32_t, int> cases[] = {{0, 1},   {10, 1},  {20, 2},  {60, 3},
                                                  {100, 4}, {200, 7}, {250, 8}, {260, 9}};
    for (const auto& [roundTrip, delay] : cases) {
        EXPECT_EQ(inputDelayFor(roundTrip), delay) << roundTrip << " ms";
    }
}

TEST(NetLockstep, EveryReadingOfAFrameIsTheBasePlusItsFramesAt60ASecond) {
    // The time comes from the whole frame count, rounded down: 1000/60 gives 16, 2000/60 gives 33,
    // 3000/60 gives 50. Adding 16 for each frame would reach 1960 at frame 60, not 2000.
    EXPECT_EQ(matchClockMs(1000, 0), 1000);
    EXPECT_EQ(matchClockMs(1000, 1), 1016);
    EXPECT_EQ(matchClockMs(1000, 2), 1033);
    EXPECT_EQ(matchClockMs(1000, 3), 1050);
    EXPECT_EQ(matchClockMs(1000, 60), 2000);
    // Past the counter's wrap it counts on as any other reading.
    EXPECT_EQ(matchClockMs(0x7fffffff, 60),
              wrappedMs(static_cast<std::int64_t>(0x7fffffff) + 1000));
    EXPECT_EQ(matchClockMs(-5, 3), 45);
}

TEST(NetLockstep, EachPlayerSteersTheirOwnShipWithWhatTheyHave) {
    std::array<Uint8, SDLK_LAST> keys{};
    // W is one of ship 2's keys and the right arrow one of ship 1's; online, both sets steer the
    // local player's ship.
    keys[SDLK_w] = 1;
    keys[SDLK_RIGHT] = 1;
    keys[SDLK_p] = 1;
    DrainedEvents drained;
    drained.focusLost = true;
    const std::uint8_t buttons = localButtons(keys.data(), drained);
    EXPECT_EQ(buttons, button::up | button::right | button::pause | button::focusLost);

    std::array<Uint8, SDLK_LAST> table{};
    // A key left over from before. The expected table lacks it, so combinedKeys has to clear what
    // it does not set.
    table[SDLK_m] = 1;
    combinedKeys(button::up | button::left, button::down | button::escape, table.data());
    std::array<Uint8, SDLK_LAST> expected{};
    expected[SDLK_UP] = expected[SDLK_LEFT] = 1; // the host's, on ship 1's keys
    expected[SDLK_s] = 1;                        // the guest's, on ship 2's
    expected[SDLK_ESCAPE] = 1;                   // from either
    EXPECT_EQ(table, expected);
    const DrainedEvents both = combinedDrain(button::quit, button::focusLost);
    EXPECT_TRUE(both.quitRequested);
    EXPECT_TRUE(both.focusLost);
}

TEST(NetLockstep, FramesWaitForBothInputsAndTheFirstDFramesHaveNone) {
    Lockstep lockstep;
    // With a delay of 2, what is pressed in frame 1 counts for frame 3, so frames 1 and 2 run
    // without buttons and without waiting for the other side.
    beginLockstep(lockstep, Role::guest, 2);
    EXPECT_EQ(beginFrame(lockstep, button::up).frame, 3u);
    ASSERT_TRUE(frameReady(lockstep));
    EXPECT_EQ(frameInputs(lockstep).guest, 0);
    beginFrame(lockstep, 0);
    ASSERT_TRUE(frameReady(lockstep));
    beginFrame(lockstep, 0);
    EXPECT_FALSE(frameReady(lockstep));
    EXPECT_EQ(takeRemoteInput(lockstep, Input{3, button::left, 0, 0, 0}), "");
    ASSERT_TRUE(frameReady(lockstep));
    const FrameInputs third = frameInputs(lockstep);
    EXPECT_EQ(third.host, button::left);
    EXPECT_EQ(third.guest, button::up);
}

TEST(NetLockstep, RefusesInputsOutOfOrderFromThePastOrFarAhead) {
    Lockstep lockstep;
    beginLockstep(lockstep, Role::host, 2);
    beginFrame(lockstep, 0);
    // A refused input leaves the lockstep as it was: frame 3 is still due after both refusals and
    // is then accepted.
    EXPECT_EQ(takeRemoteInput(lockstep, Input{4, 0, 0, 1, 0}),
              "an input for frame 4 where frame 3 was due");
    EXPECT_EQ(takeRemoteInput(lockstep, Input{3, 0, 0, 1, 0}),
              "an input for frame 3 that checks frame 1");
    EXPECT_EQ(takeRemoteInput(lockstep, Input{3, 0, 0, 0, 0}), "");
    EXPECT_EQ(takeRemoteInput(lockstep, Input{3, 0, 0, 0, 0}),
              "an input for frame 3 where frame 4 was due");
    // With a delay of 2, an input for frame f leaves in the sender's frame f - 2, when the last
    // frame it has finished is f - 3. That is the frame it checks; for frame 3 it is 0, none yet.
    for (std::uint32_t f = 4; f <= 7; ++f) {
        EXPECT_EQ(takeRemoteInput(lockstep, Input{f, 0, 0, f - 3, 0}), "");
    }
    // Frame 8 is the next one due and its check of frame 5 fits, so the distance alone gets it
    // refused: frame 7, 6 ahead of frame 1, was still taken.
    EXPECT_EQ(takeRemoteInput(lockstep, Input{8, 0, 0, 5, 0}),
              "an input for frame 8, too far ahead of frame 1");
}

TEST(NetLockstep, ADigestThatDiffersNamesItsFrame) {
    Lockstep lockstep;
    beginLockstep(lockstep, Role::host, 1);
    const std::int32_t state[] = {430, 700, 630, 700};
    for (std::uint32_t k = 1; k <= 4; ++k) {
        beginFrame(lockstep, 0);
        if (k >= 2) {
            // With a delay of 1, the input for frame k checks frame k - 2. At k = 2 there is
            // nothing to check and the digest is 0, at k = 3 frame 1's digest is right, and at k =
            // 4 frame 2's is off by one.
            const std::uint64_t digest = frameDigest(state, 4) + (k == 4 ? 1 : 0);
            ASSERT_EQ(takeRemoteInput(lockstep, Input{k, 0, 0, k - 2, k == 2 ? 0 : digest}), "");
            // The other side's check of frame k - 2: the same for frame 1, not for frame 2.
            EXPECT_EQ(frameInputs(lockstep).desyncFrame, k == 4 ? 2u : 0u);
        }
        // Records this side's digest of frame k, which the input for frame k + 2 is compared with.
        noteFrameDone(lockstep, state, 4);
    }
}

TEST(NetLockstep, TheSideAheadSlowsDownUntilTheLagsAreEven) {
    Lockstep lockstep;
    beginLockstep(lockstep, Role::host, 1);
    // The other side lags 1 frame behind what this one has seen of it, this side 3: ahead.
    for (std::uint32_t k = 1; k <= 20; ++k) {
        beginFrame(lockstep, 0);
        // Overwritten between beginFrame and the arrival of the input, so that this side's 3
        // stands against the 1 that the input reports.
        lockstep.lastLag = 3;
        ASSERT_EQ(takeRemoteInput(lockstep, Input{k + 1, 0, 1, k - 1, 0}), "");
    }
    EXPECT_EQ(slowdownMs(lockstep), 1);
    Lockstep even;
    beginLockstep(even, Role::host, 1);
    for (std::uint32_t k = 1; k <= 20; ++k) {
        beginFrame(even, 0);
        // Sends this side's own lag back as the other's, so the two are equal in each frame and
        // there is nothing to slow down for.
        ASSERT_EQ(takeRemoteInput(even, Input{k + 1, 0, even.lastLag, k - 1, 0}), "");
    }
    EXPECT_EQ(slowdownMs(even), 0);
}

TEST(NetMeeting, TwoGamesPlayTogetherOnlyWithTheSameProtocolFormatAndSprites) {
    Hello host;
    host.replayFormat = 1;
    host.sprites[1] = 42;
    // Starts from a guest that differs from the host in its role alone, as it must, and applies
    // one change. Reason and detail are joined so that one comparison checks both; a match gives
    // an empty reason and 0.
    const auto mismatch = [&](auto change) {
        Hello guest = host;
        guest.role = Role::guest;
        change(guest);
        std::uint32_t detail = 0;
        const std::string why = helloMismatch(host, guest, detail);
        return why + " / " + std::to_string(detail);
    };
    EXPECT_EQ(mismatch([](Hello&) {}), " / 0");
    EXPECT_EQ(mismatch([](Hello& h) { h.version = 2; }),
              "the other game speaks protocol 2, this one 1 / 1");
    EXPECT_EQ(mismatch([](Hello& h) { h.replayFormat = 2; }),
              "the other game keeps replays in format 2, this one in 1 / 2");
    EXPECT_EQ(mismatch([](Hello& h) { h.role = Role::host; }), "both games are hosts / 3");
    EXPECT_EQ(mismatch([](Hello& h) { h.sprites[1] = 43; }),
              "the other game has another data/Ship2.bmp / 11");
}

} // namespace

// Frames at 60 a second from the first; one late by more than a frame, or a wait, moves the
// pace on rather than letting the frames after it race to catch up.
TEST(MatchPace, KeepsSixtyASecondAndNeverCatchesUp) {
    MatchPace pace;
    EXPECT_EQ(msUntilDue(pace, 1, 1000), 0); // the first frame anchors it
    frameBegins(pace, 1, 1000);
    EXPECT_EQ(msUntilDue(pace, 2, 1000), 16);
    // Frame 61 comes 60 frames after the anchor, exactly a second, so the rounding down to 16 ms
    // for one frame does not add up.
    EXPECT_EQ(msUntilDue(pace, 61, 1000), 1000);
    frameBegins(pace, 2, 1016);
    // Frame 3 comes 50 ms late: the frames after it follow from there.
    EXPECT_LT(msUntilDue(pace, 3, 1083), 0);
    // Frame 3 was due at 1033. Beginning at 1083 it becomes the new anchor, so frame 4 is due at
    // 1099; on the old pace it would have been due at 1050, already past.
    frameBegins(pace, 3, 1083);
    EXPECT_EQ(msUntilDue(pace, 4, 1083), 16);
    // A wait of 200 ms moves the pace on by as much.
    movePaceOn(pace, 200);
    EXPECT_EQ(msUntilDue(pace, 4, 1083), 216);
}
