#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The game messages of an online match, as docs/online-protocol.md lays them out: what the two
// players' games send each other, byte for byte the same from the desktop and the page.

constexpr std::uint16_t protocolVersion = 1;
constexpr std::size_t maxMessageBytes = 1024;
constexpr int spriteDigestCount = 5;
constexpr int maxInputDelay = 8;

enum class MessageType : std::uint8_t {
    hello = 1,
    ping = 2,
    pong = 3,
    start = 4,
    input = 5,
    hidden = 6,
    rematch = 7,
    bye = 8,
};

enum class Role : std::uint8_t { host = 0, guest = 1 };

// One bit each in an input's buttons.
namespace button {
constexpr std::uint8_t up = 1 << 0;
constexpr std::uint8_t down = 1 << 1;
constexpr std::uint8_t right = 1 << 2;
constexpr std::uint8_t left = 1 << 3;
constexpr std::uint8_t pause = 1 << 4;
constexpr std::uint8_t escape = 1 << 5;
constexpr std::uint8_t quit = 1 << 6;
constexpr std::uint8_t focusLost = 1 << 7;
} // namespace button

enum class ByeReason : std::uint8_t {
    wentBack = 1,
    desync = 2,
    tooSlow = 3,
    incompatible = 4,
    protocolError = 5,
};

struct Hello {
    std::uint16_t version = protocolVersion;
    std::uint16_t replayFormat = 0;
    Role role = Role::host;
    std::uint64_t sprites[spriteDigestCount] = {};
};

struct MatchStart {
    std::uint32_t match = 1;
    std::int32_t base = 0;
    std::uint8_t inputDelay = 1;
};

struct Input {
    std::uint32_t frame = 0;
    std::uint8_t buttons = 0;
    std::uint8_t lag = 0;
    std::uint32_t checkedFrame = 0;
    std::uint64_t digest = 0;
};

struct Bye {
    ByeReason reason = ByeReason::wentBack;
    std::uint32_t detail = 0;
};

// One message; only the fields of its type mean anything.
struct Message {
    MessageType type = MessageType::ping;
    Hello hello;
    std::uint32_t nonce = 0; // ping and pong
    MatchStart start;
    Input input;
    bool hidden = false;
    std::uint32_t endedMatch = 0; // rematch
    Bye bye;
};

std::string encodeMessage(const Message& message);
// True with message filled in; false with the reason the bytes are no message of this protocol.
// Checks the type, the exact length and every field's range; the order of frames is the
// lockstep's to check.
bool decodeMessage(const std::uint8_t* bytes, std::size_t size, Message& message,
                   std::string& reason);

Message helloMessage(const Hello& hello);
Message inputMessage(const Input& input);
Message byeMessage(ByeReason reason, std::uint32_t detail);
