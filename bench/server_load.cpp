// The score server's load generator: many keep-alive connections on one
// thread (Boost.Beast), each sending the next request as soon as the last
// is answered, for a bounded time. Reports what it measured as one line of
// JSON, its own CPU time included, so that a run shows whether the
// generator rather than the server was the limit.
//
//   server_load load PORT KIND SECONDS CONNECTIONS DAY RECORD [SPREAD [FIRST]]
//     KIND: health, top, post (a new player each time), repeat (a post of
//     the connection's one player again: 409), me (that player's rank).
//     SPREAD: each client address, sent as X-Forwarded-For to a server
//     started with --proxy 127.0.0.1, makes at most this many requests,
//     all on one connection, as one client would (0: every request from
//     127.0.0.1); FIRST numbers the first address, so that two generators
//     at once use different ones.
//   server_load longest DAY        a long record of DAY, by random play
//   server_load replay RECORD      microseconds of CPU per replay
#include <sys/resource.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/daily.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Totals {
    uint64_t firstAddress = 0;
    uint64_t connections = 1;
    std::vector<double> latencies;  // ms, answered as expected
    long unexpected = 0;            // another status
    long failed = 0;                // a connection that broke
};

class Client : public std::enable_shared_from_this<Client> {
public:
    Client(net::io_context& ioc, const tcp::endpoint& at, const std::string& kind, const std::string& day,
           const std::string& record, Clock::time_point until, Totals& totals, uint64_t seed, uint64_t spread,
           uint64_t index)
        : socket_(ioc), at_(at), kind_(kind), day_(day), record_(record), until_(until), totals_(totals),
          rng_(seed), spread_(spread), index_(index) {
        std::snprintf(key_, sizeof key_, "%016llx%016llx", (unsigned long long)rng_(), (unsigned long long)rng_());
    }

    void start() {
        socket_.async_connect(at_, [self = shared_from_this()](beast::error_code ec) {
            if (ec) {
                ++self->totals_.failed;
                return;
            }
            self->socket_.set_option(tcp::no_delay(true));
            self->send();
        });
    }

private:
    void send() {
        req_ = {};
        req_.version(11);
        req_.set(http::field::host, "127.0.0.1");
        req_.keep_alive(true);
        if (spread_ > 0) {
            // The connection's own addresses in turn, each for `spread_`
            // requests: 10.0.0.0/8 has room for any run's count.
            uint64_t n = totals_.firstAddress + sentCount_ / spread_ * totals_.connections + index_;
            req_.set("X-Forwarded-For", "10." + std::to_string(n >> 16 & 255) + "." + std::to_string(n >> 8 & 255) +
                                            "." + std::to_string(n & 255));
        }
        ++sentCount_;
        const bool first = !posted_;
        if ((kind_ == "repeat" || kind_ == "me") && !first) {
            req_.method(http::verb::post);
            req_.set(http::field::content_type, "application/json");
            if (kind_ == "me") {
                req_.target("/api/v1/daily/" + day_ + "/me");
                req_.body() = std::string("{\"player\":\"") + key_ + "\"}";
                expected_ = 200;
            } else {
                req_.target("/api/v1/daily/" + day_ + "/results");
                req_.body() = std::string("{\"name\":\"load\",\"player\":\"") + key_ + "\",\"record\":\"" +
                              record_ + "\"}";
                expected_ = 409;
            }
        } else if (kind_ == "repeat" || kind_ == "me") {
            // The connection's one player posts first; that answer is not
            // counted.
            posted_ = true;
            req_.method(http::verb::post);
            req_.target("/api/v1/daily/" + day_ + "/results");
            req_.set(http::field::content_type, "application/json");
            req_.body() = std::string("{\"name\":\"load\",\"player\":\"") + key_ + "\",\"record\":\"" + record_ + "\"}";
            expected_ = 201;
            warmup_ = true;
        } else if (kind_ == "health") {
            req_.method(http::verb::get);
            req_.target("/api/v1/health");
            expected_ = 200;
        } else if (kind_ == "top") {
            req_.method(http::verb::get);
            req_.target("/api/v1/daily/" + day_ + "/top?limit=10");
            expected_ = 200;
        } else {
            // A new player for every post: each is a new ranked result.
            char key[33];
            std::snprintf(key, sizeof key, "%016llx%016llx", (unsigned long long)rng_(), (unsigned long long)rng_());
            req_.method(http::verb::post);
            req_.target("/api/v1/daily/" + day_ + "/results");
            req_.set(http::field::content_type, "application/json");
            req_.body() = std::string("{\"name\":\"load\",\"player\":\"") + key + "\",\"record\":\"" + record_ + "\"}";
            expected_ = 201;
        }
        req_.prepare_payload();
        sent_ = Clock::now();
        http::async_write(socket_, req_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                ++self->totals_.failed;
                return;
            }
            self->res_ = {};
            http::async_read(self->socket_, self->buffer_, self->res_,
                             [self](beast::error_code ec2, size_t) { self->onAnswer(ec2); });
        });
    }

    void onAnswer(beast::error_code ec) {
        if (ec) {
            ++totals_.failed;
            return;
        }
        Clock::time_point now = Clock::now();
        if (warmup_) {
            warmup_ = false;
            if (res_.result_int() != expected_) ++totals_.unexpected;
        } else if (res_.result_int() == expected_)
            totals_.latencies.push_back(std::chrono::duration<double, std::milli>(now - sent_).count());
        else
            ++totals_.unexpected;
        if (now < until_) send();
        else {
            beast::error_code ignored;
            socket_.shutdown(tcp::socket::shutdown_both, ignored);
        }
    }

    tcp::socket socket_;
    tcp::endpoint at_;
    std::string kind_, day_, record_;
    Clock::time_point until_, sent_;
    Totals& totals_;
    std::mt19937_64 rng_;
    uint64_t spread_;
    uint64_t index_;
    uint64_t sentCount_ = 0;
    char key_[33];
    bool posted_ = false;
    bool warmup_ = false;
    beast::flat_buffer buffer_;
    http::request<http::string_body> req_;
    http::response<http::string_body> res_;
    unsigned expected_ = 200;
};

