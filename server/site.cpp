/*
 * Serves files from the site directory for GET requests. `serve` maps the URL path to a path below
 * the root with `sitePathOf` and resolves it through `realpath` so that no link leads outside
 * `root_`. For a `.js` or `.wasm` file it may swap in a `.gz` sibling that is at least as new, and
 * it gets the body from `load`. `load` keeps one shared copy per real path in `copies_` under
 * `mutex_`, with a separate key for the marked index page. It reads the file again when its
 * device, inode, size or modification time differ.
 */
#include "server/site.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>

namespace {
std::string notFound()
{
    return "{\"error\":\"not_found\",\"message\":\"There is nothing at this address.\"}";
}

ApiResponse errorAnswer(int status, const std::string& body)
{
    ApiResponse r;
    r.status = status;
    r.body = body;
    return r;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string typeOf(const std::string& path)
{
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},  {".js", "text/javascript"},
        {".wasm", "application/wasm"},          {".data", "application/octet-stream"},
        {".gz", "application/gzip"},            {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},          {".png", "image/png"},
        {".svg", "image/svg+xml"},              {".css", "text/css"},
        {".txt", "text/plain; charset=utf-8"},  {".ico", "image/x-icon"},
    };
    for (const auto& t : kTypes) {
        if (endsWith(path, t.first)) return t.second;
    }
    return "application/octet-stream";
}

// Read in one piece of the file's size: a large file costs its size once,
// not the doublings of a growing buffer.
bool readWhole(const std::string& path, std::string& out)
{
    // Opening at the end makes `tellg` give the file's size before the single read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(&out[0], size);
    // A short read, such as a file shrinking between `tellg` and `read`, reports failure instead
    // of a truncated body.
    return in.gcount() == size;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits on commas, drops any parameters after ';', trims spaces and tabs, and matches exactly
// "gzip". For example, "deflate, gzip;q=0.8" gives the parts "deflate" and "gzip", so the result
// is true.
bool acceptsGzip(const std::string& header)
{
    size_t from = 0;
    // `<=` lets the part after the last comma be checked. Setting `from` to size + 1 ends the
    // loop.
    while (from <= header.size()) {
        size_t comma = header.find(',', from);
        if (comma == std::string::npos) comma = header.size();
        std::string part = header.substr(from, comma - from);
        part = part.substr(0, part.find(';'));
        const size_t a = part.find_first_not_of(" \t");
        const size_t b = part.find_last_not_of(" \t");
        if (a != std::string::npos && part.substr(a, b - a + 1) == "gzip") return true;
        from = comma + 1;
    }
    return false;
}

// The real path of `path` when it is a regular file inside `root`.
std::string realInside(const std::string& root, const std::string& path)
{
    char real[PATH_MAX];
    if (!::realpath(path.c_str(), real)) return "";
    const std::string resolved = real;
    // Adding '/' to the root stops a sibling such as "/srv/site2" from passing for the root
    // "/srv/site".
    if (resolved.compare(0, root.size() + 1, root + "/") != 0) return "";
    struct stat st;
    if (::stat(real, &st) != 0 || !S_ISREG(st.st_mode)) return "";
    return resolved;
}

double modified(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    // Returns seconds, or -1 when `stat` fails. A `.gz` file whose `stat` fails is therefore used
    // only if the plain file's `stat` fails too.
    return static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
}
}  // namespace

Site::Site(const std::string& dir)
{
    char real[PATH_MAX];
    struct stat st;
    if (::realpath(dir.c_str(), real) && ::stat(real, &st) == 0 && S_ISDIR(st.st_mode)) root_ = real;
    if (root_ == "/") root_.clear();  // the whole file system is no site
}

std::string markedIndex(const std::string& html)
{
    const size_t head = html.find("<head>");
    if (head == std::string::npos) return std::string(kScoreServerMark) + "\n" + html;
    // 6 is the length of "<head>", so the mark goes right after the tag.
    const size_t at = head + 6;
    return html.substr(0, at) + "\n" + kScoreServerMark + html.substr(at);
}

