/*
 * Reads passwords out of database URLs and hides them in URLs and in messages, checks the HMAC
 * secret and schema version read from a database, and picks the engine for a `--db` argument by
 * its prefix. passwordSpans finds each password as a (start, end) range of the URL.
 * redactDatabaseUrl blanks those ranges. redactMessage swaps the whole URL for its redacted form,
 * then blanks any password text left over, both as written and percent-decoded.
 */
#include "server/store.h"

#include <utility>
#include <vector>

namespace {

// The passwords a database URL holds, as written: after the user name
// (up to the last '@', which over-reaches rather than miss a password
// holding '/' or '?') and in any password= parameter.
std::vector<std::pair<size_t, size_t>> passwordSpans(const std::string& url) {
    std::vector<std::pair<size_t, size_t>> spans;
    size_t scheme = url.find("://");
    if (scheme != std::string::npos) {
        size_t from = scheme + 3;
        size_t at = url.rfind('@');
        size_t colon = url.find(':', from);
        if (at != std::string::npos && at > from && colon != std::string::npos && colon < at)
            spans.emplace_back(colon + 1, at);
    }
    for (size_t p = url.find("password="); p != std::string::npos; p = url.find("password=", p + 1)) {
        // 9 is the length of "password=".
        size_t value = p + 9;
        size_t end = url.find('&', value);
        // The value runs to the next '&' or to the end. "password=&x" gives an empty span, which
        // both callers skip.
        spans.emplace_back(value, end == std::string::npos ? url.size() : end);
    }
    return spans;
}

std::string percentDecoded(const std::string& text) {
    auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The `i + 2 < size` check makes sure two digits follow. A '%' without two hex digits is
        // copied as it is.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            // For example, "%41" decodes to 4 * 16 + 1 = 65.
            out.push_back(char(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    // The search resumes after the inserted text, so a replacement that contains `what` is not
    // matched again. The empty-`what` return above keeps this loop from never ending.
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + with.size()))
        text.replace(p, what.size(), with);
}

}  // namespace

void checkSecret(const std::string& secret) {
    if (secret.empty()) throw StoreError("the database has no HMAC secret");
    if (secret.size() < 32) throw StoreError("the database's HMAC secret is too short");
}

void checkSchemaVersion(int64_t found, int64_t ours) {
    // An older or equal schema passes; only a newer one is refused.
    if (found > ours)
        throw StoreError("the database's schema (version " + std::to_string(found) +
                         ") is newer than this server's (" + std::to_string(ours) + ")");
}

std::string redactDatabaseUrl(std::string url) {
    auto spans = passwordSpans(url);
    // From the last, so that earlier offsets stay good.
    for (auto it = spans.rbegin(); it != spans.rend(); ++it)
        if (it->second > it->first) url.replace(it->first, it->second - it->first, "***");
    return url;
}

std::string redactMessage(std::string message, const std::string& url) {
    // The whole URL is replaced first. The loop below then catches passwords quoted apart from the
    // URL.
    replaceAll(message, url, redactDatabaseUrl(url));
    for (const auto& span : passwordSpans(url)) {
        if (span.second <= span.first) continue;
        const std::string written = url.substr(span.first, span.second - span.first);
        replaceAll(message, written, "***");
        replaceAll(message, percentDecoded(written), "***");
    }
    return message;
}

std::unique_ptr<Store> openStore(const std::string& url) {
    const std::string sqlite = "sqlite:";
    // A bare "sqlite:" with no path falls through to the error below.
    if (url.compare(0, sqlite.size(), sqlite) == 0 && url.size() > sqlite.size())
        return openSqliteStore(url.substr(sqlite.size()));
    if (url.compare(0, 13, "postgresql://") == 0 || url.compare(0, 11, "postgres://") == 0)
        return openPostgresStore(url);
    // The URL is redacted before it goes into the message.
    throw StoreError("--db " + redactDatabaseUrl(url) + ": expected sqlite:PATH or postgresql://USER@HOST:PORT/DATABASE");
}
