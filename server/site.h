#pragma once
// `--site DIR`: the web build served from the score server's own origin,
// as tools/web/serve.py serves it (a fresh .gz copy of a .js or .wasm file
// goes out compressed to a browser that takes gzip; Cache-Control:
// no-cache), with the page's index.html marked as served by a score
// server, so that the page asks for the day's table. Paths stay inside DIR:
// no "..", no hidden names, no link that leads out.
//
// Each file is read once and its one copy shared by every connection
// sending it, however slowly they read: memory grows with the site, never
// with the readers. A file that changes is read again; its old copy goes
// with the last connection sending it.
#include <sys/types.h>

#include <cstdint>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/api.h"

struct SiteAnswer {
    ApiResponse answer;                       // status and headers; the body of a refusal
    std::shared_ptr<const std::string> file;  // the body when set, shared
};

class Site {
public:
    // `dir` must be a directory; its real path is taken once.
    explicit Site(const std::string& dir);
    bool ok() const { return !root_.empty(); }
    // Answers a GET (HEAD is the HTTP layer's) for `target` (path and
    // query) that is not the API's.
    SiteAnswer serve(const std::string& method, const std::string& target, const std::string& acceptEncoding) const;

private:
    struct Copy {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        int64_t modified = 0;  // nanoseconds
        std::shared_ptr<const std::string> data;
    };
    std::shared_ptr<const std::string> load(const std::string& real, bool marked) const;

    std::string root_;  // real path, without a final '/'
    mutable std::mutex mutex_;
    mutable std::map<std::string, Copy> copies_;  // by real path
};

// The mark the page looks for, put into index.html's <head>.
constexpr const char* kScoreServerMark = "<meta name=\"quarv-score-server\" content=\"1\">";
// index.html with the mark after its <head> (or at its start, without one).
std::string markedIndex(const std::string& html);
// The file path below the root for a URL path, or "" when it may not be
// served: percent escapes decoded, "/" standing for /index.html, and no
// empty, ".", ".." or hidden segment, backslash or NUL.
std::string sitePathOf(const std::string& urlPath);