std::string sitePathOf(const std::string& urlPath)
{
    if (urlPath.empty() || urlPath[0] != '/') return "";
    std::string path;
    for (size_t i = 0; i < urlPath.size(); ++i) {
        char c = urlPath[i];
        if (c == '%') {
            // `i + 2 < size` makes sure two characters follow the '%'. "%4" at the end of the path
            // is refused.
            const int high = i + 2 < urlPath.size() ? hexDigit(urlPath[i + 1]) : -1;
            const int low = i + 2 < urlPath.size() ? hexDigit(urlPath[i + 2]) : -1;
            if (high < 0 || low < 0) return "";
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // Checked after decoding, so "%00" and "%5C" are refused like a literal NUL or backslash.
        if (c == '\0' || c == '\\') return "";
        path += c;
    }
    if (path == "/") return "/index.html";
    size_t from = 1;
    // Starts after the leading '/'. A trailing or doubled '/' gives an empty segment and is
    // refused. A decoded "%2e%2e" starts with '.' and is refused too.
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        const std::string segment = path.substr(from, slash - from);
        if (segment.empty() || segment[0] == '.') return "";
        from = slash + 1;
    }
    return path;
}

std::shared_ptr<const std::string> Site::load(const std::string& real, bool marked) const
{
    struct stat st;
    if (::stat(real.c_str(), &st) != 0) return nullptr;
    // Nanoseconds, so two writes within the same second still count as a change.
    const int64_t changed = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    const auto same = [&](const Copy& c) {
        return c.data && c.device == st.st_dev && c.inode == st.st_ino && c.size == st.st_size &&
               c.modified == changed;
    };
    // The marked page is another body than the file: a link to index.html
    // elsewhere in the site is sent as it is.
    const std::string key = marked ? real + "\n" : real;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = copies_.find(key);
        // A cached copy is returned only while the file on disk matches it.
        if (found != copies_.end() && same(found->second)) return found->second.data;
    }
    // Read outside the lock: at most one read per socket thread at once.
    std::string body;
    if (!readWhole(real, body)) return nullptr;
    if (marked) body = markedIndex(body);
    auto data = std::make_shared<const std::string>(std::move(body));
    std::lock_guard<std::mutex> lock(mutex_);
    Copy& copy = copies_[key];
    if (same(copy)) return copy.data;  // another thread read it meanwhile: keep one copy
    // Replaces the entry. Connections still holding the old `shared_ptr` keep that body alive
    // until they finish.
    copy = Copy{st.st_dev, st.st_ino, st.st_size, changed, data};
    return data;
}

SiteAnswer Site::serve(const std::string& method, const std::string& target, const std::string& acceptEncoding) const
{
    SiteAnswer out;
    if (method != "GET") {
        out.answer = errorAnswer(405, "{\"error\":\"method\",\"message\":\"Use GET or HEAD.\"}");
        out.answer.headers.emplace_back("Allow", "GET, HEAD");
        return out;
    }
    // The query is cut off before decoding, so an encoded "%3F" stays part of the path.
    const std::string relative = sitePathOf(target.substr(0, target.find('?')));
    const std::string real = relative.empty() ? "" : realInside(root_, root_ + relative);
    if (real.empty()) {
        out.answer = errorAnswer(404, notFound());
        return out;
    }

    std::string file = real;
    bool gzipped = false;
    // The content type below comes from `real`, so a gzipped body keeps the type of the
    // uncompressed file.
    if ((endsWith(real, ".js") || endsWith(real, ".wasm")) && acceptsGzip(acceptEncoding)) {
        const std::string packed = realInside(root_, real + ".gz");
        if (!packed.empty() && modified(packed) >= modified(real)) {
            file = packed;
            gzipped = true;
        }
    }
    // Only the URLs "/" and "/index.html" get the marked page.
    out.file = load(file, relative == "/index.html");
    if (!out.file) {
        out.answer = errorAnswer(404, notFound());
        return out;
    }
    ApiResponse& r = out.answer;
    r.headers.emplace_back("Content-Type", typeOf(real));
    // A rebuilt game must not meet a cached half of the old one.
    r.headers.emplace_back("Cache-Control", "no-cache");
    // Tells caches that the body differs with `Accept-Encoding`, even for files that never have a
    // `.gz` form.
    r.headers.emplace_back("Vary", "Accept-Encoding");
    if (gzipped) r.headers.emplace_back("Content-Encoding", "gzip");
    return out;
}
