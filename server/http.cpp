#include "server/http.h"
#include "server/request.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/http/span_body.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

net::ip::address canonicalAddress(const net::ip::address& a) {
    if (a.is_v6() && a.to_v6().is_v4_mapped()) return net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6());
    return a;
}

// One IPv6 client usually holds a whole /64.
std::string clientOf(const net::ip::address& address) {
    net::ip::address a = canonicalAddress(address);
    if (a.is_v6()) {
        net::ip::address_v6::bytes_type b = a.to_v6().to_bytes();
        for (size_t i = 8; i < 16; ++i) b[i] = 0;
        return net::ip::address_v6(b).to_string() + "/64";
    }
    return a.to_string();
}

size_t filesBesideConnections(const HttpOptions& options) {
    // About 12 in use with SQLite and 16 with PostgreSQL's pool; the rest
    // is room for a connection being closed while its successor is taken.
    return 32 + (options.site ? size_t(options.threads) : 0);
}

std::string fitFileLimit(const HttpOptions& options) {
    const size_t beside = filesBesideConnections(options);
    const rlim_t needed = rlim_t(options.maxConnections + beside);
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return "";
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed &&
        (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= needed)) {
        rlimit raised = limit;
        raised.rlim_cur = needed;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed) return "";
    const long long most = (long long)limit.rlim_cur - (long long)beside;
    char text[512];
    std::snprintf(text, sizeof text,
                  "--max-connections %zu needs %llu open files (%zu more for the store, the listener and the "
                  "site's files), but the limit is %llu (hard limit %llu): give --max-connections %lld or less, "
                  "or raise the limit (ulimit -n; LimitNOFILE= in the unit)",
                  options.maxConnections, (unsigned long long)needed, beside, (unsigned long long)limit.rlim_cur,
                  (unsigned long long)limit.rlim_max, most < 1 ? 0 : most);
    return text;
}

namespace {

std::atomic<bool> stopping{false};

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

class Session;

// Every open connection by client address: the cap per address, and, when
// the server is full, whom to close to make room.
class Connections {
public:
    enum class Verdict { admitted, addressFull, serverFull };

    Connections(size_t most, size_t perAddress) : most_(most), perAddress_(perAddress) {}

    // A connection that comes in. When the server is full it makes room by
    // taking out the connection silent longest from the address holding
    // most, which it returns to be closed; one being answered is not
    // taken.
    Verdict admit(uint64_t id, const std::string& address, bool exempt, const std::shared_ptr<Session>& session,
                  std::shared_ptr<Session>& evicted) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto held = counts_.find(address);
        if (!exempt && perAddress_ != 0 && held != counts_.end() && held->second >= perAddress_)
            return Verdict::addressFull;
        if (entries_.size() >= most_) {
            auto victim = entries_.end();
            size_t victimHolds = 0;
            for (auto e = entries_.begin(); e != entries_.end(); ++e) {
                if (e->second.busy) continue;
                const size_t holds = counts_[e->second.address];
                if (victim == entries_.end() || holds > victimHolds ||
                    (holds == victimHolds && e->second.quietSince < victim->second.quietSince)) {
                    victim = e;
                    victimHolds = holds;
                }
            }
            if (victim == entries_.end()) return Verdict::serverFull;
            evicted = victim->second.session.lock();
            drop(victim);
        }
        entries_[id] = Entry{address, std::chrono::steady_clock::now(), false, session};
        ++counts_[address];
        return Verdict::admitted;
    }

    // Waiting on the peer (or the peer waiting to be read from) since now.
    void quiet(uint64_t id) { mark(id, false); }
    // Being answered: not to be taken out.
    void busy(uint64_t id) { mark(id, true); }

    void leave(uint64_t id) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto e = entries_.find(id);
        if (e != entries_.end()) drop(e);
    }

private:
    struct Entry {
        std::string address;
        std::chrono::steady_clock::time_point quietSince;
        bool busy = false;
        std::weak_ptr<Session> session;
    };

    void mark(uint64_t id, bool busy) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto e = entries_.find(id);
        if (e == entries_.end()) return;
        e->second.busy = busy;
        e->second.quietSince = std::chrono::steady_clock::now();
    }

    void drop(std::unordered_map<uint64_t, Entry>::iterator e) {
        auto held = counts_.find(e->second.address);
        if (held != counts_.end() && --held->second == 0) counts_.erase(held);
        entries_.erase(e);
    }

    const size_t most_, perAddress_;
    std::mutex mutex_;
    std::unordered_map<uint64_t, Entry> entries_;
    std::unordered_map<std::string, size_t> counts_;
};

