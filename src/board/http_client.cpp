/*
 * Carries out one blocking HTTP exchange on a fresh curl handle and turns a failure into a short
 * text. httpExchange sets the limits from the request; curl then hands the body piece by piece to
 * receive, which appends it to the answer through a Receiving on httpExchange's stack. An HTTP
 * error status such as 404 still counts as answered, so callers must look at status themselves.
 */
#include "board/http_client.h"

#include <curl/curl.h>

#include <memory>

namespace {

// tooLarge remembers why receive stopped, since curl reports a refused piece only as a general
// write error.
struct Receiving {
    std::string* body;
    std::size_t limit;
    bool tooLarge = false;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* receiving = static_cast<Receiving*>(user);
    const std::size_t bytes = size * count;
    // Checked before appending, so the body never passes the limit: with 65536 allowed and 60000
    // held, a piece of 5536 bytes fits and one of 5537 ends the transfer.
    if (receiving->body->size() + bytes > receiving->limit) {
        receiving->tooLarge = true;
        return 0; // curl ends the transfer with CURLE_WRITE_ERROR
    }
    receiving->body->append(data, bytes);
    return bytes;
}

bool curlReady() {
    // Runs once, at the first call; a failed start is remembered and not tried again.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

HttpAnswer httpExchange(const HttpRequest& request) {
    HttpAnswer answer;
    if (!curlReady()) {
        answer.failure = "libcurl could not start";
        return answer;
    }
    const std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        answer.failure = "libcurl could not start";
        return answer;
    }
    CURL* curl = handle.get();
    // Empty at first, so that the last failure branch can tell when curl left no detail.
    char errorText[CURL_ERROR_SIZE] = "";
    Receiving receiving{&answer.body, request.maxAnswerBytes};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // A board address is the player's choice; nothing else (file:, a redirect elsewhere) is.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.timeoutMs);
    // No signal for the resolver's time limit: the game's own handlers stay in charge.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "sternregen");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &receiving);
    // Refuses an answer by its announced length before the body comes; receive catches one that
    // announces none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(request.maxAnswerBytes));
    std::unique_ptr<curl_slist, ListDeleter> headers;
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl keeps only the pointer, so the body must outlive the transfer. The explicit size
        // lets it hold zero bytes, as binary data may.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        // No "Expect: 100-continue": it would cost a round trip of waiting on every upload. A
        // body without a type goes without one (a bare "Content-Type:" drops curl's own).
        headers.reset(curl_slist_append(nullptr, "Expect:"));
        const std::string type =
            "Content-Type:" + (request.contentType.empty() ? "" : " " + request.contentType);
        // Appending to an existing list returns the same head, which headers already owns, so
        // withType is only tested and never freed.
        curl_slist* withType = curl_slist_append(headers.get(), type.c_str());
        if (!headers || withType == nullptr) {
            answer.failure = "libcurl could not start";
            return answer;
        }
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    }
    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) {
        // A transfer that broke off may have left part of a body here.
        answer.body.clear();
        if (receiving.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            answer.failure =
                "the answer is larger than " + std::to_string(request.maxAnswerBytes) + " bytes";
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            answer.failure = "no answer within " + std::to_string(request.timeoutMs) + " ms";
        } else {
            answer.failure = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
        }
        return answer;
    }
    answer.answered = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}
