// The desktop's carrier: libcurl on a worker thread of its own. https is
// verified against the system's certificates (libcurl's default); plain
// http reaches only loopback addresses (checkedServerUrl); redirects are
// not followed; connecting and the whole request have time limits.
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/net.h"

namespace {
// Limits in milliseconds: 5 s to connect and 15 s for the whole request, connecting included.
// Going past either makes curl_easy_perform fail, and carry then returns an empty answer.
constexpr long kConnectMs = 5000;
constexpr long kTotalMs = 15000;
// A body of at most 64 KiB; keepBody stops a larger one, so an answer over the cap arrives as no
// answer.
constexpr size_t kMostAnswerBytes = 64 * 1024;

// State shared by the frame thread and the worker, every field guarded by mutex. busy lasts from
// sendNet to takeNetAnswer, so at most one request is in flight. wake rouses the worker, and ended
// tells stopNet the worker has left its loop.
struct Carrier {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ended;
    bool hasRequest = false;
    bool hasAnswer = false;
    bool busy = false;  // a request handed over and its answer not yet taken
    bool running = false;
    bool finished = false;
    NetRequest request;
    NetAnswer answer;
    std::string base;
};
Carrier* carrier = nullptr;  // left behind at quit when the worker does not end in time
// Read by progress on the worker without the mutex, hence atomic.
std::atomic<bool> stopping{false};

// Returning fewer bytes than offered makes libcurl abort with a write error. With 65,000 bytes
// kept, a 1,000-byte chunk makes 66,000, more than 65,536, and returns 0.
size_t keepBody(char* data, size_t size, size_t count, void* user)
{
    std::string* body = static_cast<std::string*>(user);
    const size_t n = size * count;
    if (body->size() + n > kMostAnswerBytes) return 0;  // ends the transfer
    body->append(data, n);
    return n;
}

// Called once per header line, the status line included. The first 12 characters are lowered to
// match the name regardless of case, and atoi reads the number after the colon, skipping spaces
// and stopping at the line end.
size_t readHeader(char* data, size_t size, size_t count, void* user)
{
    const size_t n = size * count;
    std::string line(data, n);
    const std::string name = "retry-after:";
    if (line.size() > name.size()) {
        std::string start = line.substr(0, name.size());
        for (char& c : start) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (start == name) *static_cast<int32_t*>(user) = std::atoi(line.c_str() + name.size());
    }
    return n;
}

// Quitting ends a transfer at its next progress call.
int progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return stopping.load() ? 1 : 0; }

NetAnswer carry(const std::string& base, const NetRequest& request)
{
    NetAnswer answer;
    CURL* curl = curl_easy_init();
    if (!curl) return answer;
    const std::string url = base + request.path;
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Accept: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (!request.body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kTotalMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.retryAfter);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "quarv");
    // Any HTTP status, errors included, counts as completed here, since no fail-on-error option is
    // set.
    if (curl_easy_perform(curl) == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        answer.status = static_cast<int32_t>(status);
    } else {
        // Resetting drops any body or Retry-After kept before the failure, leaving status 0.
        answer = NetAnswer{};  // no answer: refused, timed out, a certificate not trusted
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

// The worker copies the request under the lock, then unlocks for the transfer, so sendNet and
// takeNetAnswer never wait on the network. A stop breaks the loop even with a request waiting.
void work(Carrier* c)
{
    std::unique_lock<std::mutex> lock(c->mutex);
    for (;;) {
        c->wake.wait(lock, [c] { return c->hasRequest || !c->running; });
        if (!c->running) break;
        const NetRequest request = c->request;
        c->hasRequest = false;
        lock.unlock();
        NetAnswer answer = carry(c->base, request);
        lock.lock();
        c->answer = std::move(answer);
        c->hasAnswer = true;
    }
    c->finished = true;
    c->ended.notify_all();
}
}  // namespace

// A second call returns true and keeps the first base. The detached worker ends only through
// stopNet.
bool startNet(const std::string& base)
{
    if (carrier) return true;
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return false;
    carrier = new Carrier;
    carrier->base = base;
    carrier->running = true;
    std::thread(work, carrier).detach();
    return true;
}

bool sendNet(const NetRequest& request)
{
    if (!carrier) return false;
    std::lock_guard<std::mutex> lock(carrier->mutex);
    if (carrier->busy) return false;
    carrier->busy = true;
    carrier->request = request;
    carrier->hasRequest = true;
    carrier->wake.notify_one();
    return true;
}

// Clearing busy here, not when the answer arrives, is what lets the next sendNet through.
bool takeNetAnswer(NetAnswer* answer)
{
    if (!carrier) return false;
    std::lock_guard<std::mutex> lock(carrier->mutex);
    if (!carrier->hasAnswer) return false;
    *answer = std::move(carrier->answer);
    carrier->hasAnswer = false;
    carrier->busy = false;
    return true;
}

// The carrier is freed only if the worker reports finished within 100 ms; otherwise it and its
// curl state stay allocated.
void stopNet()
{
    if (!carrier) return;
    stopping = true;
    std::unique_lock<std::mutex> lock(carrier->mutex);
    carrier->running = false;
    carrier->wake.notify_one();
    // A worker still inside a transfer is left to the process's end: it
    // touches only its own carrier, which is never freed.
    if (carrier->ended.wait_for(lock, std::chrono::milliseconds(100), [] { return carrier->finished; })) {
        lock.unlock();
        delete carrier;
        carrier = nullptr;
        curl_global_cleanup();
    }
}
