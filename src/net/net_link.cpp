/*
 * Carries game messages over a link as bytes, and ends the connection at the first one that is too
 * long or does not decode.
 */
#include "net/net_link.h"

bool sendMessage(const NetLink& link, const Message& message) {
    return link.send(link.state, encodeMessage(message));
}

Received receiveMessage(const NetLink& link, std::int32_t waitMs, Message& message,
                        std::string& refusal) {
    std::string bytes;
    const Received received = link.receive(link.state, waitMs, bytes);
    if (received != Received::message) {
        return received;
    }
    if (bytes.size() > maxMessageBytes ||
        !decodeMessage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), message,
                       refusal)) {
        if (refusal.empty()) {
            refusal = "a message of " + std::to_string(bytes.size()) + " bytes";
        }
        // Going through an unsigned byte makes 0xFF 255, not 4294967295; an empty message counts
        // as 0.
        const std::uint32_t type = bytes.empty() ? 0 : static_cast<std::uint8_t>(bytes[0]);
        // The bye goes out before the close, because sends fail after it.
        sendMessage(link, byeMessage(ByeReason::protocolError, type));
        link.close(link.state);
        return Received::closed;
    }
    return Received::message;
}
