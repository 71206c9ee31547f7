// Browser.cpp -- calls into the page (webapp/pre.js defines the Module.captive* side).
#include "platform/core/Browser.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <cstdlib>
#endif

#include <cstdio>

namespace engine::Browser {

#if defined(__EMSCRIPTEN__)

namespace {

UiQuery& Query() {
    static UiQuery q;
    return q;
}

TextHandler& Typing() {
    static TextHandler h;
    return h;
}

// Strings handed from JavaScript are malloc'ed UTF-8; null when the page has nothing.
std::string Take(char* s) {
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

}  // namespace

EM_JS(double, captive_js_dpr, (), { return window.devicePixelRatio || 1; });
EM_JS(double, captive_js_inset, (int side), {
    var p = document.getElementById('safe-area-probe');
    if (!p) return 0;
    var cs = getComputedStyle(p);
    var v = [cs.paddingLeft, cs.paddingTop, cs.paddingRight, cs.paddingBottom][side];
    return parseFloat(v) || 0;
});
EM_JS(void, captive_js_persist, (), { if (Module.captivePersist) Module.captivePersist(); });
EM_JS(int, captive_js_persist_pending, (), { return Module.captivePersistPending ? (Module.captivePersistPending() ? 1 : 0) : 0; });
EM_JS(int, captive_js_open, (const char* url), {
    // No "noopener" feature: with it the handle is always null, and a blocked pop-up could not
    // be told from an opened tab. The new tab is cut off from this page by hand instead.
    var w = window.open(UTF8ToString(url), '_blank');
    if (!w) return 0;
    try { w.opener = null; } catch (e) {}
    return 1;
});
EM_JS(char*, captive_js_language, (), {
    var s = navigator.language || '';
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
EM_JS(int, captive_js_online, (), { return navigator.onLine === false ? 0 : 1; });
EM_JS(void, captive_js_text_input, (int show, double x, double y, double w, double h, const char* text), {
    if (Module.captiveTextInput) Module.captiveTextInput(show != 0, x, y, w, h, show ? UTF8ToString(text) : '');
});
EM_JS(void, captive_js_ready, (), { if (Module.captiveReady) Module.captiveReady(); });

bool available() { return true; }

float devicePixelRatio() {
    const double r = captive_js_dpr();
    return r > 0 && r < 16 ? static_cast<float>(r) : 1.0f;
}

Insets safeAreaInsets(float dpr) {
    Insets in;
    in.left = static_cast<float>(captive_js_inset(0)) * dpr;
    in.top = static_cast<float>(captive_js_inset(1)) * dpr;
    in.right = static_cast<float>(captive_js_inset(2)) * dpr;
    in.bottom = static_cast<float>(captive_js_inset(3)) * dpr;
    return in;
}

void PersistUserFolder() { captive_js_persist(); }
bool persistPending() { return captive_js_persist_pending() != 0; }
bool OpenUrl(const std::string& url) { return captive_js_open(url.c_str()) != 0; }
std::string language() { return Take(captive_js_language()); }
bool online() { return captive_js_online() != 0; }
void NotifyReady() { captive_js_ready(); }
void SetUiQuery(UiQuery query) { Query() = std::move(query); }

void ShowTextInput(Rect r, const std::string& text, TextHandler handler) {
    Typing() = std::move(handler);
    captive_js_text_input(1, r.x, r.y, r.width, r.height, text.c_str());
}

void HideTextInput() {
    Typing() = nullptr;
    captive_js_text_input(0, 0, 0, 0, 0, "");
}

#else

bool available() { return false; }
float devicePixelRatio() { return 1.0f; }
Insets safeAreaInsets(float) { return {}; }
void PersistUserFolder() {}
bool persistPending() { return false; }
bool OpenUrl(const std::string&) { return false; }
std::string language() { return {}; }
bool online() { return false; }
void NotifyReady() {}
void SetUiQuery(UiQuery) {}
void ShowTextInput(Rect, const std::string&, TextHandler) {}
void HideTextInput() {}

#endif

}  // namespace engine::Browser

#if defined(__EMSCRIPTEN__)
// Called by Module.captiveUiQuery: `{"x":..,"y":..,"w":..,"h":..}` in drawable pixels, or "null".
extern "C" EMSCRIPTEN_KEEPALIVE const char* captive_ui_query(const char* name) {
    static char buf[160];
    auto& q = engine::Browser::Query();
    std::optional<engine::Rect> r = q ? q(name ? name : "") : std::nullopt;
    if (!r) return "null";
    std::snprintf(buf, sizeof buf, "{\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f}", r->x, r->y, r->width, r->height);
    return buf;
}

// Called by the page's text box on every change (done = 0) and when editing ends (done = 1).
extern "C" EMSCRIPTEN_KEEPALIVE void captive_text_input(const char* text, int done) {
    engine::Browser::TextHandler h = engine::Browser::Typing();  // a copy: the handler may hide the box
    if (h) h(text ? text : "", done != 0);
}
#endif
