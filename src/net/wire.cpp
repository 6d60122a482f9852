/*
 * Turns messages into bytes and back: one type byte, then that type's fields in a fixed order, low
 * byte first. encodeMessage appends them through Writer; decodeMessage holds the size against
 * lengthOf before it lets Reader walk the bytes. The length table, the encoder and the decoder
 * therefore describe one layout and must change together. Fields are range-checked as they are
 * read into a local message, and the caller's message is assigned only once they have passed, so a
 * refusal leaves it as it was.
 */
#include "net/wire.h"

namespace {

struct Writer {
    std::string bytes;
    // Shifting the value, rather than copying its memory, gives the same bytes on any host:
    // put(0x1234, 2) appends 34 then 12 in hex. Bits above the given size are dropped without
    // notice.
    void put(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
        }
    }
};

struct Reader {
    const std::uint8_t* bytes;
    std::size_t at = 1; // after the type
    // Advances at and checks no bound, so the caller must know beforehand that size bytes remain.
    std::uint64_t take(int size) {
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) {
            // The byte is widened before the shift, since an int could not be shifted by the 32 to
            // 56 bits an 8-byte field needs.
            value |= static_cast<std::uint64_t>(bytes[at++]) << (8 * i);
        }
        return value;
    }
};

// Every type's one length, type byte included; 0 for a byte that is no type.
std::size_t lengthOf(std::uint8_t type) {
    switch (static_cast<MessageType>(type)) {
    case MessageType::hello:
        // Type, version, replay format, role and the digests: 6 + 8 * 5 = 46 bytes.
        return 1 + 2 + 2 + 1 + 8 * spriteDigestCount;
    case MessageType::ping:
    case MessageType::pong:
    case MessageType::rematch:
        return 5;
    case MessageType::start:
        return 10;
    case MessageType::input:
        // Type 1, frame 4, buttons 1, lag 1, checked frame 4, digest 8.
        return 19;
    case MessageType::hidden:
        return 2;
    case MessageType::bye:
        return 6;
    }
    // The enum's underlying type is a byte, so casting any byte is well defined; 0 or 9 and above
    // matches no case and ends here.
    return 0;
}

// Returns false so that a failed check can set its reason and leave decodeMessage in one
// statement.
bool refuse(std::string& reason, std::string why) {
    reason = std::move(why);
    return false;
}

} // namespace

// Checks no ranges: a start with match 0 is encoded as readily as any other, and it is
// decodeMessage that refuses it.
std::string encodeMessage(const Message& message) {
    Writer out;
    out.put(static_cast<std::uint8_t>(message.type), 1);
    switch (message.type) {
    case MessageType::hello:
        out.put(message.hello.version, 2);
        out.put(message.hello.replayFormat, 2);
        out.put(static_cast<std::uint8_t>(message.hello.role), 1);
        for (std::uint64_t digest : message.hello.sprites) {
            out.put(digest, 8);
        }
        break;
    case MessageType::ping:
    case MessageType::pong:
        out.put(message.nonce, 4);
        break;
    case MessageType::start:
        out.put(message.start.match, 4);
        // A negative base travels as its 32-bit two's complement pattern: -2 goes out as FE FF FF
        // FF, and the decoder casts it back through the same unsigned type.
        out.put(static_cast<std::uint32_t>(message.start.base), 4);
        out.put(message.start.inputDelay, 1);
        break;
    case MessageType::input:
        out.put(message.input.frame, 4);
        out.put(message.input.buttons, 1);
        out.put(message.input.lag, 1);
        out.put(message.input.checkedFrame, 4);
        out.put(message.input.digest, 8);
        break;
    case MessageType::hidden:
        out.put(message.hidden ? 1 : 0, 1);
        break;
    case MessageType::rematch:
        out.put(message.endedMatch, 4);
        break;
    case MessageType::bye:
        out.put(static_cast<std::uint8_t>(message.bye.reason), 1);
        out.put(message.bye.detail, 4);
        break;
    }
    return out.bytes;
}

