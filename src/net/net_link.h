#pragma once

#include "net/wire.h"

#include <cstdint>
#include <string>

// One connection to the other player, after the join: it carries game messages whole and in
// order. The desktop's is a WebSocket (src/desktop/websocket_link), the tests' an in-process
// pipe with delays; the page brings its own.
enum class Received { message, nothing, closed };

struct NetLink {
    void* state = nullptr;
    // Queues one message; false once the link is closed.
    bool (*send)(void* state, const std::string& bytes) = nullptr;
    // Waits up to waitMs (0: not at all) for the next message.
    Received (*receive)(void* state, std::int32_t waitMs, std::string& bytes) = nullptr;
    // Closes it; later sends fail and receives tell it is closed.
    void (*close)(void* state) = nullptr;
};

bool sendMessage(const NetLink& link, const Message& message);

// The next message, read and checked: message, nothing or closed. A message that breaks the
// protocol closes the link, after a bye that tells the other side, with the reason in refusal.
Received receiveMessage(const NetLink& link, std::int32_t waitMs, Message& message,
                        std::string& refusal);