// A connection refused or shed: one small answer if the socket takes it
// at once, then the close. Never waits on the peer.
void refuseOnSocket(int fd, int status) {
    const char* text = status == 429
        ? "HTTP/1.1 429 Too Many Requests\r\nServer: quarv-server\r\nContent-Type: application/json\r\n"
          "Connection: close\r\nContent-Length: 83\r\n\r\n"
          "{\"error\":\"too_many\",\"message\":\"Too many connections from this address. Close one.\"}"
        : "HTTP/1.1 503 Service Unavailable\r\nServer: quarv-server\r\nContent-Type: application/json\r\n"
          "Connection: close\r\nRetry-After: 1\r\nContent-Length: 67\r\n\r\n"
          "{\"error\":\"busy\",\"message\":\"The server is full. Try again shortly.\"}";
    (void)::send(fd, text, std::strlen(text), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Refusals are told in the log at most once a minute, with their counts:
// a flood must not become a flood of log lines.
class RefusalLog {
public:
    void refused(Connections::Verdict why) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (why == Connections::Verdict::addressFull) ++addressFull_;
        if (why == Connections::Verdict::serverFull) ++serverFull_;
        report();
    }
    void shed(size_t count) {
        std::lock_guard<std::mutex> lock(mutex_);
        shed_ += count;
        report();
    }

private:
    void report() {
        const auto now = std::chrono::steady_clock::now();
        if (told_ && now - last_ < std::chrono::minutes(1)) return;
        std::fprintf(stderr,
                     "quarv-server: connections refused since the last report: %zu at the cap per address, %zu with "
                     "the server full, %zu at the limit on open files\n",
                     addressFull_, serverFull_, shed_);
        told_ = true;
        last_ = now;
        addressFull_ = serverFull_ = shed_ = 0;
    }

    std::mutex mutex_;
    bool told_ = false;
    std::chrono::steady_clock::time_point last_;
    size_t addressFull_ = 0, serverFull_ = 0, shed_ = 0;
};

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, uint64_t id, Api& api, const HttpOptions& options, Connections& connections,
            net::thread_pool::executor_type handlers)
        : stream_(std::move(socket)), buffer_(options.headerLimit + options.bodyLimit + 4096), id_(id),
          api_(api), options_(options), connections_(connections), handlers_(handlers) {
        beast::error_code ec;
        tcp::endpoint peer = stream_.socket().remote_endpoint(ec);
        if (!ec) peer_ = canonicalAddress(peer.address());
        address_ = ec ? "unknown" : clientOf(peer_);
        client_ = address_;
    }
    ~Session() { connections_.leave(id_); }

    uint64_t id() const { return id_; }
    const std::string& address() const { return address_; }
    bool fromProxy() const { return trusted(peer_); }

    void start() {
        net::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::read, shared_from_this()));
    }

    // Taken out to make room for a newcomer.
    void evict() {
        net::post(stream_.get_executor(), [self = shared_from_this()] { self->close(); });
    }

    // Refused as it came: never read from, never waited on.
    void refuse(int status) {
        refuseOnSocket(stream_.socket().native_handle(), status);
        close();
    }

