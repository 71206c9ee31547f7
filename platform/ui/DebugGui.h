// DebugGui.h -- the immediate-mode debug GUI (console, tools), drawn over everything.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace engine {

// Usable between the input poll and the UI phase of a frame (Update, LateUpdate, sequences);
// elsewhere every call does nothing and returns false. Positions and sizes are in screen
// pixels from the top-left corner. Always call End() after Begin(), whatever it returned,
// and EndScrollArea() after BeginScrollArea().
class DebugGui {
public:
    static bool active();

    // Placement of the next window; `always` re-applies it every frame, else only the first time.
    static void SetNextWindowRect(Vec2 pos, Vec2 size, bool always = false);
    // A window; false when collapsed or closed (`open` is cleared by its close box).
    static bool Begin(const char* title, bool* open = nullptr);
    static void End();

    static bool Button(const char* label, Vec2 size = {});
    static bool Checkbox(const char* label, bool* value);
    // A button showing `label` that flips `value` when pressed; drawn highlighted while on.
    static bool ToggleButton(const char* label, bool* value, Vec2 size = {});
    static bool InputText(const char* label, std::string& text);
    // An editable text area with its own scrolling; fontSize 0 keeps the default size.
    static bool InputTextMultiline(const char* label, std::string& text, Vec2 size, float fontSize = 0);
    static void Label(std::string_view text, float fontSize = 0, Color color = Color::White());
    static void SameLine();
    static void Separator();

    static bool BeginScrollArea(const char* id, Vec2 size);
    static void ScrollToBottom();
    static void EndScrollArea();

    // The debug GUI has the pointer or the keyboard (the game should ignore them then).
    static bool wantsPointer();
    static bool wantsKeyboard();
    static Vec2 screenSize();

    // The UI system, before it closes the frame: ends what game code left open, with a warning
    // (an unbalanced Begin would otherwise abort inside Dear ImGui). Returns how many.
    static int CloseOpenScopes();
};

}  // namespace engine
