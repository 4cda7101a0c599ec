#include "server/http.h"
#include "server/request.h"

#include <boost/asio.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

std::atomic<bool> stopping{false};

// The address the limits count by: IPv4 as it is, IPv6 by its /64, since
// one IPv6 client usually holds a whole /64.
std::string clientOf(const net::ip::address& a) {
    if (a.is_v6()) {
        net::ip::address_v6 v6 = a.to_v6();
        if (v6.is_v4_mapped()) return net::ip::make_address_v4(net::ip::v4_mapped, v6).to_string();
        net::ip::address_v6::bytes_type b = v6.to_bytes();
        for (size_t i = 8; i < 16; ++i) b[i] = 0;
        return net::ip::address_v6(b).to_string() + "/64";
    }
    return a.to_string();
}

// A path for the log: printable, short, no query (a query is where a
// careless client would put a key).
std::string loggedPath(beast::string_view target) {
    std::string out;
    for (char c : target) {
        if (c == '?' || out.size() >= 120) break;
        out += (c > ' ' && c < 127) ? c : '_';
    }
    return out;
}

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, Api& api, const HttpOptions& options, std::atomic<size_t>& open,
            net::thread_pool::executor_type handlers)
        : stream_(std::move(socket)), buffer_(options.headerLimit + options.bodyLimit + 4096),
          api_(api), options_(options), open_(open), handlers_(handlers) {
        beast::error_code ec;
        tcp::endpoint peer = stream_.socket().remote_endpoint(ec);
        if (!ec) peer_ = peer.address();
        client_ = ec ? "unknown" : clientOf(peer_);
    }
    ~Session() { --open_; }

    void start() {
        net::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::read, shared_from_this()));
    }

private:
    void read() {
        parser_.emplace();
        parser_->header_limit(uint32_t(options_.headerLimit));
        parser_->body_limit(options_.bodyLimit);
        stream_.expires_after(options_.readTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Session::onRead, shared_from_this()));
    }

    void onRead(beast::error_code ec, size_t) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::eof ||
            ec == net::error::connection_reset || ec == net::error::operation_aborted)
            return close();
        start_ = std::chrono::steady_clock::now();
        if (ec) return fail(unreadableRequest(ec));

        http::request<http::string_body>& req = parser_->get();
        method_ = std::string(req.method_string());
        path_ = loggedPath(req.target());
        ApiRequest request = apiRequest(req, clientBehindProxies(req), int64_t(std::time(nullptr)));
        // The page's files are read here; only the API may wait on the
        // database.
        if (options_.site && request.target.compare(0, 5, "/api/") != 0) {
            respond(options_.site->serve(method_, request.target, std::string(req[http::field::accept_encoding])),
                    req.keep_alive() && !stopping);
            return;
        }
        // The API may wait on the database: off the socket threads, then
        // back to this connection's strand to answer.
        net::post(handlers_, [self = shared_from_this(), request = std::move(request), keep = req.keep_alive()] {
            auto answer = std::make_shared<ApiResponse>(self->api_.handle(request));
            net::post(self->stream_.get_executor(),
                      [self, answer, keep] { self->respond(*answer, keep && !stopping); });
        });
    }

    // The rightmost X-Forwarded-For address that is not a configured
    // proxy, when the connection comes from one; else the peer. Without a
    // configured proxy anyone could write the header, so it is ignored.
    std::string clientBehindProxies(const http::request<http::string_body>& req) {
        if (!trusted(peer_)) return client_;
        std::vector<std::string> hops;
        auto fields = req.equal_range("X-Forwarded-For");
        for (auto field = fields.first; field != fields.second; ++field) {
            std::string value(field->value());
            size_t from = 0;
            while (from <= value.size()) {
                size_t comma = value.find(',', from);
                if (comma == std::string::npos) comma = value.size();
                std::string hop = value.substr(from, comma - from);
                size_t a = hop.find_first_not_of(" \t"), b = hop.find_last_not_of(" \t");
                hops.push_back(a == std::string::npos ? "" : hop.substr(a, b - a + 1));
                from = comma + 1;
            }
        }
        std::string client = client_;
        for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
            beast::error_code ec;
            net::ip::address a = net::ip::make_address(*hop, ec);
            // A hop that does not read was written by someone untrusted:
            // count by the last proxy that wrote a good one.
            if (ec) break;
            client = clientOf(a);
            if (!trusted(a)) break;
        }
        return client;
    }

    bool trusted(const net::ip::address& a) const {
        for (const net::ip::address& p : options_.proxies)
            if (p == a) return true;
        return false;
    }

    void fail(const ApiResponse& answer) {
        if (method_.empty()) method_ = "-";
        if (path_.empty()) path_ = "-";
        respond(answer, false);
    }

    void respond(const ApiResponse& answer, bool keepAlive) {
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(11);
        res->result(unsigned(answer.status));
        // Beast has no name for 425.
        if (answer.status == 425) res->reason("Too Early");
        res->set(http::field::server, "quarv-server");
        res->set(http::field::content_type, "application/json");
        res->set(http::field::cache_control, "no-store");
        for (const auto& h : answer.headers) res->set(h.first, h.second);
        res->body() = answer.body;
        res->keep_alive(keepAlive);
        res->prepare_payload();
        status_ = answer.status;
        stream_.expires_after(options_.readTimeout);
        http::async_write(stream_, *res,
                          [self = shared_from_this(), res, keepAlive](beast::error_code ec, size_t) {
                              self->onWrite(ec, keepAlive);
                          });
    }

    void onWrite(beast::error_code ec, bool keepAlive) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
        std::fprintf(stderr, "%s %s %s %d %.1fms%s\n", client_.c_str(), method_.c_str(), path_.c_str(), status_, ms,
                     ec ? " (not sent)" : "");
        method_.clear();
        path_.clear();
        if (ec || !keepAlive) return close();
        read();
    }

    void close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.close();
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Api& api_;
    const HttpOptions& options_;
    std::atomic<size_t>& open_;
    net::thread_pool::executor_type handlers_;
    net::ip::address peer_;
    std::string client_, method_, path_;
    int status_ = 0;
    std::chrono::steady_clock::time_point start_;
};

