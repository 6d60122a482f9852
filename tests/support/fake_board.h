#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A stand-in for the board of best scores on 127.0.0.1 and a free port, in a thread of its
// own: it takes one request per connection and answers what the test's handler says. Only for
// the tests: it knows just enough HTTP/1.1 for libcurl's requests.
struct FakeRequest {
    std::string method;
    std::string target; // path and query
    std::string body;
};

struct FakeAnswer {
    int status = 200;
    std::string body;
    bool silent = false; // no answer at all: the connection stays open until the board stops
};

class FakeBoard {
  public:
    explicit FakeBoard(std::function<FakeAnswer(const FakeRequest&)> handler);
    ~FakeBoard();
    FakeBoard(const FakeBoard&) = delete;
    FakeBoard& operator=(const FakeBoard&) = delete;

    // http://127.0.0.1:PORT/board
    std::string url() const;
    std::vector<FakeRequest> requests();

  private:
    void serve();

    std::function<FakeAnswer(const FakeRequest&)> handler_;
    int listening_ = -1;
    int port_ = 0;
    int stopPipe_[2] = {-1, -1};
    std::vector<int> held_;
    std::mutex mutex_;
    std::vector<FakeRequest> requests_;
    std::thread thread_;
};
