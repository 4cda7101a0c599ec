// The score server's two readers of what a stranger sends. The first byte
// picks one:
//   'R' a daily record: parseDailyRecord, then the replay of what it read.
//       A record that reads writes back as text that reads to the same
//       shots; a replay never plays more shots than the record holds.
//   else a raw HTTP request, through the server's own bounds and parser to
//       the API over an in-memory store: every answer is a status from 200
//       to 599 whose body is a JSON object, an error one naming its code.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/daily.h"
#include "game/day.h"
#include "server/api.h"
#include "server/request.h"

namespace {

void require(bool ok, const char* what, const std::string& detail = "")
{
    if (ok) return;
    std::fprintf(stderr, "fuzz_server: %s %s\n", what, detail.c_str());
    std::abort();
}

void record(const std::string& text)
{
    DailyRecord parsed;
    std::string why;
    if (!parseDailyRecord(text, parsed, why)) {
        require(!why.empty(), "a refused record says why");
        return;
    }
    const std::string written = dailyRecordText(parsed);
    DailyRecord again;
    require(parseDailyRecord(written, again, why), "a record's own text reads", written);
    require(again.day == parsed.day && again.shots.size() == parsed.shots.size() &&
                dailyRecordText(again) == written,
            "a record's text reads back to the same record", written);
    const DailyReplay replay = replayDailyRecord(parsed);
    require(replay.shots >= 0 && size_t(replay.shots) <= parsed.shots.size(), "the replay's shots", written);
    require(replay.ok || !replay.error.empty(), "a failed replay says why", written);
}

void request(const std::string& bytes)
{
    // One store and API for many inputs: what one posts, the next sees, as
    // on a running server; started afresh now and then so that a long run's
    // memory stays flat. Limits high enough never to stop the run, low
    // enough that their counting runs.
    static DenyList deny;
    static std::unique_ptr<Store> store;
    static std::unique_ptr<Api> api;
    static unsigned inputs = 0;
    if (inputs++ % 4096 == 0) {
        api.reset();
        store = openStore("sqlite::memory:");
        api = std::make_unique<Api>(*store, ApiLimits{1000000000, 1000000000}, deny);
    }
    // Midday of 2026-12-17: that day and the two before it are open.
    const int64_t now = unixTimeOfDay(17) + 12 * 3600;
    const ApiResponse answer = answerRawRequest(*api, bytes, 8 * 1024, 8 * 1024, "192.0.2.1", now);
    if (answer.status == 0) return;  // stopped short: the connection is closed
    require(answer.status >= 200 && answer.status <= 599, "a status", std::to_string(answer.status));
    const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
    require(!body.is_discarded() && body.is_object(), "the body is a JSON object", answer.body);
    if (answer.status >= 400 && answer.status != 503)
        require(body.contains("error") && body["error"].is_string(), "an error names its code", answer.body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 'R')
        record(rest);
    else
        request(rest);
    return 0;
}