bool decodeMessage(const std::uint8_t* bytes, std::size_t size, Message& message,
                   std::string& reason) {
    // Must come first, as the type is read from bytes[0].
    if (size == 0) {
        return refuse(reason, "an empty message");
    }
    const std::size_t length = lengthOf(bytes[0]);
    if (length == 0) {
        return refuse(reason, "a message of the unknown type " + std::to_string(bytes[0]));
    }
    // An exact match keeps every take below within the buffer and refuses trailing bytes too: an
    // input of 18 or 20 bytes fails here.
    if (size != length) {
        return refuse(reason, "a message of type " + std::to_string(bytes[0]) + " with " +
                                  std::to_string(size) + " bytes, not " + std::to_string(length));
    }
    Message read;
    read.type = static_cast<MessageType>(bytes[0]);
    Reader in{bytes};
    switch (read.type) {
    case MessageType::hello: {
        read.hello.version = static_cast<std::uint16_t>(in.take(2));
        read.hello.replayFormat = static_cast<std::uint16_t>(in.take(2));
        const std::uint64_t role = in.take(1);
        // Tested while still a plain number, so that a Role never holds anything but host or
        // guest.
        if (role > 1) {
            return refuse(reason, "a hello with the unknown role " + std::to_string(role));
        }
        read.hello.role = static_cast<Role>(role);
        for (std::uint64_t& digest : read.hello.sprites) {
            digest = in.take(8);
        }
        break;
    }
    case MessageType::ping:
    case MessageType::pong:
        read.nonce = static_cast<std::uint32_t>(in.take(4));
        break;
    case MessageType::start:
        read.start.match = static_cast<std::uint32_t>(in.take(4));
        read.start.base = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.take(4)));
        read.start.inputDelay = static_cast<std::uint8_t>(in.take(1));
        // The delay must lie in 1 to maxInputDelay: 8 passes, 0 and 9 are refused.
        if (read.start.match == 0 || read.start.inputDelay < 1 ||
            read.start.inputDelay > maxInputDelay) {
            return refuse(reason, "a start with match " + std::to_string(read.start.match) +
                                      " and input delay " + std::to_string(read.start.inputDelay));
        }
        break;
    case MessageType::input:
        read.input.frame = static_cast<std::uint32_t>(in.take(4));
        read.input.buttons = static_cast<std::uint8_t>(in.take(1));
        read.input.lag = static_cast<std::uint8_t>(in.take(1));
        read.input.checkedFrame = static_cast<std::uint32_t>(in.take(4));
        read.input.digest = in.take(8);
        // An input can only check a frame before its own: frame 1 may name only frame 0, and frame
        // 7 naming 7 is refused.
        if (read.input.frame == 0 || read.input.checkedFrame >= read.input.frame) {
            return refuse(reason, "an input for frame " + std::to_string(read.input.frame) +
                                      " that checks frame " +
                                      std::to_string(read.input.checkedFrame));
        }
        break;
    case MessageType::hidden: {
        const std::uint64_t hidden = in.take(1);
        if (hidden > 1) {
            return refuse(reason, "a hidden notice of " + std::to_string(hidden));
        }
        read.hidden = hidden == 1;
        break;
    }
    case MessageType::rematch:
        read.endedMatch = static_cast<std::uint32_t>(in.take(4));
        if (read.endedMatch == 0) {
            return refuse(reason, "a rematch after match 0");
        }
        break;
    case MessageType::bye: {
        const std::uint64_t why = in.take(1);
        // These bounds mirror ByeReason, so a new reason needs the upper one raised or its
        // messages are refused.
        if (why < 1 || why > 5) {
            return refuse(reason, "a bye for the unknown reason " + std::to_string(why));
        }
        read.bye.reason = static_cast<ByeReason>(why);
        read.bye.detail = static_cast<std::uint32_t>(in.take(4));
        break;
    }
    }
    message = read;
    return true;
}

// This and the two builders below set the type together with its matching field; the others keep
// their defaults, which encodeMessage doesn't write for that type.
Message helloMessage(const Hello& hello) {
    Message message;
    message.type = MessageType::hello;
    message.hello = hello;
    return message;
}

Message inputMessage(const Input& input) {
    Message message;
    message.type = MessageType::input;
    message.input = input;
    return message;
}

Message byeMessage(ByeReason reason, std::uint32_t detail) {
    Message message;
    message.type = MessageType::bye;
    message.bye = Bye{reason, detail};
    return message;
}
