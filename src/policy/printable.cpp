/*
 * Makes text fit for one line of output by writing awkward bytes as \xNN. The excerpt limits the
 * length of its output and leaves only ASCII; the line limits the characters it reads and keeps
 * valid UTF-8.
 */
#include "policy/printable.h"

#include "policy/utf8.h"

#include <cstdio>
#include <string_view>

std::string printableExcerpt(const char* text, std::size_t maxChars) {
    constexpr std::size_t ellipsis = 3;
    std::string shown;
    // The longest length that still leaves room for the dots, taken between pieces so that no
    // escape is split. With maxChars 10, ten letters come back whole; an eleventh cuts them to
    // seven and the dots.
    std::size_t lastFitWithEllipsis = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        char piece[5] = {static_cast<char>(byte), '\0'};
        if (byte < 0x20 || byte > 0x7E) {
            std::snprintf(piece, sizeof piece, "\\x%02x", byte);
        } else if (byte == '\\' || byte == '"') {
            piece[0] = '\\';
            piece[1] = static_cast<char>(byte);
            piece[2] = '\0';
        }
        const std::string_view next(piece);
        if (shown.size() + next.size() > maxChars) {
            shown.resize(lastFitWithEllipsis);
            return shown + "...";
        }
        shown += next;
        if (shown.size() + ellipsis <= maxChars) {
            lastFitWithEllipsis = shown.size();
        }
    }
    return shown;
}

std::string printableLine(const std::string& text, std::size_t maxChars) {
    std::string shown;
    std::size_t chars = 0;
    for (std::size_t at = 0; at < text.size();) {
        // An escaped sequence counts once however many bytes it has, so the result may be longer
        // than maxChars.
        if (++chars > maxChars) {
            return shown + "...";
        }
        const std::size_t start = at;
        const std::int32_t point = nextCodePoint(text, at);
        if (point >= 0 && !breaksALine(point)) {
            shown.append(text, start, at - start);
            continue;
        }
        for (std::size_t i = start; i < at; ++i) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[i]));
            shown += escaped;
        }
    }
    return shown;
}

std::string shownValue(const char* text) {
    return printableExcerpt(text, shownValueChars);
}