private:
    void read() {
        connections_.quiet(id_);
        head_ = false;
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
        connections_.busy(id_);
        if (ec) return fail(unreadableRequest(ec));

        http::request<http::string_body>& req = parser_->get();
        method_ = std::string(req.method_string());
        path_ = loggedPath(req.target());
        head_ = req.method() == http::verb::head;
        client_ = clientBehindProxies(req);
        ApiResponse refused = refusedFraming(req);
        if (refused.status != 0) return fail(refused);
        ApiRequest request = apiRequest(req, client_, int64_t(std::time(nullptr)));
        // HEAD is GET's answer without its body, wherever GET is answered.
        if (head_) request.method = "GET";
        // The page's files are read here; only the API may wait on the
        // database.
        if (options_.site && request.target.compare(0, 5, "/api/") != 0) {
            SiteAnswer page =
                options_.site->serve(request.method, request.target, std::string(req[http::field::accept_encoding]));
            if (!page.file) page.file = std::make_shared<const std::string>(std::move(page.answer.body));
            respond(page.answer, page.file, req.keep_alive() && !stopping);
            return;
        }
        // The API may wait on the database: off the socket threads, then
        // back to this connection's strand to answer.
        net::post(handlers_, [self = shared_from_this(), request = std::move(request), keep = req.keep_alive()] {
            auto answer = std::make_shared<ApiResponse>(self->api_.handle(request));
            net::post(self->stream_.get_executor(), [self, answer, keep] {
                auto body = std::make_shared<const std::string>(std::move(answer->body));
                self->respond(*answer, body, keep && !stopping);
            });
        });
    }

    // The rightmost X-Forwarded-For address that is not a configured
    // proxy, when the connection comes from one; else the peer. Without a
    // configured proxy anyone could write the header, so it is ignored.
    std::string clientBehindProxies(const http::request<http::string_body>& req) {
        if (!trusted(peer_)) return address_;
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
        std::string client = address_;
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
        const net::ip::address canonical = canonicalAddress(a);
        for (const net::ip::address& p : options_.proxies)
            if (p == canonical) return true;
        return false;
    }

    void fail(const ApiResponse& answer) {
        if (method_.empty()) method_ = "-";
        if (path_.empty()) path_ = "-";
        respond(answer, std::make_shared<const std::string>(answer.body), false);
    }

    // The body is shared, not copied: a site file goes out of the one copy
    // every connection sends, however slowly its reader takes it.
    void respond(const ApiResponse& answer, std::shared_ptr<const std::string> body, bool keepAlive) {
        connections_.quiet(id_);
        body_ = std::move(body);
        serializer_.reset();
        response_.emplace();
        http::response<http::span_body<const char>>& res = *response_;
        res.version(11);
        res.result(unsigned(answer.status));
        // Beast has no name for 425.
        if (answer.status == 425) res.reason("Too Early");
        res.set(http::field::server, "quarv-server");
        res.set(http::field::content_type, "application/json");
        res.set(http::field::cache_control, "no-store");
        for (const auto& h : answer.headers) res.set(h.first, h.second);
        res.body() = beast::span<const char>(body_->data(), body_->size());
        res.keep_alive(keepAlive);
        res.prepare_payload();
        status_ = answer.status;
        keepAlive_ = keepAlive;
        serializer_.emplace(res);
        stream_.expires_after(options_.readTimeout);
        if (head_) {
            http::async_write_header(stream_, *serializer_, [self = shared_from_this()](beast::error_code ec, size_t) {
                self->onWrite(ec);
            });
            return;
        }
        writeSome();
    }

    // Each step must go out within the read timeout: a reader that takes
    // nothing is cut, a slow one that keeps taking is served.
    void writeSome() {
        http::async_write_some(stream_, *serializer_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec || self->serializer_->is_done()) return self->onWrite(ec);
            self->connections_.quiet(self->id_);
            self->stream_.expires_after(self->options_.readTimeout);
            self->writeSome();
        });
    }

    void onWrite(beast::error_code ec) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
        std::fprintf(stderr, "%s %s %s %d %.1fms%s\n", client_.c_str(), method_.c_str(), path_.c_str(), status_, ms,
                     ec ? " (not sent)" : "");
        method_.clear();
        path_.clear();
        client_ = address_;
        serializer_.reset();
        response_.reset();
        body_.reset();
        if (ec || !keepAlive_) return close();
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
    std::optional<http::response<http::span_body<const char>>> response_;
    std::optional<http::response_serializer<http::span_body<const char>>> serializer_;
    std::shared_ptr<const std::string> body_;
    const uint64_t id_;
    Api& api_;
    const HttpOptions& options_;
    Connections& connections_;
    net::thread_pool::executor_type handlers_;
    net::ip::address peer_;
    // address_: the peer as the connection caps count it; client_: the
    // address the request's limits count, which the log shows.
    std::string address_, client_, method_, path_;
    int status_ = 0;
    bool head_ = false, keepAlive_ = false;
    std::chrono::steady_clock::time_point start_;
};

