#pragma once
// A request as read off the wire, in the API's terms: shared by the
// server's connections (server/http.cpp) and the fuzz target, which hands
// it raw bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "server/api.h"

// The answer to a request that did not read: too large (431, 413) or not
// HTTP this server reads (400). The connection is closed after it.
ApiResponse unreadableRequest(const boost::beast::error_code& ec);

// A request that read but is not served: framing other than a lone
// `Transfer-Encoding: chunked` (400 when the length is in doubt, 501 for a
// coding this server does not undo), or a Host missing from HTTP/1.1 or
// given twice (400). Status 0 when it may be served. The connection is
// closed after a refusal, so that no byte of its body is read as a request.
ApiResponse refusedFraming(const boost::beast::http::request<boost::beast::http::string_body>& req);

// What the API takes of a request that read.
ApiRequest apiRequest(const boost::beast::http::request<boost::beast::http::string_body>& req,
                      const std::string& client, int64_t now);

// One whole request in raw bytes, read with the server's bounds and
// answered by `api`, as a connection would answer it; status 0 when the
// connection would be closed without an answer (the request stops short).
ApiResponse answerRawRequest(Api& api, const std::string& bytes, size_t headerLimit, size_t bodyLimit,
                             const std::string& client, int64_t now);
