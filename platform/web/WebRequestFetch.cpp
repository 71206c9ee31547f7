// WebRequestFetch.cpp -- the browser transfer: Emscripten's Fetch API (XMLHttpRequest under
// the hood), completed by WebSystem's poll so requests finish between frames as on the desktop.
#include <emscripten/fetch.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/web/WebRequest.h"
#include "platform/web/WebSystem.h"
#include "platform/web/WebTransferSlot.h"

namespace engine {

namespace {

constexpr size_t kMaxBody = 32u << 20;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

void OnFetchEnd(emscripten_fetch_t* f) {
    auto* slot = static_cast<WebTransferSlot*>(f->userData);
    slot->ended = true;
    slot->status = f->status;
    if (f->numBytes > kMaxBody) {
        slot->tooLarge = true;
    } else if (f->data && f->numBytes > 0) {
        slot->body.assign(f->data, static_cast<size_t>(f->numBytes));
    }
    if (f->status == 0) slot->error = f->statusText[0] ? f->statusText : "Could not connect";
    emscripten_fetch_close(f);
    // A request that went away while this was in flight left its slot to us.
    if (slot->orphaned) delete slot;
}

}  // namespace

WebRequest::~WebRequest() {
    if (system_) system_->Remove(*this);
    if (auto* slot = static_cast<WebTransferSlot*>(easy_)) {
        if (slot->ended || !slot->inFlight) delete slot;
        else slot->orphaned = true;  // freed by OnFetchEnd
    }
    *done_ = true;
}

WebRequest::Awaiter WebRequest::Send() {
    WebSystem* sys = BeginSend();
    if (!sys) return Awaiter{done_};
    auto* slot = new WebTransferSlot;
    easy_ = slot;
    if (StartsWith(url_, "file://")) {
        // The page's own file system (the preloaded data folder), read at the next poll.
        std::ifstream in(url_.substr(7), std::ios::binary);
        slot->ended = true;
        if (in) {
            std::ostringstream all;
            all << in.rdbuf();
            slot->body = std::move(all).str();
            slot->status = 200;
        } else {
            slot->error = "Couldn't read a file:// file";
        }
    } else if (!StartsWith(url_, "http://") && !StartsWith(url_, "https://")) {
        slot->ended = true;
        slot->error = "Unsupported protocol";
    } else {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, post_ ? "POST" : "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(TimeLimitSeconds() * 1000.0f);
        attr.onsuccess = &OnFetchEnd;
        attr.onerror = &OnFetchEnd;
        attr.userData = slot;
        const char* headers[] = {"Content-Type", contentType_, nullptr};  // copied by the fetch
        if (post_) {
            attr.requestHeaders = headers;
            attr.requestData = body_.data();  // copied by the fetch before it returns
            attr.requestDataSize = body_.size();
        }
        slot->inFlight = true;
        if (!emscripten_fetch(&attr, url_.c_str())) {
            slot->inFlight = false;
            slot->ended = true;
            slot->error = "Could not start the transfer";
        }
    }
    if (!sys->Add(*this)) Fail("Could not start the transfer");
    return Awaiter{done_};
}

void WebRequest::Abort() {
    if (isDone()) return;
    if (system_) system_->Remove(*this);
    if (auto* slot = static_cast<WebTransferSlot*>(easy_)) {
        // The browser's transfer runs out on its own (bounded by the time limit); its end is ignored.
        if (slot->ended || !slot->inFlight) delete slot;
        else slot->orphaned = true;
        easy_ = nullptr;
    }
    started_ = true;
    Fail("Aborted");
}

size_t WebRequest::OnData(char*, size_t, size_t, void*) { return 0; }

void WebRequest::Complete(int status) {
    auto* slot = static_cast<WebTransferSlot*>(easy_);
    easy_ = nullptr;
    if (slot->tooLarge) {
        Fail("The answer is too large");
    } else if (status == 0) {
        Fail(slot->error.empty() ? "Could not connect" : slot->error);
    } else {
        responseCode_ = status;
        text_ = std::move(slot->body);
        if (status >= 400) {
            result_ = Result::ProtocolError;
            error_ = "HTTP error " + std::to_string(status);
        } else {
            result_ = Result::Success;
        }
        *done_ = true;
    }
    delete slot;
}

}  // namespace engine