class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(net::io_context& ioc, Api& api, const HttpOptions& options, std::atomic<size_t>& open,
             net::thread_pool::executor_type handlers)
        : ioc_(ioc), acceptor_(net::make_strand(ioc)), api_(api), options_(options), open_(open),
          handlers_(handlers) {
        tcp::endpoint endpoint(net::ip::make_address(options.host), options.port);
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(net::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen(net::socket_base::max_listen_connections);
    }

    unsigned short port() const { return acceptor_.local_endpoint().port(); }

    void accept() {
        acceptor_.async_accept(net::make_strand(ioc_), beast::bind_front_handler(&Listener::onAccept, shared_from_this()));
    }

    void stop() {
        net::post(acceptor_.get_executor(), [self = shared_from_this()] {
            beast::error_code ec;
            self->acceptor_.close(ec);
        });
    }

private:
    void onAccept(beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !acceptor_.is_open()) return;
        if (!ec) {
            // Past the bound a connection is closed at once: a flood of
            // idle sockets must not take the memory every other client needs.
            if (open_ >= options_.maxConnections) {
                beast::error_code ignored;
                socket.close(ignored);
            } else {
                ++open_;
                std::make_shared<Session>(std::move(socket), api_, options_, open_, handlers_)->start();
            }
        }
        accept();
    }

    net::io_context& ioc_;
    tcp::acceptor acceptor_;
    Api& api_;
    const HttpOptions& options_;
    std::atomic<size_t>& open_;
    net::thread_pool::executor_type handlers_;
};

}  // namespace

void serveHttp(Api& api, const HttpOptions& options) {
    // Declared before the io_context: sessions still queued in it when it
    // is destroyed count themselves out of this on their way.
    std::atomic<size_t> open{0};
    net::io_context ioc(options.threads);
    // After the io_context, so destroyed before it: a request being handled
    // finishes (its commit included) before the sessions go.
    net::thread_pool handlers(size_t(options.handlers));
    auto listener = std::make_shared<Listener>(ioc, api, options, open, handlers.get_executor());
    listener->accept();

    // On a signal: no new connection, no new keep-alive; requests being
    // handled finish (their results are committed before they are
    // answered), and connections that only wait are dropped after a grace.
    net::signal_set signals(ioc, SIGTERM, SIGINT);
    net::signal_set hangups(ioc, SIGHUP);
    net::steady_timer grace(ioc);
    signals.async_wait([&](beast::error_code ec, int) {
        if (ec) return;
        stopping = true;
        listener->stop();
        hangups.cancel();
        grace.expires_after(std::chrono::seconds(2));
        grace.async_wait([&](beast::error_code) { ioc.stop(); });
    });

    std::function<void(beast::error_code, int)> onHangup = [&](beast::error_code ec, int) {
        if (ec || stopping) return;
        if (options.onHangup) options.onHangup();
        hangups.async_wait(onHangup);
    };
    hangups.async_wait(onHangup);

    // Said once the signals are ours, so that whoever waits for this line
    // may signal the server.
    std::printf("listening on %s:%u\n", options.host.c_str(), unsigned(listener->port()));
    std::fflush(stdout);

    std::vector<std::thread> pool;
    for (int i = 1; i < options.threads; ++i) pool.emplace_back([&] { ioc.run(); });
    ioc.run();
    for (std::thread& t : pool) t.join();
    handlers.join();
}
