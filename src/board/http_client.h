#pragma once

#include <cstddef>
#include <string>

// One HTTP request through libcurl, bounded in time and in the size of what comes back: the
// board is another machine, and nothing it sends is trusted.
struct HttpRequest {
    std::string url; // http or https only
    std::string method = "GET";
    std::string body;        // sent with POST
    std::string contentType; // of the body
    long timeoutMs = 1000;   // the whole exchange, connecting included
    std::size_t maxAnswerBytes = 64 * 1024;
};

struct HttpAnswer {
    bool answered = false; // a whole answer came within the time and the size
    long status = 0;       // its HTTP status
    std::string body;
    std::string failure; // otherwise why not, in a few words
};

HttpAnswer httpExchange(const HttpRequest& request);
