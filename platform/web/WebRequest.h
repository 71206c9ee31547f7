// WebRequest.h -- one HTTP GET or form POST (or file:// read), awaited from a timed sequence.
//
// Ownership: a request is a std::unique_ptr owned by whoever sends it, normally a local of
// the sequence. Destroying it at any moment (the sequence ended or was stopped) cancels the
// transfer and frees everything. It finishes only while a WebSystem is polled.
//
//   auto req = engine::WebRequest::PostForm(url, {{"a", token}, {"type", "-1"}});
//   co_await req->Send();
//   if (req->networkError() || req->httpError()) Log::Warning(req->error());
//   else Use(req->text());
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Sequence.h"

namespace engine {

class WebSystem;

class WebRequest {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError };
    // Form fields in the order they are sent.
    using Form = std::vector<std::pair<std::string, std::string>>;

    static std::unique_ptr<WebRequest> Get(std::string url);
    // application/x-www-form-urlencoded body, fields in key order; an empty form sends an
    // empty body.
    static std::unique_ptr<WebRequest> PostForm(std::string url, const std::map<std::string, std::string>& fields);
    // The same with the fields in the order given.
    static std::unique_ptr<WebRequest> PostFormOrdered(std::string url, const Form& fields);
    // A JSON body sent as it is (application/json).
    static std::unique_ptr<WebRequest> PostJson(std::string url, std::string json);

    // Every byte but RFC 3986's unreserved characters as %XX (a blank too): a form value or
    // a link's part that cannot end early or add a field.
    static std::string PercentEncode(std::string_view s);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Whole-transfer limit in seconds; without it (or <= 0) the setting "web.timeoutSeconds"
    // (default 10) applies. Only before Send().
    void SetTimeout(float seconds);

    // Resumes the awaiting sequence at the first sequence phase after the request finished
    // (never in the frame it was awaited, like every wait).
    struct Awaiter {
        std::shared_ptr<const bool> done;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Sequence::handle_type h) const;
        void await_resume() const noexcept {}
    };
    // Starts the transfer (once; later calls only wait). Without a live WebSystem the request
    // finishes at once with a network error.
    Awaiter Send();
    // Cancels an unfinished transfer: it finishes as a network error "Aborted".
    void Abort();

    bool isDone() const { return *done_; }
    Result result() const { return result_; }
    // Could not connect, timed out, refused scheme, missing file, aborted...
    bool networkError() const { return result_ == Result::ConnectionError; }
    // Answered with a status >= 400 (the body is still in text()).
    bool httpError() const { return result_ == Result::ProtocolError; }
    const std::string& error() const { return error_; }
    long responseCode() const { return responseCode_; }
    // The answer body (empty after a network error).
    const std::string& text() const { return text_; }
    const std::string& url() const { return url_; }

private:
    friend class WebSystem;
    WebRequest(std::string url, bool post, std::string body);
    // Called by the system when the transfer ended with backend result `code` (curl's code;
    // in the browser the HTTP status, 0 for a network error).
    void Complete(int code);
    void Fail(std::string message);
    // Marks the request started; the live system to attach to, or null (already started, or no
    // system: then it has failed).
    WebSystem* BeginSend();
    // The whole-transfer limit: SetTimeout's, else the setting, sanitised.
    float TimeLimitSeconds() const;
    static size_t OnData(char* data, size_t size, size_t count, void* self);

    std::string url_;
    bool post_ = false;
    std::string body_;
    const char* contentType_ = "application/x-www-form-urlencoded";
    float timeout_ = 0;
    bool started_ = false;
    bool tooLarge_ = false;
    std::shared_ptr<bool> done_ = std::make_shared<bool>(false);
    Result result_ = Result::InProgress;
    long responseCode_ = 0;
    std::string error_;
    std::string text_;
    std::string errorBuffer_;
    void* easy_ = nullptr;
    void* headers_ = nullptr;  // extra request headers (a curl list), freed with the request  // the transfer's handle while it runs (curl easy / fetch slot)
    WebSystem* system_ = nullptr;
};

}  // namespace engine
