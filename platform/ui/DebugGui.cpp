// DebugGui.cpp -- the debug GUI's calls forwarded to Dear ImGui while its frame is open.
#include "platform/ui/DebugGui.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/ui/UIFonts.h"
#include "platform/ui/UISystem.h"

namespace engine {

namespace {
// Forwards debug GUI calls to Dear ImGui, but only while the UISystem accepts them; otherwise a
// call does nothing and returns false or zero. Two counters record which windows and scroll areas
// really reached ImGui, so an end call is passed on only when a matching begin was. At the end of
// a frame CloseOpenScopes uses the same counters to close what callers left open.
int g_windowDepth = 0;  // Begin calls that reached ImGui and still owe an End
int g_scrollDepth = 0;

bool Open() {
    UISystem* ui = UISystem::Get();
    return ui && ui->BeginDebugGuiCall();
}
ImVec2 V(Vec2 v) { return ImVec2(v.x, v.y); }
}  // namespace

bool DebugGui::active() { return Open(); }

void DebugGui::SetNextWindowRect(Vec2 pos, Vec2 size, bool always) {
    if (!Open()) return;
    ImGuiCond c = always ? ImGuiCond_Always : ImGuiCond_FirstUseEver;
    ImGui::SetNextWindowPos(V(pos), c);
    ImGui::SetNextWindowSize(V(size), c);
}

bool DebugGui::Begin(const char* title, bool* open) {
    if (!Open()) return false;
    // Counted whatever ImGui returns, because ImGui wants an End even for a collapsed window whose
    // Begin gave false.
    ++g_windowDepth;
    return ImGui::Begin(title, open);
}

void DebugGui::End() {
    // A Begin refused by Open() was not counted, so the caller's unconditional End is dropped here
    // instead of closing somebody else's window.
    if (g_windowDepth <= 0 || !Open()) return;
    --g_windowDepth;
    ImGui::End();
}

bool DebugGui::Button(const char* label, Vec2 size) { return Open() && ImGui::Button(label, V(size)); }

bool DebugGui::Checkbox(const char* label, bool* value) { return Open() && value && ImGui::Checkbox(label, value); }

bool DebugGui::ToggleButton(const char* label, bool* value, Vec2 size) {
    if (!Open() || !value) return false;
    // One copy decides both the push and the pop, which keeps ImGui's style stack balanced. The
    // value flips after drawing, so the highlight follows on the next frame.
    bool on = *value;
    if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
    bool pressed = ImGui::Button(label, V(size));
    if (on) ImGui::PopStyleColor();
    if (pressed) *value = !*value;
    return pressed;
}

bool DebugGui::InputText(const char* label, std::string& text) { return Open() && ImGui::InputText(label, &text); }

bool DebugGui::InputTextMultiline(const char* label, std::string& text, Vec2 size, float fontSize) {
    if (!Open()) return false;
    // ImGui scales fonts per window by a factor, so the wanted size becomes a ratio: 26 over a
    // current size of 13 gives 2. The scale goes back to 1 afterwards so that later widgets are
    // not enlarged.
    float base = ImGui::GetFontSize();
    bool scaled = fontSize > 0 && base > 0;
    if (scaled) ImGui::SetWindowFontScale(fontSize / base);
    bool changed = ImGui::InputTextMultiline(label, &text, V(size));
    if (scaled) ImGui::SetWindowFontScale(1);
    return changed;
}

void DebugGui::Label(std::string_view text, float fontSize, Color color) {
    if (!Open()) return;
    ImVec4 col(color.r, color.g, color.b, color.a);
    if (fontSize <= 0) {
        ImGui::PushStyleColor(ImGuiCol_Text, col);
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        ImGui::PopStyleColor();
        return;
    }
    // The draw list paints without moving the layout cursor, so the text is measured first and
    // Dummy then reserves that area; without it the next widget would overlap the label. The text
    // is passed as a begin and end pointer, since a string_view need not end in a null.
    ImFont* font = uifonts::DebugFont();
    ImVec2 size = font->CalcTextSizeA(fontSize, FLT_MAX, 0, text.data(), text.data() + text.size());
    ImVec2 pos = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddText(font, fontSize, pos, ImGui::ColorConvertFloat4ToU32(col), text.data(),
                                        text.data() + text.size());
    ImGui::Dummy(size);
}

void DebugGui::SameLine() {
    if (Open()) ImGui::SameLine();
}

void DebugGui::Separator() {
    if (Open()) ImGui::Separator();
}

bool DebugGui::BeginScrollArea(const char* id, Vec2 size) {
    if (!Open()) return false;
    ++g_scrollDepth;
    return ImGui::BeginChild(id, V(size), true, ImGuiWindowFlags_HorizontalScrollbar);
}

void DebugGui::ScrollToBottom() {
    // Scrolls to the current cursor position, so call it after the content and before
    // EndScrollArea. The depth check keeps it from scrolling an enclosing window.
    if (Open() && g_scrollDepth > 0) ImGui::SetScrollHereY(1.0f);
}

void DebugGui::EndScrollArea() {
    if (g_scrollDepth <= 0 || !Open()) return;
    --g_scrollDepth;
    ImGui::EndChild();
}

bool DebugGui::wantsPointer() { return Open() && ImGui::GetIO().WantCaptureMouse; }
bool DebugGui::wantsKeyboard() { return Open() && ImGui::GetIO().WantCaptureKeyboard; }

Vec2 DebugGui::screenSize() { return UISystem::CurrentScreenSize(); }

int DebugGui::CloseOpenScopes() {
    int open = g_windowDepth + g_scrollDepth;
    // The loops below finish only because the end calls lower their counters, which they do only
    // while Open() holds, hence this test first.
    if (open == 0 || !Open()) return 0;
    Log::Warning("DebugGui: " + std::to_string(open) + " Begin/BeginScrollArea call(s) without their End this frame");
    // Innermost first is unknown here; child areas close before windows, which covers the
    // usual nesting (areas inside windows).
    while (g_scrollDepth > 0) EndScrollArea();
    while (g_windowDepth > 0) End();
    return open;
}

}  // namespace engine
