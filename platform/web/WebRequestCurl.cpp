// WebRequestCurl.cpp -- the desktop transfer: a curl easy handle on WebSystem's multi handle.
#include <curl/curl.h>

#include <cmath>
#include <string>

#include "platform/core/App.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebSystem.h"

namespace engine {

namespace {

// Answers above this size are cut off as a network error rather than filling memory.
constexpr size_t kMaxBody = 32u << 20;

}  // namespace

WebRequest::~WebRequest() {
    if (system_) system_->Remove(*this);
    if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
    if (headers_) curl_slist_free_all(static_cast<curl_slist*>(headers_));
    *done_ = true;
}

WebRequest::Awaiter WebRequest::Send() {
    WebSystem* sys = BeginSend();
    if (!sys) return Awaiter{done_};
    CURL* e = curl_easy_init();
    if (!e) {
        Fail("Could not create a transfer");
        return Awaiter{done_};
    }
    easy_ = e;
    errorBuffer_.assign(CURL_ERROR_SIZE, '\0');
    const float limit = TimeLimitSeconds();

    curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, this);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer_.data());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Cancelling while a name is still resolving would otherwise join the resolver thread
    // on the main thread, freezing the frame until the DNS lookup gives up.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(limit * 1000.0f)));
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // A server must not be able to redirect us into the local file system.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    const std::string agent = "Captive/" + App::version();
    curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());  // curl copies option strings
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebRequest::OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    if (post_) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(body_.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, body_.c_str());  // not copied: body_ outlives the transfer
        const std::string type = std::string("Content-Type: ") + contentType_;
        headers_ = curl_slist_append(nullptr, type.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers_);
    }
    if (!sys->Add(*this)) {
        curl_easy_cleanup(e);
        easy_ = nullptr;
        Fail("Could not start the transfer");
    }
    return Awaiter{done_};
}

void WebRequest::Abort() {
    if (isDone()) return;
    if (system_) system_->Remove(*this);
    if (easy_) {
        curl_easy_cleanup(static_cast<CURL*>(easy_));
        easy_ = nullptr;
    }
    started_ = true;
    Fail("Aborted");
}

size_t WebRequest::OnData(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    const size_t n = size * count;
    if (r->text_.size() + n > kMaxBody) {
        r->tooLarge_ = true;
        return 0;  // makes curl end the transfer with a write error
    }
    r->text_.append(data, n);
    return n;
}

void WebRequest::Complete(int code) {
    CURL* e = static_cast<CURL*>(easy_);
    const auto cc = static_cast<CURLcode>(code);
    if (cc != CURLE_OK) {
        std::string detail = errorBuffer_.c_str();
        std::string message = tooLarge_ ? "The answer is too large" : curl_easy_strerror(cc);
        if (!tooLarge_ && !detail.empty()) message += ": " + detail;
        text_.clear();
        Fail(std::move(message));
    } else {
        long status = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        responseCode_ = status;
        if (status >= 400) {
            result_ = Result::ProtocolError;
            error_ = "HTTP error " + std::to_string(status);
        } else {
            result_ = Result::Success;
        }
        *done_ = true;
    }
    curl_easy_cleanup(e);
    easy_ = nullptr;
}

}  // namespace engine
