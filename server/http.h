#pragma once
// The HTTP/1.1 side: Boost.Beast, asynchronous, on a small fixed pool of
// threads. Every request is bounded in size and time before the API sees it.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <boost/asio/ip/address.hpp>

#include "server/api.h"
#include "server/site.h"

struct HttpOptions {
    std::string host = "127.0.0.1";
    unsigned short port = 8080;  // 0: any free port, printed at start
    int threads = 4;  // reading and writing sockets, never blocked
    // Threads running the API: a post waits there for its commit, so many
    // posts may share one (group commit) while the sockets go on.
    int handlers = 32;
    size_t maxConnections = 512;
    size_t headerLimit = 8 * 1024;  // the request line and every header
    size_t bodyLimit = 8 * 1024;    // after chunked decoding too
    // A whole request, from the connection's start or the last answer.
    std::chrono::seconds readTimeout{10};
    // Reverse proxies whose X-Forwarded-For is believed (--proxy).
    std::vector<boost::asio::ip::address> proxies;
    std::function<void()> onHangup;  // SIGHUP: the operator's files changed
    const Site* site = nullptr;      // --site: every path outside /api/ is the web build's
};

// Serves until SIGTERM or SIGINT, then stops accepting, lets the requests
// in flight finish and returns. Throws std::exception when it cannot listen.
void serveHttp(Api& api, const HttpOptions& options);
