#include "board/board_client.h"

#include <curl/curl.h>

#include <memory>

namespace {

// A submission waits for the board to play the game again, behind the others in its queue.
constexpr long submitWaitMs = 60000;
constexpr long listWaitMs = 5000;

// The board's address without the slash a player may end it with, and the call's path.
std::string call(const std::string& board, const std::string& path) {
    const bool slash = !board.empty() && board.back() == '/';
    return (slash ? board.substr(0, board.size() - 1) : board) + path;
}

std::string escaped(const std::string& text) {
    const std::unique_ptr<char, void (*)(void*)> escaped(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), curl_free);
    return escaped ? escaped.get() : "";
}

} // namespace

SeedAnswer askBoardForSeed(const std::string& board) {
    HttpRequest request;
    request.url = call(board, "/seeds");
    request.method = "POST";
    request.timeoutMs = seedWaitMs;
    return readSeedAnswer(httpExchange(request));
}

SubmitAnswer submitToBoard(const std::string& board, const std::string& seedId,
                           const std::string& name, const std::string& replayBytes) {
    HttpRequest request;
    request.url = call(board, "/games?seed=" + escaped(seedId) + "&name=" + escaped(name));
    request.method = "POST";
    request.body = replayBytes;
    request.contentType = "application/octet-stream";
    request.timeoutMs = submitWaitMs;
    return readSubmitAnswer(httpExchange(request));
}

TopAnswer boardTop(const std::string& board) {
    HttpRequest request;
    request.url = call(board, "/top?n=" + std::to_string(boardListLength));
    request.timeoutMs = listWaitMs;
    return readTopAnswer(httpExchange(request));
}
