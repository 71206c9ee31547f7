// Browser.h -- what the engine asks of the page around the WebAssembly build: the safe area,
// saving the user folder to IndexedDB, links, language, reachability, readiness. On the
// desktop build the page does not exist: `available()` is false and each call does nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace engine::Browser {

bool available();

// Safe area insets of the page in CSS pixels (the notch, rounded corners, home bar), times the
// device pixel ratio; none outside a browser.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
};
Insets safeAreaInsets(float devicePixelRatio);
float devicePixelRatio();

// Writes the user folder (mounted from IndexedDB at start) back to IndexedDB. Saves are
// coalesced: one runs at a time, and a request made during it runs once it ends.
void PersistUserFolder();
// True while a save is running or queued (tests and the exit path wait for it).
bool persistPending();

// Opens an address in a new tab; false when the browser refused (a pop-up blocker).
bool OpenUrl(const std::string& url);
// navigator.language ("fr-FR"), empty outside a browser.
std::string language();
// navigator.onLine.
bool online();
// The page's loading screen goes once the first frame is drawn.
void NotifyReady();

// A phone's keyboard comes up only for a page's own text box: while a UI text field is edited,
// the page lays one over it (rectangle in drawable pixels, top-left origin). What is typed there
// comes back through the handler as the field's whole new text; `done` when editing ends.
using TextHandler = std::function<void(const std::string& text, bool done)>;
void ShowTextInput(Rect drawablePixels, const std::string& text, TextHandler handler);
void HideTextInput();

// Named screen rectangles the page may ask for (browser tests tap the real buttons): the
// callback answers a name with a rectangle in drawable pixels, top-left origin, or nothing.
using UiQuery = std::function<std::optional<Rect>(const std::string& name)>;
void SetUiQuery(UiQuery query);

}  // namespace engine::Browser