class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(net::io_context& ioc, Api& api, const HttpOptions& options, Connections& connections,
             net::thread_pool::executor_type handlers)
        : ioc_(ioc), acceptor_(net::make_strand(ioc)), backoff_(acceptor_.get_executor()), api_(api),
          options_(options), connections_(connections), handlers_(handlers) {
        tcp::endpoint endpoint(net::ip::make_address(options.host), options.port);
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(net::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen(net::socket_base::max_listen_connections);
        acceptor_.non_blocking(true);
        spare_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    ~Listener() {
        if (spare_ >= 0) ::close(spare_);
    }

    unsigned short port() const { return acceptor_.local_endpoint().port(); }

    void accept() {
        acceptor_.async_accept(net::make_strand(ioc_), beast::bind_front_handler(&Listener::onAccept, shared_from_this()));
    }

    void stop() {
        net::post(acceptor_.get_executor(), [self = shared_from_this()] {
            beast::error_code ec;
            self->acceptor_.close(ec);
            self->backoff_.cancel();
        });
    }

private:
    void onAccept(beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !acceptor_.is_open()) return;
        if (ec == net::error::no_descriptors || ec.value() == ENFILE || ec == net::error::no_buffer_space ||
            ec == net::error::no_memory)
            return pause(ec);
        delay_ = std::chrono::milliseconds(0);
        if (!ec) admit(std::move(socket));
        accept();
    }

    void admit(tcp::socket socket) {
        auto session = std::make_shared<Session>(std::move(socket), ++lastId_, api_, options_, connections_, handlers_);
        std::shared_ptr<Session> evicted;
        Connections::Verdict verdict =
            connections_.admit(session->id(), session->address(), session->fromProxy(), session, evicted);
        if (verdict != Connections::Verdict::admitted) {
            session->refuse(verdict == Connections::Verdict::addressFull ? 429 : 503);
            refusals_.refused(verdict);
            return;
        }
        if (evicted) evicted->evict();
        session->start();
    }

    // Out of files (or of kernel memory): the connections waiting now cannot
    // be served, so they are told so and closed, through the spare file
    // kept for this, and accepting waits a while, longer each time in a row,
    // instead of failing at once again and again.
    void pause(const beast::error_code& ec) {
        size_t shed = 0;
        if (ec == net::error::no_descriptors || ec.value() == ENFILE) {
            if (spare_ >= 0) ::close(spare_);
            spare_ = -1;
            for (int i = 0; i < 4096; ++i) {
                int fd = ::accept4(acceptor_.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd < 0) break;
                refuseOnSocket(fd, 503);
                ::close(fd);
                ++shed;
            }
            spare_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        }
        const auto now = std::chrono::steady_clock::now();
        if (!pausedBefore_ || now - lastPauseTold_ >= std::chrono::minutes(1)) {
            std::fprintf(stderr, "quarv-server: cannot accept a connection (%s); pausing\n", ec.message().c_str());
            pausedBefore_ = true;
            lastPauseTold_ = now;
        }
        delay_ = std::min(std::chrono::milliseconds(1000), std::max(std::chrono::milliseconds(10), delay_ * 2));
        if (shed) refusals_.shed(shed);
        backoff_.expires_after(delay_);
        backoff_.async_wait([self = shared_from_this()](beast::error_code waited) {
            if (!waited && self->acceptor_.is_open()) self->accept();
        });
    }

    net::io_context& ioc_;
    tcp::acceptor acceptor_;
    net::steady_timer backoff_;
    Api& api_;
    const HttpOptions& options_;
    Connections& connections_;
    net::thread_pool::executor_type handlers_;
    int spare_ = -1;
    uint64_t lastId_ = 0;
    std::chrono::milliseconds delay_{0};
    bool pausedBefore_ = false;
    std::chrono::steady_clock::time_point lastPauseTold_;
    RefusalLog refusals_;
};

}  // namespace

void serveHttp(Api& api, const HttpOptions& options) {
    // Declared before the io_context: sessions still queued in it when it
    // is destroyed count themselves out of this on their way.
    Connections connections(options.maxConnections, options.maxConnectionsPerAddress);
    net::io_context ioc(options.threads);
    // After the io_context, so destroyed before it: a request being handled
    // finishes (its commit included) before the sessions go.
    net::thread_pool handlers(size_t(options.handlers));
    auto listener = std::make_shared<Listener>(ioc, api, options, connections, handlers.get_executor());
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
