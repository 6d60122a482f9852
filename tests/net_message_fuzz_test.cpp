// Damaged and made-up messages from the other side: every one is read or refused with a reason,
// never trusted beyond its bytes, and none moves a lockstep off its rules. Worth running in the
// sanitizer build: ctest -L fuzz
#include "net/lockstep.h"
#include "net/wire.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

constexpr int cases = 200000;

// Inputs mostly for the frame that is due, so that the lockstep moves on.
std::string validMessage(std::mt19937& random, std::uint32_t dueFrame) {
    const auto r = [&random] { return static_cast<std::uint32_t>(random()); };
    Message m;
    m.type = static_cast<MessageType>(1 + r() % 8);
    m.hello.role = static_cast<Role>(r() % 2);
    m.nonce = r();
    m.start = MatchStart{1 + r() % 5, static_cast<std::int32_t>(r()),
                         static_cast<std::uint8_t>(1 + r() % maxInputDelay)};
    const std::uint32_t frame = dueFrame + (r() % 4 == 0 ? r() % 5 : 0);
    m.input = Input{frame, static_cast<std::uint8_t>(r()), static_cast<std::uint8_t>(r()),
                    frame - 4 - r() % 2, r()};
    m.endedMatch = 1 + r() % 3;
    m.bye = Bye{static_cast<ByeReason>(1 + r() % 5), r()};
    return encodeMessage(m);
}

// One damage of the kinds a broken or hostile peer sends: bits flipped, bytes cut or added, an
// edge value in a field, noise of any length up to the limit.
std::string damage(std::string bytes, std::mt19937& random) {
    const auto pick = [&random](std::size_t n) { return n == 0 ? 0 : random() % n; };
    switch (random() % 5) {
    case 0:
        for (int n = 1 + static_cast<int>(pick(4)); n > 0 && !bytes.empty(); --n) {
            bytes[pick(bytes.size())] ^= static_cast<char>(1 << pick(8));
        }
        break;
    case 1:
        bytes.resize(pick(bytes.size() + 1));
        break;
    case 2:
        bytes.append(1 + pick(8), static_cast<char>(random()));
        break;
    case 3:
        if (bytes.size() > 4) {
            const std::size_t at = 1 + pick(bytes.size() - 4);
            const char edge = static_cast<char>(random() % 2 == 0 ? 0xff : 0x00);
            bytes.replace(at, 4, 4, edge);
        }
        break;
    case 4:
        bytes.assign(pick(maxMessageBytes + 1), '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random());
        }
        break;
    }
    return bytes;
}

TEST(NetMessageFuzz, EveryMessageIsReadWhollyOrRefusedWithAReason) {
    std::mt19937 random(20270105);
    Lockstep lockstep;
    beginLockstep(lockstep, Role::host, 3);
    int accepted = 0;
    for (int i = 0; i < cases; ++i) {
        const std::string bytes =
            damage(validMessage(random, lockstep.lastRemoteFrame + 1), random);
        Message message;
        std::string reason;
        const bool read = decodeMessage(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                        bytes.size(), message, reason);
        if (!read) {
            ASSERT_FALSE(reason.empty());
            continue;
        }
        ++accepted;
        // What is read is exactly what was sent: nothing left over, nothing made up.
        ASSERT_EQ(encodeMessage(message), bytes);
        if (message.type == MessageType::input) {
            const std::uint32_t before = lockstep.lastRemoteFrame;
            const std::string breach = takeRemoteInput(lockstep, message.input);
            // Only the next frame, close enough, with the check it must carry, is taken.
            ASSERT_EQ(breach.empty(), lockstep.lastRemoteFrame == before + 1);
            ASSERT_LE(lockstep.lastRemoteFrame, lockstep.frame + 2 * 3 + 2);
            if (frameReady(lockstep)) {
                frameInputs(lockstep);
                beginFrame(lockstep, 0);
            }
        }
    }
    // The damage leaves enough whole messages for the lockstep to move on.
    EXPECT_GT(accepted, cases / 10);
    EXPECT_GT(lockstep.frame, 1000u);
}

} // namespace
