// The browser's carrier: the page's fetch, to its own origin only (a page
// carries the score server's mark only when that server served it). The
// answer comes back through quarvNetAnswer, between frames.
#include <emscripten.h>

#include <cstdlib>

#include "app/net.h"

// The request through fetch, its answer (or none: status 0) back through
// quarvNetAnswer. Redirects are errors, no cookies go, 15 s at most.
EM_JS(void, quarvFetch, (const char* methodText, const char* pathText, const char* bodyText), {
    var method = UTF8ToString(methodText);
    var path = UTF8ToString(pathText);
    var body = UTF8ToString(bodyText);
    var answer = function(status, text, retryAfter) {
        var bytes = lengthBytesUTF8(text) + 1;
        var at = _malloc(bytes);
        stringToUTF8(text, at, bytes);
        _quarvNetAnswer(status, at, retryAfter);
        _free(at);
    };
    var stop = new AbortController();
    var timer = setTimeout(function() { stop.abort(); }, 15000);
    var options = {method : method, redirect : "error", cache : "no-store", credentials : "omit",
                   signal : stop.signal, headers : {"Accept" : "application/json"}};
    if (body) {
        options.body = body;
        options.headers["Content-Type"] = "application/json";
    }
    fetch(path, options).then(function(r) {
        return r.text().then(function(text) {
            clearTimeout(timer);
            answer(r.status, text.slice(0, 65536), parseInt(r.headers.get("Retry-After") || "0", 10) || 0);
        });
    }).catch(function() {
        clearTimeout(timer);
        answer(0, "", 0);
    });
});

namespace {
bool busy = false;
bool answered = false;
NetAnswer answer;
}  // namespace

bool startNet(const std::string&) { return true; }

bool sendNet(const NetRequest& request)
{
    if (busy) return false;
    busy = true;
    answered = false;
    quarvFetch(request.method.c_str(), request.path.c_str(), request.body.c_str());
    return true;
}

bool takeNetAnswer(NetAnswer* out)
{
    if (!answered) return false;
    *out = answer;
    answered = false;
    busy = false;
    return true;
}

void stopNet() {}

extern "C" EMSCRIPTEN_KEEPALIVE void quarvNetAnswer(int status, const char* body, int retryAfter)
{
    answer = NetAnswer{status, body ? body : "", retryAfter};
    answered = true;
}
