/*
 * Turns the board's HTTP answers into checked results and formats its list as a table. Each reader
 * parses the body with objectOf, turns a status outside 200 to 299 into a reason through refusal,
 * and then checks the fields it needs. A result's ok or ranked becomes true only after all its
 * checks have passed. The json_t pointers taken from an object are borrowed, so they hold only
 * while the reader's Json lives.
 */
#include "board/board_answers.h"

#include "policy/player_name.h"
#include "policy/printable.h"
#include "replay/kept_games.h"

#include <jansson.h>

#include <cstdio>
#include <limits>
#include <memory>

namespace {

// How much of a reason the board gives is shown, on one line, and of its code.
constexpr std::size_t shownReasonChars = 200;
constexpr std::size_t shownCodeChars = 32;
// The board's seeds stay below 2^30, far from the clock's wrap.
constexpr json_int_t largestSeed = (1 << 30) - 1;
constexpr std::size_t seedIdDigits = 32;
// The upper limit for values that are later narrowed to 32 bits, so those casts lose nothing.
constexpr json_int_t int32Max = std::numeric_limits<std::int32_t>::max();

// Gives back the reference that json_loadb hands out, and the whole tree with it, on every way out
// of a reader.
struct JsonDeleter {
    void operator()(json_t* value) const { json_decref(value); }
};
using Json = std::unique_ptr<json_t, JsonDeleter>;

// The answer's body as one JSON object; null, with the reason, for anything else. Duplicate
// keys are refused: two readers of one answer must not see two different values.
Json objectOf(const HttpAnswer& answer, std::string& reason) {
    if (!answer.answered) {
        reason = answer.failure;
        return nullptr;
    }
    json_error_t error;
    Json value(json_loadb(answer.body.data(), answer.body.size(), JSON_REJECT_DUPLICATES, &error));
    // The status is not judged here, since a refusal carries its reason in a JSON object too.
    if (!value || !json_is_object(value.get())) {
        reason = "the board answered " + std::to_string(answer.status) + " without a JSON object";
        return nullptr;
    }
    return value;
}

// Reads an integer field and tells whether it lies from least to most, both included. A missing
// key, a string and a real number such as 3.0 fail the type check. After false, into may hold a
// value out of range, so it is used only after true.
bool whole(const json_t* object, const char* key, json_int_t least, json_int_t most,
           json_int_t& into) {
    const json_t* value = json_object_get(object, key);
    if (!json_is_integer(value)) {
        return false;
    }
    into = json_integer_value(value);
    return into >= least && into <= most;
}

bool text(const json_t* object, const char* key, std::string& into) {
    const json_t* value = json_object_get(object, key);
    if (!json_is_string(value)) {
        return false;
    }
    into.assign(json_string_value(value), json_string_length(value));
    return true;
}

// The board's reason for a refusal, German for the player, with its code for the curious.
std::string refusal(const json_t* object, long status) {
    std::string reason;
    std::string code;
    if (!text(object, "reason", reason) || reason.empty()) {
        return "the board answered " + std::to_string(status) + " without a reason";
    }
    std::string line = printableLine(reason, shownReasonChars);
    // The code is optional: a reason "closed" with the code "E1" gives "closed (E1)", and without
    // a code the reason stands alone.
    if (text(object, "error", code) && !code.empty()) {
        line += " (" + printableLine(code, shownCodeChars) + ")";
    }
    return line;
}

bool success(long status) {
    return status >= 200 && status < 300;
}

bool isSeedId(const std::string& id) {
    return id.size() == seedIdDigits &&
           id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// 2026-12-31T22:42:01Z, digit for digit.
bool isDate(const std::string& date) {
    // Each d stands for one digit and each other character for itself. This checks the shape, not
    // the calendar.
    const std::string form = "dddd-dd-ddTdd:dd:ddZ";
    if (date.size() != form.size()) {
        return false;
    }
    for (std::size_t i = 0; i < date.size(); ++i) {
        const bool digit = date[i] >= '0' && date[i] <= '9';
        if (form[i] == 'd' ? !digit : date[i] != form[i]) {
            return false;
        }
    }
    return true;
}

// Name and date are written straight into entry, so after false it may be partly filled and must
// be dropped. The numbers wait in wide locals until every check has passed.
bool readEntry(const json_t* item, BoardEntry& entry) {
    json_int_t place = 0;
    json_int_t score = 0;
    json_int_t length = 0;
    if (!json_is_object(item) || !whole(item, "place", 1, int32Max, place) ||
        !whole(item, "score", 0, int32Max, score) ||
        !whole(item, "lengthMs", 0, int32Max, length) || !text(item, "name", entry.name) ||
        !playerNameProblem(entry.name).empty() || !text(item, "date", entry.date) ||
        !isDate(entry.date)) {
        return false;
    }
    entry.place = static_cast<int>(place);
    entry.score = static_cast<std::int32_t>(score);
    entry.lengthMs = static_cast<std::int32_t>(length);
    return true;
}

// The name padded to the width of the longest one a board holds, by its characters.
std::string padded(const std::string& name) {
    int chars = 0;
    for (const char byte : name) {
        // In UTF-8 each byte after a character's first has the form 10xxxxxx, so counting the
        // other bytes counts characters. "Jörg" has 5 bytes but counts as 4.
        chars += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }
    // The comparison keeps the count from going below zero, which would turn into a huge length.
    return name + std::string(chars < playerNameMaxChars ? playerNameMaxChars - chars : 0, ' ');
}

} // namespace

SeedAnswer readSeedAnswer(const HttpAnswer& answer) {
    SeedAnswer result;
    const Json object = objectOf(answer, result.reason);
    json_int_t seed = 0;
    if (!object) {
        return result;
    }
    if (!success(answer.status)) {
        result.reason = refusal(object.get(), answer.status);
    } else if (!whole(object.get(), "seed", 1, largestSeed, seed) ||
               !text(object.get(), "id", result.id) || !isSeedId(result.id)) {
        // The id may already be filled when its own check fails, so it is cleared and no damaged
        // ticket leaves with the refusal.
        result.id.clear();
        result.reason = "the board's seed is damaged";
    } else {
        result.ok = true;
        result.seed = static_cast<std::int32_t>(seed);
    }
    return result;
}

// The total is read before the place because it is the place's upper limit: with a total of 3,
// place 3 is ranked and place 4 is refused.
SubmitAnswer readSubmitAnswer(const HttpAnswer& answer) {
    SubmitAnswer result;
    const Json object = objectOf(answer, result.reason);
    json_int_t place = 0;
    json_int_t total = 0;
    json_int_t score = 0;
    if (!object) {
        return result;
    }
    if (!success(answer.status)) {
        result.reason = refusal(object.get(), answer.status);
    } else if (!whole(object.get(), "total", 1, int32Max, total) ||
               !whole(object.get(), "place", 1, total, place) ||
               !whole(object.get(), "score", 0, int32Max, score)) {
        result.reason = "the board's answer has no place and score";
    } else {
        result.ranked = true;
        result.place = static_cast<int>(place);
        result.total = static_cast<int>(total);
        result.score = static_cast<std::int32_t>(score);
    }
    return result;
}

TopAnswer readTopAnswer(const HttpAnswer& answer) {
    TopAnswer result;
    const Json object = objectOf(answer, result.reason);
    if (!object) {
        return result;
    }
    if (!success(answer.status)) {
        result.reason = refusal(object.get(), answer.status);
        return result;
    }
    const json_t* entries = json_object_get(object.get(), "entries");
    // A missing key gives null, which is no array either. A list of 21 entries is refused whole,
    // not cut to 20.
    if (!json_is_array(entries) || json_array_size(entries) > boardListLength) {
        result.reason = "the board's list is no list of at most 20 entries";
        return result;
    }
    for (std::size_t i = 0; i < json_array_size(entries); ++i) {
        BoardEntry entry;
        if (!readEntry(json_array_get(entries, i), entry)) {
            // One damaged entry discards those read before it, so a caller gets the complete list
            // or none.
            result.entries.clear();
            result.reason = "entry " + std::to_string(i + 1) + " of the board's list is damaged";
            return result;
        }
        result.entries.push_back(entry);
    }
    // An empty array gets here too: the answer is ok with no entries, and boardTable prints "none
    // yet" for it.
    result.ok = true;
    return result;
}

std::string boardTable(const std::vector<BoardEntry>& entries) {
    std::string out = "The board (place, name, score, date UTC, length)\n";
    for (const BoardEntry& entry : entries) {
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "  %6d  ", entry.score);
        // The longest int takes 11 characters, so with the two spaces and the closing null at most
        // 14 of the 16 bytes are used.
        char place[16];
        std::snprintf(place, sizeof place, "%3d  ", entry.place);
        out += place + padded(entry.name) + numbers + dateText(entry.date) + "  " +
               lengthText(entry.lengthMs) + "\n";
    }
    if (entries.empty()) {
        out += "  none yet\n";
    }
    return out;
}
