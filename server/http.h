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
    // Per client address, IPv6 by its /64; the proxies are exempt. 0: none.
    size_t maxConnectionsPerAddress = 32;
    size_t headerLimit = 8 * 1024;  // the request line and every header
    size_t bodyLimit = 8 * 1024;    // after chunked decoding too
    // A whole request, from the connection's start or the last answer.
    std::chrono::seconds readTimeout{10};
    // Reverse proxies whose X-Forwarded-For is believed (--proxy).
    std::vector<boost::asio::ip::address> proxies;
    std::function<void()> onHangup;  // SIGHUP: the operator's files changed
    const Site* site = nullptr;      // --site: every path outside /api/ is the web build's
};

// Files the process needs open beside its connections: the standard
// streams, the listener and a spare, the event loop's own, the store's
// files or sockets, and the site's files being read (one per socket thread).
size_t filesBesideConnections(const HttpOptions& options);

// Raises the soft limit on open files as far as the connections need and
// the hard limit allows; "" when they fit, else why not, with the numbers.
std::string fitFileLimit(const HttpOptions& options);

// The address the limits count by: IPv4 as it is (an IPv4-mapped IPv6
// address too), IPv6 by its /64.
std::string clientOf(const boost::asio::ip::address& a);

// An IPv4-mapped IPv6 address as the IPv4 address it is; any other as it is.
boost::asio::ip::address canonicalAddress(const boost::asio::ip::address& a);

// Serves until SIGTERM or SIGINT, then stops accepting, lets the requests
// in flight finish and returns. Throws std::exception when it cannot listen.
void serveHttp(Api& api, const HttpOptions& options);
