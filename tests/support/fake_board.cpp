/*
 * Runs a small HTTP server on one background thread, which handles connections strictly one after
 * another. Each complete request is stored, handed to the test's handler, and then either answered
 * and closed or left open without an answer. The mutex guards the stored requests, which the test
 * reads from its own thread. A pipe carries the signal to stop, and the destructor joins the
 * thread before it closes the descriptors.
 */
#include "support/fake_board.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// The request's head and as much of its body as Content-Length gives.
bool readRequest(int socket, FakeRequest& request) {
    std::string bytes;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t length = 0;
    for (;;) {
        // The 4 is the blank line's \r\n\r\n. With headEnd at 100 and a length of 20, reading goes
        // on until 124 bytes are there. Without a Content-Length the length stays 0 and the head
        // alone is enough.
        if (headEnd != std::string::npos && bytes.size() >= headEnd + 4 + length) {
            break;
        }
        const ssize_t got = read(socket, buffer, sizeof buffer);
        // The peer closed or the read failed before the request was complete, so nothing of it is
        // used.
        if (got <= 0) {
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (headEnd == std::string::npos &&
            (headEnd = bytes.find("\r\n\r\n")) != std::string::npos) {
            const std::size_t at = bytes.find("Content-Length: ");
            // Only a match inside the head counts, as a body may hold the same text. The name and
            // its colon and space are 16 characters, so the number starts there.
            if (at != std::string::npos && at < headEnd) {
                length = std::strtoul(bytes.c_str() + at + 16, nullptr, 10);
            }
        }
    }
    // For "GET /board HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // 4 on: "/board".
    const std::size_t space = bytes.find(' ');
    const std::size_t second = bytes.find(' ', space + 1);
    request.method = bytes.substr(0, space);
    request.target = bytes.substr(space + 1, second - space - 1);
    request.body = bytes.substr(headEnd + 4, length);
    return true;
}

void writeAll(int socket, const std::string& bytes) {
    std::size_t sent = 0;
    // A write may take only part of the bytes, so the loop goes on from where the last one
    // stopped.
    while (sent < bytes.size()) {
        const ssize_t put = write(socket, bytes.data() + sent, bytes.size() - sent);
        if (put <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(put);
    }
}

} // namespace

FakeBoard::FakeBoard(std::function<FakeAnswer(const FakeRequest&)> handler)
    : handler_(std::move(handler)) {
    listening_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one; getsockname then tells which it was, for url().
    address.sin_port = 0;
    bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listening_, 16);
    socklen_t size = sizeof address;
    getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    if (pipe(stopPipe_) != 0) {
        std::abort();
    }
    // Started last, because serve() uses the listening socket and the pipe at once.
    thread_ = std::thread([this] { serve(); });
}

FakeBoard::~FakeBoard() {
    const char stop = 's';
    if (write(stopPipe_[1], &stop, 1) != 1) {
        std::abort();
    }
    // held_ has no lock: it belongs to the serving thread until this join, and only then may it be
    // read here.
    thread_.join();
    for (const int socket : held_) {
        close(socket);
    }
    close(listening_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

std::string FakeBoard::url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/board";
}

std::vector<FakeRequest> FakeBoard::requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void FakeBoard::serve() {
    for (;;) {
        pollfd waiting[2] = {{listening_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // Waits without a timeout for a connection or the stop byte. The stop is checked first, so
        // it wins when both are ready.
        if (poll(waiting, 2, -1) < 0 || (waiting[1].revents & POLLIN) != 0) {
            return;
        }
        const int socket = accept(listening_, nullptr, nullptr);
        if (socket < 0) {
            continue;
        }
        FakeRequest request;
        if (!readRequest(socket, request)) {
            close(socket);
            continue;
        }
        {
            // Stored before the handler runs, so a client that has its answer finds its request in
            // requests(). The lock ends before the handler is called, which may therefore call
            // requests() itself.
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        }
        const FakeAnswer answer = handler_(request);
        if (answer.silent) {
            held_.push_back(socket);
            continue;
        }
        writeAll(socket, "HTTP/1.1 " + std::to_string(answer.status) +
                             " X\r\nContent-Type: application/json; charset=utf-8\r\n"
                             "Content-Length: " +
                             std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" +
                             answer.body);
        close(socket);
    }
}
