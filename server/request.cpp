/*
 * Turns raw request bytes into an answer from the Api. answerRawRequest feeds the bytes to a Beast
 * parser bounded by the header and body limits, then marks the end of input. Parse errors map to
 * HTTP errors through unreadableRequest. refusedFraming then checks Transfer-Encoding and Host.
 * Only then does apiRequest copy the parsed request for Api::handle. A status of 0 is the shared
 * signal for "no answer here".
 */
#include "server/request.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>

#include <cctype>
#include <vector>

namespace http = boost::beast::http;

namespace {

// Code and message go into the JSON unescaped, so callers pass fixed text with no quote or
// backslash.
ApiResponse failure(int status, const char* code, const char* message) {
    ApiResponse answer;
    answer.status = status;
    answer.body = std::string("{\"error\":\"") + code + "\",\"message\":\"" + message + "\"}";
    return answer;
}

}  // namespace

ApiResponse unreadableRequest(const boost::beast::error_code& ec) {
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
        return failure(431, "too_large", "The request line or headers are too large.");
    if (ec == http::error::body_limit) return failure(413, "too_large", "The body is too large.");
    return failure(400, "bad_request", "The request is not HTTP/1.1 this server can read.");
}

// Status 0 means the framing is accepted.
ApiResponse refusedFraming(const http::request<http::string_body>& req) {
    std::vector<std::string> codings;
    auto fields = req.equal_range(http::field::transfer_encoding);
    for (auto field = fields.first; field != fields.second; ++field) {
        const std::string value(field->value());
        size_t from = 0;
        // Using <= keeps an empty coding after a trailing comma: "chunked," gives {"chunked", ""},
        // which is refused with 400.
        while (from <= value.size()) {
            size_t comma = value.find(',', from);
            if (comma == std::string::npos) comma = value.size();
            std::string coding;
            for (char c : value.substr(from, comma - from))
                if (c != ' ' && c != '\t') coding += char(std::tolower(static_cast<unsigned char>(c)));
            codings.push_back(coding);
            from = comma + 1;
        }
    }
    // "gzip, chunked" passes the checks below and gets 501. "chunked, gzip" and "chunked, chunked"
    // fail them and get 400.
    if (!codings.empty() && !(codings.size() == 1 && codings[0] == "chunked")) {
        // Beast and a proxy in front must agree on where the body ends: only
        // the one plain form is taken.
        bool plainOthers = codings.back() == "chunked";
        for (size_t i = 0; i + 1 < codings.size(); ++i)
            if (codings[i].empty() || codings[i] == "chunked") plainOthers = false;
        if (plainOthers)
            return failure(501, "not_implemented", "The only transfer coding taken is chunked.");
        return failure(400, "bad_request", "The body's length is in doubt: Transfer-Encoding must end in chunked.");
    }
    const size_t hosts = req.count(http::field::host);
    if (hosts > 1) return failure(400, "bad_request", "The request has more than one Host.");
    // Only HTTP/1.0 may leave Host out.
    if (hosts == 0 && req.version() >= 11) return failure(400, "bad_request", "An HTTP/1.1 request needs a Host.");
    return ApiResponse{0, "", {}};
}

ApiRequest apiRequest(const http::request<http::string_body>& req, const std::string& client, int64_t now) {
    ApiRequest request;
    request.method = std::string(req.method_string());
    request.target = std::string(req.target());
    request.body = req.body();
    request.client = client;
    request.now = now;
    return request;
}

ApiResponse answerRawRequest(Api& api, const std::string& bytes, size_t headerLimit, size_t bodyLimit,
                             const std::string& client, int64_t now) {
    http::request_parser<http::string_body> parser;
    parser.header_limit(uint32_t(headerLimit));
    parser.body_limit(bodyLimit);
    boost::beast::error_code ec;
    size_t used = 0;
    // put returns how many bytes it used. Once it uses none, or every byte is used, the input
    // counts as ended.
    while (!parser.is_done()) {
        size_t n = 0;
        if (used < bytes.size()) {
            n = parser.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), ec);
            used += n;
            // need_more only asks for bytes the parser has not yet seen, so it is cleared and
            // feeding goes on.
            if (ec == http::error::need_more) ec = {};
            else if (ec) break;
        }
        if (n == 0) {
            // All there is has been given: the peer has nothing more.
            parser.put_eof(ec);
            // An end of input before a whole message counts as a cut-short request.
            if (!ec && !parser.is_done()) ec = http::error::partial_message;
            break;
        }
    }
    // A cut-short request gets status 0, no answer at all, rather than 400.
    if (ec == http::error::partial_message || ec == http::error::end_of_stream) return ApiResponse{0, "", {}};
    if (ec) return unreadableRequest(ec);
    ApiResponse refused = refusedFraming(parser.get());
    if (refused.status != 0) return refused;
    return api.handle(apiRequest(parser.get(), client, now));
}
