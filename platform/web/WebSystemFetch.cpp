// WebSystemFetch.cpp -- the browser's request pump: the page's fetches end between frames; the
// poll hands each ended one to its request, so completions land in the input phase as on the desktop.
#include <algorithm>
#include <cassert>

#include "platform/web/WebRequest.h"
#include "platform/web/WebSystem.h"
#include "platform/web/WebTransferSlot.h"

namespace engine {

namespace {
WebSystem* g_current = nullptr;
}

WebSystem::WebSystem() {
    assert(!g_current && "only one WebSystem may live at a time");
    g_current = this;
}

WebSystem::~WebSystem() {
    std::vector<WebRequest*> left = active_;
    for (WebRequest* r : left) r->Abort();
    if (g_current == this) g_current = nullptr;
}

WebSystem* WebSystem::Current() { return g_current; }

bool WebSystem::Add(WebRequest& r) {
    r.system_ = this;
    active_.push_back(&r);
    return true;
}

void WebSystem::Remove(WebRequest& r) {
    auto it = std::find(active_.begin(), active_.end(), &r);
    if (it == active_.end()) return;
    active_.erase(it);
    r.system_ = nullptr;
}

void WebSystem::Poll() {
    std::vector<WebRequest*> ended;
    for (WebRequest* r : active_) {
        auto* slot = static_cast<WebTransferSlot*>(r->easy_);
        if (slot && slot->ended) ended.push_back(r);
    }
    for (WebRequest* r : ended) {
        Remove(*r);
        r->Complete(static_cast<WebTransferSlot*>(r->easy_)->status);
    }
}

}  // namespace engine