int load(int argc, char** argv) {
    if (argc < 8 || argc > 10) return 2;
    const uint64_t spread = argc >= 9 ? uint64_t(std::atoll(argv[8])) : 0;
    const unsigned short port = (unsigned short)std::atoi(argv[2]);
    const std::string kind = argv[3];
    const double seconds = std::atof(argv[4]);
    const int connections = std::atoi(argv[5]);
    net::io_context ioc(1);
    Totals totals;
    totals.firstAddress = argc == 10 ? uint64_t(std::atoll(argv[9])) : 0;
    totals.connections = uint64_t(std::max(connections, 1));
    const double cpu0 = cpuSeconds();
    const Clock::time_point start = Clock::now();
    const Clock::time_point until = start + std::chrono::milliseconds(long(seconds * 1000));
    std::random_device seed;
    tcp::endpoint at(net::ip::make_address("127.0.0.1"), port);
    for (int i = 0; i < connections; ++i)
        std::make_shared<Client>(ioc, at, kind, argv[6], argv[7], until, totals,
                                 (uint64_t(seed()) << 32) ^ seed(), spread, uint64_t(i))->start();
    ioc.run();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - cpu0;
    std::vector<double>& l = totals.latencies;
    std::sort(l.begin(), l.end());
    auto pct = [&](double p) { return l.empty() ? 0.0 : l[std::min(l.size() - 1, size_t(p * double(l.size())))]; };
    std::printf("{\"kind\": \"%s\", \"answered\": %zu, \"unexpected\": %ld, \"failed\": %ld, \"seconds\": %.3f,"
                " \"per_second\": %.1f, \"p50_ms\": %.2f, \"p99_ms\": %.2f, \"max_ms\": %.2f,"
                " \"client_cpu_seconds\": %.3f}\n",
                kind.c_str(), l.size(), totals.unexpected, totals.failed, wall, double(l.size()) / wall, pct(0.50),
                pct(0.99), l.empty() ? 0.0 : l.back(), cpu);
    return 0;
}

// A beam search over the day's games: each round extends every kept game
// by every lane, keeps a random few of the games still going (one per
// board), and stops when none goes on; the longest game seen, the
// better score on a tie.
int longest(int argc, char** argv) {
    if (argc != 3) return 2;
    const int day = std::atoi(argv[2]);
    const size_t width = 300;
    std::mt19937 rng(day);
    static const char kSides[4] = {'T', 'R', 'B', 'L'};
    std::string best = "QD1 " + std::to_string(day);
    DailyReplay bestReplay = replayDaily(best);
    if (!bestReplay.ok) return 1;
    std::vector<std::pair<std::string, DailyReplay>> beam{{best, bestReplay}};
    while (!beam.empty()) {
        std::vector<std::pair<std::string, DailyReplay>> next;
        for (const auto& kept : beam)
            for (int c = 0; c < 32; ++c) {
                std::string record = kept.first + " " + kSides[c / 8] + std::to_string(c % 8 + 1);
                DailyReplay r = replayDaily(record);
                if (!r.ok) continue;
                if (r.shots > bestReplay.shots || (r.shots == bestReplay.shots && r.score > bestReplay.score)) {
                    best = record;
                    bestReplay = r;
                }
                if (!r.ended && r.shots < 40) next.emplace_back(record, r);
            }
        std::shuffle(next.begin(), next.end(), rng);
        beam.clear();
        std::vector<std::string> boards;
        for (auto& n : next) {
            if (beam.size() >= width) break;
            if (std::find(boards.begin(), boards.end(), n.second.board) != boards.end()) continue;
            boards.push_back(n.second.board);
            beam.push_back(std::move(n));
        }
    }
    std::printf("%d %d %s\n", bestReplay.shots, bestReplay.score, best.c_str());
    return 0;
}

int replayCost(int argc, char** argv) {
    if (argc != 3) return 2;
    DailyRecord parsed;
    std::string why;
    if (!parseDailyRecord(argv[2], parsed, why)) return 1;
    const int n = 3000;
    const double cpu0 = cpuSeconds();
    int32_t sum = 0;
    for (int i = 0; i < n; ++i) sum += replayDailyRecord(parsed).score;
    const double us = (cpuSeconds() - cpu0) / n * 1e6;
    std::printf("%.1f\n", sum ? us : us);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    int rc = mode == "load" ? load(argc, argv) : mode == "longest" ? longest(argc, argv)
           : mode == "replay" ? replayCost(argc, argv) : 2;
    if (rc == 2)
        std::fprintf(stderr,
                     "usage: server_load load PORT health|top|post|repeat|me SECONDS CONNECTIONS DAY RECORD [SPREAD [FIRST]]\n"
                     "       server_load longest DAY\n"
                     "       server_load replay RECORD\n");
    return rc;
}
