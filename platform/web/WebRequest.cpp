// WebRequest.cpp -- what every backend shares: form encoding, the factories, the time limit,
// the result flags and the awaiter. The transfer itself: WebRequestCurl.cpp (desktop) or
// WebRequestFetch.cpp (browser).
#include "platform/web/WebRequest.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/web/WebSystem.h"

namespace engine {

// Percent-encodes all but RFC 3986's unreserved characters, so no value can add a field.
std::string WebRequest::PercentEncode(std::string_view s) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

namespace {

template <class Fields> std::string EncodeForm(const Fields& fields) {
    std::string body;
    for (const auto& [k, v] : fields) {
        if (!body.empty()) body += '&';
        body += WebRequest::PercentEncode(k);
        body += '=';
        body += WebRequest::PercentEncode(v);
    }
    return body;
}

}  // namespace

void WebRequest::Awaiter::await_suspend(Sequence::handle_type h) const {
    // The predicate holds the shared flag, not the request: safe if the request dies first.
    WaitUntil([d = done] { return *d; }).await_suspend(h);
}

WebRequest::WebRequest(std::string url, bool post, std::string body)
    : url_(std::move(url)), post_(post), body_(std::move(body)) {}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(url), false, {}));
}

std::unique_ptr<WebRequest> WebRequest::PostForm(std::string url, const std::map<std::string, std::string>& fields) {
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(url), true, EncodeForm(fields)));
}

std::unique_ptr<WebRequest> WebRequest::PostFormOrdered(std::string url, const Form& fields) {
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(url), true, EncodeForm(fields)));
}

std::unique_ptr<WebRequest> WebRequest::PostJson(std::string url, std::string json) {
    std::unique_ptr<WebRequest> r(new WebRequest(std::move(url), true, std::move(json)));
    r->contentType_ = "application/json";
    return r;
}

void WebRequest::SetTimeout(float seconds) {
    assert(!started_ && "SetTimeout after Send has no effect");
    timeout_ = seconds;
}

float WebRequest::TimeLimitSeconds() const {
    float limit = timeout_ > 0 ? timeout_ : Settings::GetFloat("web.timeoutSeconds", 10.0f);
    if (!(limit > 0) || !std::isfinite(limit)) {
        Log::Warning("Setting web.timeoutSeconds must be a positive number; using 10");
        limit = 10.0f;
    }
    return std::min(limit, 86400.0f);  // keeps the milliseconds inside a long
}

WebSystem* WebRequest::BeginSend() {
    if (started_) return nullptr;
    started_ = true;
    WebSystem* sys = WebSystem::Current();
    if (!sys) Fail("No web system is running");
    return sys;
}

void WebRequest::Fail(std::string message) {
    result_ = Result::ConnectionError;
    error_ = std::move(message);
    *done_ = true;
}

}  // namespace engine
