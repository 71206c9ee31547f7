// WebSystem.cpp -- the curl multi handle: add, remove, poll and completion of transfers.
#include "platform/web/WebSystem.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/web/WebRequest.h"

namespace engine {

namespace {
// Runs the transfers of all started requests through one curl multi handle. WebRequest::Send finds
// the system through this pointer and calls Add; Poll advances curl and passes each ended transfer
// through Remove to Complete. A request's system_ is set only while it is listed in active_, which
// holds plain pointers it does not own, so a dying request must take itself out first.
WebSystem* g_current = nullptr;
}

WebSystem::WebSystem() {
    assert(!g_current && "only one WebSystem may live at a time");
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    if (!multi_) Log::Error("Could not create the web transfer pool; requests will fail");
    g_current = this;
}

WebSystem::~WebSystem() {
    // Copy: Abort removes each request from active_.
    std::vector<WebRequest*> left = active_;
    for (WebRequest* r : left) r->Abort();
    // Comes after the aborts, because each of them still detaches its easy handle from this pool.
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    if (g_current == this) g_current = nullptr;
}

WebSystem* WebSystem::Current() { return g_current; }

bool WebSystem::Add(WebRequest& r) {
    if (!multi_) return false;
    // On failure system_ stays null and the easy handle still belongs to Send, which frees it.
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r.easy_)) != CURLM_OK) return false;
    r.system_ = this;
    active_.push_back(&r);
    return true;
}

void WebSystem::Remove(WebRequest& r) {
    auto it = std::find(active_.begin(), active_.end(), &r);
    if (it == active_.end()) return;
    active_.erase(it);
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r.easy_));
    r.system_ = nullptr;
}

void WebSystem::Poll() {
    if (!multi_ || active_.empty()) return;
    auto* m = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(m, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* e = msg->easy_handle;
        const CURLcode code = msg->data.result;  // read before removing: msg is then invalid
        char* priv = nullptr;
        curl_easy_getinfo(e, CURLINFO_PRIVATE, &priv);
        auto* r = reinterpret_cast<WebRequest*>(priv);
        if (!r) {
            curl_multi_remove_handle(m, e);
            continue;
        }
        // Must precede Complete, which frees the easy handle that Remove needs for detaching.
        Remove(*r);
        r->Complete(static_cast<int>(code));
    }
}

}  // namespace engine
