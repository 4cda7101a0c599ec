// quarv-server: the daily board's scores, every one replayed here.
//   quarv-server --db sqlite:scores.db --listen 127.0.0.1:8080
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "server/api.h"
#include "server/http.h"
#include "server/store.h"

namespace {

// Printed to stdout with exit status 0 for --help or -h, and to stderr after the reason, with
// status 2, for every usage error.
const char* kUsage =
    "usage: quarv-server --db sqlite:PATH --backup PATH        an online copy of the store\n"
    "       quarv-server --db sqlite:PATH --remove-name NAME   remove every result under NAME\n"
    "       quarv-server --db sqlite:PATH [--listen HOST:PORT] [--rate N] [--daily-cap N] [--threads N]\n"
    "                    [--read-timeout S] [--max-connections N] [--deny FILE] [--site DIR]\n"
    "                    [--proxy ADDR]... [--max-connections-per-address N] [--allow FILE]\n"
    "  --db         sqlite:PATH, or postgresql://USER@HOST:PORT/DATABASE (libpq's URI) for several processes\n"
    "  --listen     address and port (default 127.0.0.1:8080; port 0 takes a free one)\n"
    "  --rate       requests per minute per client address and per player key, counted by each\n"
    "               process (default 60, 0: no limit)\n"
    "  --daily-cap  new results per client address and day (default 20, 0: no cap)\n"
    "  --threads    threads serving requests (default 4)\n"
    "  --proxy      a reverse proxy whose X-Forwarded-For names the client (repeatable); an IPv4-mapped\n"
    "               IPv6 address is its IPv4 address\n"
    "  --deny       words names may not hold, one a line; SIGHUP reads the file again\n"
    "  --allow      words --deny would wrongly catch (\"classic\"), one a line; SIGHUP reads it again\n"
    "  --read-timeout  seconds a request may take to arrive, a kept connection may idle, and each part of\n"
    "               an answer may wait for its reader (default 10)\n"
    "  --max-connections  connections open at once (default 512); when full, the one silent longest from\n"
    "               the address holding most is closed for a newcomer; must fit the limit on open files\n"
    "  --max-connections-per-address  connections one client address (IPv6: its /64) may hold; the\n"
    "               --proxy addresses are exempt (default 32, 0: no cap)\n"
    "  --site       also serve the web build in DIR (build-web/site) from this origin, its page marked\n"
    "               as served by a score server\n";

// Takes only plain decimal digits, at most nine, so std::stoll can neither throw nor overflow, and
// signs, spaces or a leading '+' are refused. The value must then lie within [low, high]. For
// example, "65536" for a port fails the range check, and "-1" fails on its '-'.
bool number(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::stoll(text);
    return out >= low && out <= high;
}

// Returns 2 so main can return it directly as the exit status.
int usage(const std::string& why) {
    std::fprintf(stderr, "quarv-server: %s\n%s", why.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string db, denyPath, allowPath, backupPath, removeName, siteDir;
    bool remove = false;
    ApiLimits limits;
    HttpOptions http;
    // Options come in pairs: each one except --help takes the next argument as its value. A later
    // repeat overwrites an earlier one, except --proxy, which adds another address.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // This is checked before the option is recognised, so an unknown option given last is
        // reported as needing a value, not as unknown.
        if (i + 1 >= argc) return usage(arg + " needs a value");
        std::string value = argv[++i];
        long long n = 0;
        if (arg == "--db") {
            db = value;
        } else if (arg == "--listen") {
            // Splitting at the last colon lets an IPv6 host keep its own colons. For example,
            // "[::1]:8080" gives host "[::1]" and port 8080, and the brackets are stripped below
            // to leave "::1". Port 0 is accepted.
            size_t colon = value.rfind(':');
            if (colon == std::string::npos || !number(value.substr(colon + 1), 0, 65535, n))
                return usage("--listen takes HOST:PORT");
            http.host = value.substr(0, colon);
            // The size test leaves a bare "[]" as it is, instead of stripping it to nothing.
            if (http.host.size() > 2 && http.host.front() == '[' && http.host.back() == ']')
                http.host = http.host.substr(1, http.host.size() - 2);
            http.port = static_cast<unsigned short>(n);
        } else if (arg == "--rate") {
            if (!number(value, 0, 1000000000, n)) return usage("--rate takes a number, 0 for no limit");
            limits.ratePerMinute = n;
        } else if (arg == "--daily-cap") {
            if (!number(value, 0, 1000000000, n)) return usage("--daily-cap takes a number, 0 for no cap");
            limits.dailyCap = n;
        } else if (arg == "--threads") {
            if (!number(value, 1, 64, n)) return usage("--threads takes 1 to 64");
            http.threads = int(n);
        } else if (arg == "--max-connections") {
            if (!number(value, 1, 100000, n)) return usage("--max-connections takes 1 to 100000");
            http.maxConnections = size_t(n);
        } else if (arg == "--max-connections-per-address") {
            if (!number(value, 0, 100000, n)) return usage("--max-connections-per-address takes 0 to 100000");
            http.maxConnectionsPerAddress = size_t(n);
        } else if (arg == "--backup") {
            backupPath = value;
        } else if (arg == "--remove-name") {
            removeName = value;
            // The flag is kept apart from the name so that the removal runs even when the name
            // given is empty.
            remove = true;
        } else if (arg == "--proxy") {
            boost::system::error_code ec;
            boost::asio::ip::address proxy = boost::asio::ip::make_address(value, ec);
            if (ec) return usage("--proxy takes an IP address");
            // The proxy is stored in canonical form because the session compares it with a
            // canonical peer address. An IPv4-mapped form such as ::ffff:a.b.c.d therefore matches
            // a peer that connects over IPv4.
            http.proxies.push_back(canonicalAddress(proxy));
        } else if (arg == "--site") {
            siteDir = value;
        } else if (arg == "--deny") {
            denyPath = value;
        } else if (arg == "--allow") {
            allowPath = value;
        } else if (arg == "--read-timeout") {
            if (!number(value, 1, 300, n)) return usage("--read-timeout takes 1 to 300 seconds");
            http.readTimeout = std::chrono::seconds(n);
        } else {
            return usage("unknown option " + arg);
        }
    }
    // Every mode needs --db, including backup and removal.
    if (db.empty()) return usage("--db is needed");

    // This is maintenance mode: it backs up and/or removes, then exits without serving. When both
    // are given, the backup runs first. A store failure exits with status 1.
    if (!backupPath.empty() || remove) {
        try {
            std::unique_ptr<Store> store = openStore(db);
            if (!backupPath.empty()) {
                store->backup(backupPath);
                std::printf("backed up to %s\n", backupPath.c_str());
            }
            if (remove) std::printf("%lld results removed\n", (long long)store->removeName(removeName));
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quarv-server: %s\n", e.what());
            return 1;
        }
    }

    DenyList deny;
    std::string why;
    // The lists are loaded before serving, so an unreadable file stops start-up instead of
    // starting with no lists.
    if (!deny.load(denyPath, allowPath, why)) {
        std::fprintf(stderr, "quarv-server: %s\n", why.c_str());
        return 1;
    }
    // The SIGHUP handler reloads from the same paths, captured by copy. The deny list is captured
    // by reference, which holds because it lives in main until serveHttp returns. If the reload
    // fails, the old lists stay.
    http.onHangup = [&deny, denyPath, allowPath] {
        std::string fault;
        if (deny.load(denyPath, allowPath, fault))
            std::fprintf(stderr, "quarv-server: deny-list read again: %zu words denied, %zu allowed\n", deny.size(),
                         deny.allowedSize());
        else
            std::fprintf(stderr, "quarv-server: %s; the lists stay as they were\n", fault.c_str());
    };
    std::unique_ptr<Site> site;
    if (!siteDir.empty()) {
        // main owns the site, and http.site only points at it. That pointer stays valid because
        // the site outlives serveHttp.
        site = std::make_unique<Site>(siteDir);
        if (!site->ok()) {
            std::fprintf(stderr, "quarv-server: --site %s is not a directory\n", siteDir.c_str());
            return 1;
        }
        http.site = site.get();
    }
    // This must run after http.site is set, because a served site adds one file per socket thread
    // to the files needed beside the connections. A non-empty result means --max-connections
    // cannot fit the limit, even after raising the soft limit as far as the hard limit allows.
    const std::string files = fitFileLimit(http);
    if (!files.empty()) {
        std::fprintf(stderr, "quarv-server: %s\n", files.c_str());
        return 1;
    }
    try {
        // The store is opened only after every check above, so a bad option, list or file limit
        // exits before the store is touched. serveHttp blocks until SIGTERM or SIGINT.
        std::unique_ptr<Store> store = openStore(db);
        Api api(*store, limits, deny);
        serveHttp(api, http);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "quarv-server: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarv-server: %s\n", e.what());
        return 1;
    }
    // This is reached only after serveHttp returns on a stop signal; exit status 0 marks a clean
    // stop.
    std::fprintf(stderr, "quarv-server: stopped\n");
    return 0;
}
