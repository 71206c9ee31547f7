// UISystem.cpp -- the UI tree per canvas, layout, pointer dispatch and draw lists on Dear ImGui.
#include "platform/ui/UISystem.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "platform/core/App.h"
#include "platform/core/Browser.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DebugGui.h"
#include "platform/ui/DebugInspector.h"
#include "platform/ui/IPointerHandler.h"
#include "platform/ui/UIBuiltinSprites.h"
#include "platform/ui/UIDrawContext.h"
#include "platform/ui/UIDropdown.h"
#include "platform/ui/UIFonts.h"
#include "platform/ui/UIGLBackend.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UIPlacement.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIScrollList.h"

namespace engine {

namespace {

// Turns the active canvases' object hierarchies into flat node trees, places them, sends pointer,
// wheel and key input to components, and records one draw list per canvas. OnInputPoll gathers a
// frame's input; OnUI then lays out, dispatches, lays out again if handlers ran, and builds or
// defers the lists. Hit tests and drawing both read the geometry that layout stored in the nodes,
// so a layout pass has to come first. Structural changes just set a dirty flag, and the next
// layout rebuilds the trees. The engine's renderer draws through an overlay, or an owner calls
// InitGL and RenderGL.
UISystem* g_live = nullptr;

// One active object in a tree. Nodes are stored parent first, so a single forward loop can place a
// child from its parent's finished result, and a backward loop meets the last drawn object first.
// The begin and end pairs are half-open ranges into the tree's shared arrays; an object without
// such elements has an empty range.
struct Node {
    GameObject* go = nullptr;
    UIRect* rect = nullptr;
    UIGroup* group = nullptr;
    UIGraphic* graphic = nullptr;
    UIScrollList* scroll = nullptr;
    bool canvasRoot = false;  // the tree's canvas or a nested one: the screen in canvas units
    int parent = -1;
    uint32_t elemBegin = 0, elemEnd = 0;    // into Tree::elements
    uint32_t layoutBegin = 0, layoutEnd = 0;  // into Tree::layoutHooks
    uint32_t childHookBegin = 0, childHookEnd = 0;  // into Tree::childHooks
    uint32_t childBegin = 0, childCount = 0;  // into Tree::children (snapshot of the hierarchy)
    // The transform version and rect stamp seen at the last placement. A difference from the
    // current values is what makes LayoutTree place the node again.
    uint64_t tfVersion = 0;
    uint32_t rectStamp = 0;
    // Set when the node was placed in the current pass. Children read it from their parent, so one
    // moved object causes its whole subtree to be placed again.
    bool changed = true;
    UIAffine m, inv;
    Rect local;
    float alpha = 1;
    bool interactable = true, blocks = true;
    bool clipped = false;
    Rect clip;  // canvas units
};

// A top-level canvas with everything below it, nested canvases included. Nodes and elements are
// held as raw pointers, which is why a structural change must lead to a rebuild before they are
// used again.
struct Tree {
    Ref<Canvas> canvas;
    std::vector<Node> nodes;
    std::vector<UIElement*> elements;
    std::vector<UIElement*> layoutHooks, childHooks;  // the elements that use each hook
    std::vector<Transform*> children;
    int64_t order = 0;
    Vec2 size{};
    // Canvas scale used by the last layout. Zero means not laid out since the rebuild: RaycastAll
    // skips such a tree, and the next layout places all of it.
    float scale = 0;
    std::unique_ptr<ImDrawList> list;
};

// What is remembered about one mouse or finger between frames. Presses and releases are found by
// comparing the new sample with the stored down flag, and movement by comparing it with the stored
// position.
struct PointerState {
    int id = -1;
    bool down = false;
    bool seen = false;
    bool swallowed = false;  // the press closed a popup: nothing else sees it
    Vec2 pos, pressPos;
    Ref<Component> hover, press, drag;
    bool dragging = false;
    bool eligibleForClick = false;
};

IPointerHandler* AsHandler(Component* c) { return c ? dynamic_cast<IPointerHandler*>(c) : nullptr; }

// The first enabled handler of `bit` on the object or its ancestors, up to its canvas.
Component* FindHandler(GameObject* go, uint32_t bit) {
    // The canvas object's own components are still tried before the walk stops there. A disabled
    // handler is passed over and the search goes on upwards. The mask may hold several bits, and a
    // handler that wants one of them is enough.
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        GameObject& g = t->gameObject();
        for (auto& c : g.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<IPointerHandler*>(c.get()); h && (h->pointerEvents() & bit)) return c.get();
        }
        if (g.GetComponent<Canvas>()) break;
    }
    return nullptr;
}

// Axis-aligned box around the four transformed corners, in the units the transform produces. A
// rect {0, 0, 100, 20} turned 90 degrees counter-clockwise becomes {-20, 0, 20, 100}. For a tilted
// rect the box is larger than the rect itself, so a tilted viewport clips to its bounds.
Rect ScreenBounds(const UIAffine& m, const Rect& l) {
    Vec2 c[4] = {m.Apply({l.x, l.y}), m.Apply({l.x, l.y + l.height}), m.Apply({l.x + l.width, l.y + l.height}),
                 m.Apply({l.x + l.width, l.y})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x); x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y); y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rects that do not overlap give a zero size, not a negative one. For {0, 0, 10, 10} and {20, 0,
// 5, 5}, x0 is 20 and x1 is 10, so the result is {20, 0, 0, 5}.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

struct UISystem::Impl {
    UISystem* self = nullptr;
    UISystemConfig cfg;
    ImGuiContext* imgui = nullptr;
    Vec2 screen;
    // An area set through SetSafeArea wins over the insets from the settings, and both win over
    // the area App reports.
    bool hasSafe = false;
    Rect safe;
    bool hasInsets = false, warnedInsets = false;
    uint64_t insetsGeneration = 0;  // the settings' generation the insets were read at
    Vec4 insets;  // simulated safe-area insets from the settings
    InputSource source;
    UIInputFrame input;
    std::unordered_map<std::string, UISprite> sprites;
    // The pixels are kept after the upload, so the texture can be made again when GL is shut down
    // and started once more. A null texture marks an image that still has to be uploaded.
    struct SpriteImage {
        int width = 0, height = 0;
        std::vector<unsigned char> rgba;
        void* texture = nullptr;
    };
    std::unordered_map<std::string, SpriteImage> images;
    // Textures of replaced images, waiting for the next UploadImages or ShutdownGL to destroy
    // them.
    std::vector<void*> retired;
    bool pendingImages = false;
    void UploadImages();
    std::vector<Ref<Canvas>> canvases;
    std::vector<std::unique_ptr<Tree>> trees;
    bool treeDirty = true;
    uint32_t generation = 1;
    std::vector<PointerState> pointers;
    Ref<Component> focused, popup;
    bool frameOpen = false;
    bool inspector = false;
    // Key state kept between frames. It tells a fresh press from a repeated down event and refills
    // ImGui's key array at each frame start.
    bool keyDown[static_cast<int>(UIKey::Count)] = {};
    DebugInspector inspectorView;
    std::vector<ImDrawList*> lists;        // what drawData points at: canvas lists, then debug lists
    std::vector<ImDrawList*> canvasLists;
    std::vector<ImDrawList*> debugLists;
    size_t canvasVertices = 0;
    // Headless, nothing draws the canvas lists: they are built only when someone asks for them.
    bool canvasPending = false;
    // Headless lists draw with the full atlas, built on the first request.
    bool headlessListsReady = false;
    void AssembleDrawData();
    ImDrawData drawData;
    size_t vertices = 0;
    bool gl = false;
    RenderSystem* render = nullptr;  // whose overlay draws the UI
    int overlayId = 0;
    std::shared_ptr<std::string> typed = std::make_shared<std::string>();  // SDL text events
    bool textHooked = false;
    bool delivered = false;  // an event reached a handler this frame

    void BeginImGuiFrame();
    void ReadSafeAreaSetting();
    void PublishSafeArea();
    void Rebuild();
    void BuildTree(Tree& t, Transform& tf, int parent);
    bool SnapshotsMatch(const Tree& t) const;
    void Layout(UISystem& self);
    void LayoutTree(UISystem& self, Tree& t);
    void Dispatch();
    void DispatchPointer(PointerState& st, const UIPointerSample& s, bool present);
    // Result of a hit test. Over an open drop-down list popupList is set and go stays null, so
    // nothing below the list is hovered, pressed or scrolled. popupItem stays negative unless
    // ItemAt returns an item.
    struct Hit {
        GameObject* go = nullptr;
        UIDropdown* popupList = nullptr;
        int popupItem = -1;
    };
    Hit RaycastAll(Vec2 screenPx);
    void ReadEngineInput(UIInputFrame& f);
    void HookEngine();
    bool RenderAlive() const;
    void Deliver(Component* c, uint32_t bit, const PointerEvent& e);
    void SortTrees();
};

// ---------------------------------------------------------------- construction

UISystem::UISystem(UISystemConfig cfg) : impl_(std::make_unique<Impl>()) {
    assert(!g_live && "only one UISystem may be live");
    g_live = this;
    impl_->self = this;
    impl_->cfg = cfg;
    impl_->screen = cfg.screenSize;
    uisprites::RegisterBuiltins(*this);
    // A window run's atlas may still be under way on its worker: the context only keeps the
    // pointer, and the first frame (or the first text laid out) waits for the fonts.
    ImFontAtlas* atlas = cfg.headless ? uifonts::MetricsAtlas(cfg.fontDir) : uifonts::AtlasInProgress();
    if (!atlas) atlas = uifonts::Atlas(cfg.fontDir);
    // The caller's ImGui context is remembered and put back at the end, so creating the UI does
    // not redirect ImGui calls made elsewhere.
    ImGuiContext* prev = ImGui::GetCurrentContext();
    impl_->imgui = ImGui::CreateContext(atlas);
    ImGui::SetCurrentContext(impl_->imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    io.LogFilename = nullptr;
    // Left unset while a window run's fonts are still being built; BeginImGuiFrame then fills it
    // in before the first frame.
    if (uifonts::atlasBuilt() || cfg.headless) io.FontDefault = uifonts::DebugFont();
    // ImGui looks keys up by index in its KeysDown array. The UIKey values serve as those indices
    // here, and BeginImGuiFrame writes keyDown in the same order, so the two must stay in step.
    io.KeyMap[ImGuiKey_Tab] = static_cast<int>(UIKey::Tab);
    io.KeyMap[ImGuiKey_LeftArrow] = static_cast<int>(UIKey::Left);
    io.KeyMap[ImGuiKey_RightArrow] = static_cast<int>(UIKey::Right);
    io.KeyMap[ImGuiKey_UpArrow] = static_cast<int>(UIKey::Up);
    io.KeyMap[ImGuiKey_DownArrow] = static_cast<int>(UIKey::Down);
    io.KeyMap[ImGuiKey_Home] = static_cast<int>(UIKey::Home);
    io.KeyMap[ImGuiKey_End] = static_cast<int>(UIKey::End);
    io.KeyMap[ImGuiKey_Delete] = static_cast<int>(UIKey::Delete);
    io.KeyMap[ImGuiKey_Backspace] = static_cast<int>(UIKey::Backspace);
    io.KeyMap[ImGuiKey_Enter] = static_cast<int>(UIKey::Enter);
    io.KeyMap[ImGuiKey_Escape] = static_cast<int>(UIKey::Escape);
    ImGui::StyleColorsDark();
    if (prev) ImGui::SetCurrentContext(prev);
}

UISystem::~UISystem() {
    // The overlay callback captures the Impl, so it must be removed before the Impl is freed. The
    // render system may already have been destroyed, and then its pointer must not be touched.
    if (impl_->RenderAlive()) {
        if (impl_->overlayId) impl_->render->RemoveOverlay(impl_->overlayId);
        if (impl_->render) impl_->render->SetSceneCovered(false);
        ShutdownGL();
    }
    impl_->gl = false;
    ImGui::SetCurrentContext(impl_->imgui);
    // An open ImGui frame is ended, with its scopes closed, before the context goes away.
    if (impl_->frameOpen) {
        DebugGui::CloseOpenScopes();
        ImGui::EndFrame();
    }
    impl_->trees.clear();  // draw lists reference the context's shared data
    ImGui::DestroyContext(impl_->imgui);
    if (g_live == this) g_live = nullptr;
}

UISystem* UISystem::Get() { return g_live; }

void UISystem::PrebuildFonts(const std::string& fontDir) { uifonts::Prebuild(fontDir); }

Vec2 UISystem::screenSize() const { return impl_->screen; }
// The first test is written as a negated "at least 1" so that NaN fails it too. With a hooked
// renderer the next input poll replaces the size by the drawable's.
void UISystem::SetScreenSize(Vec2 px) {
    if (!(px.x >= 1 && px.y >= 1) || !std::isfinite(px.x) || !std::isfinite(px.y)) {
        Log::Warning("UISystem: ignored a bad screen size");
        return;
    }
    impl_->screen = px;
}
Rect UISystem::safeArea() const {
    const Impl& I = *impl_;
    Rect screen{0, 0, I.screen.x, I.screen.y};
    if (I.hasSafe) return Intersect(I.safe, screen);
    if (I.hasInsets) {
        const Vec4& in = I.insets;  // left, bottom, right, top
        // Insets are taken off the full screen. With a 1170 x 2532 screen, a bottom inset of 60
        // and a top inset of 90, the area is {0, 60, 1170, 2382}. Insets larger than the screen
        // give a negative size here, which Intersect turns into zero.
        return Intersect({in.x, in.y, I.screen.x - in.x - in.z, I.screen.y - in.y - in.w}, screen);
    }
    // The device's area only means something for the screen App describes.
    if (static_cast<float>(App::screenWidth()) != I.screen.x || static_cast<float>(App::screenHeight()) != I.screen.y)
        return screen;
    return Intersect(App::safeArea(), screen);
}
void UISystem::SetSafeArea(Rect px) {
    if (!std::isfinite(px.x) || !std::isfinite(px.y) || !std::isfinite(px.width) || !std::isfinite(px.height)) {
        Log::Warning("UISystem: ignored a non-finite safe area");
        return;
    }
    impl_->safe = px;
    impl_->hasSafe = true;
    impl_->PublishSafeArea();
}
void UISystem::ClearSafeArea() {
    // Without an area set here there is nothing to undo, and publishing would overwrite the area
    // App already holds.
    if (!impl_->hasSafe) return;
    impl_->hasSafe = false;
    impl_->PublishSafeArea();
}

// Passes the simulated area on to App, so code that asks App sees the same area as the UI. While
// an area or insets are set, safeArea() answers from them and does not read App, so the value does
// not feed back into itself.
void UISystem::Impl::PublishSafeArea() {
    // Once nothing simulates a notch any more, the device's area is the whole screen again.
    if (hasSafe || hasInsets) App::SetSafeArea(self->safeArea());
    else App::SetSafeArea({0, 0, screen.x, screen.y});
}

void UISystem::Impl::ReadSafeAreaSetting() {
    // {"ui": {"safeAreaInsets": {"left": 0, "right": 0, "top": 90, "bottom": 60}}}: screen pixels
    // taken off each edge, so a desktop build can stand in for a phone with a notch.
    // Read each frame, so parsed only when the settings changed.
    const uint64_t generation = Settings::generation();
    if (generation == insetsGeneration) {
        // The insets are the same but the screen may have a new size, so the area is worked out
        // and published again on each poll.
        if (hasInsets) PublishSafeArea();
        return;
    }
    insetsGeneration = generation;
    Json j = Settings::GetJson("ui.safeAreaInsets");
    // Remembers whether insets were in force, so that removing the setting publishes once more and
    // App gets the full screen back.
    bool had = hasInsets;
    hasInsets = false;
    if (j.is_object()) {
        // Reads one edge in pixels. A missing, negative or non-finite value counts as 0 and a huge
        // one is cut to 1e6, so -5 becomes 0 and 90 stays 90. Settings are read again after each
        // change, so the warning is limited to one for the life of the system.
        auto edge = [&](const char* k) {
            auto it = j.find(k);
            if (it == j.end()) return 0.0f;
            if (!it->is_number()) {
                if (!warnedInsets) Log::Warning(std::string("Setting ui.safeAreaInsets.") + k + " is not a number");
                warnedInsets = true;
                return 0.0f;
            }
            double v = it->get<double>();
            return std::isfinite(v) && v > 0 ? static_cast<float>(std::min(v, 1e6)) : 0.0f;
        };
        insets = {edge("left"), edge("bottom"), edge("right"), edge("top")};
        hasInsets = true;
    } else if (!j.is_null() && !warnedInsets) {
        Log::Warning("Setting ui.safeAreaInsets must be an object of edge insets in pixels");
        warnedInsets = true;
    }
    if (hasInsets || had) PublishSafeArea();
}
// Can be called with no UISystem alive; the default configuration's size is returned then.
Vec2 UISystem::CurrentScreenSize() { return g_live ? g_live->impl_->screen : UISystemConfig{}.screenSize; }

void UISystem::SetInputSource(InputSource s) { impl_->source = std::move(s); }
float UISystem::dragThreshold() const { return impl_->cfg.dragThreshold; }

void UISystem::RegisterSprite(const std::string& name, UISprite sprite) { impl_->sprites[name] = sprite; }
bool UISystem::RegisterSpriteImage(const std::string& name, int w, int h, std::vector<unsigned char> rgba) {
    // The buffer must hold exactly four bytes per pixel: a 64 x 32 image needs 8192. Both sides
    // are limited before the product is used, and the multiplication is done in size_t.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        Log::Warning("UISystem: sprite image '" + name + "' has a bad size; ignored");
        return false;
    }
    Impl::SpriteImage& img = impl_->images[name];
    if (img.texture) impl_->retired.push_back(img.texture);  // deleted with the context current
    img = {w, h, std::move(rgba), nullptr};
    // The name can be found from now on, but its texture is filled in by UploadImages once GL is
    // running.
    impl_->sprites[name] = UISprite{};
    impl_->pendingImages = true;
    return true;
}

// Needs the GL context current, so it is called from the overlay and from RenderGL, right before
// drawing. That frame's lists were recorded earlier, so a new image shows from the next recorded
// frame on.
void UISystem::Impl::UploadImages() {
    for (void* t : retired) UIGLBackend::DestroyTexture(t);
    retired.clear();
    if (!pendingImages) return;
    pendingImages = false;
    for (auto& [name, img] : images)
        if (!img.texture) {
            img.texture = UIGLBackend::CreateTexture(img.width, img.height, img.rgba.data());
            sprites[name].texture = img.texture;
        }
}

// Returns null for an unknown name. The pointer stays valid when more sprites are added, since an
// unordered_map does not move its elements, but registering the same name again changes what it
// points to.
const UISprite* UISystem::FindSprite(const std::string& name) const {
    auto it = impl_->sprites.find(name);
    return it == impl_->sprites.end() ? nullptr : &it->second;
}

// Sets a flag and nothing more, so it can be called many times in a frame, or from inside a layout
// hook, at the cost of one rebuild in the next Layout.
void UISystem::MarkTreeDirty() { impl_->treeDirty = true; }
// Grows by one with each rebuild, so a caller can keep the number and compare it later to learn
// whether the trees were rebuilt.
uint32_t UISystem::treeGeneration() const { return impl_->generation; }
void UISystem::RegisterCanvas(Canvas* c) {
    // Registering a canvas twice has no effect and does not dirty the tree.
    for (auto& r : impl_->canvases)
        if (r.get() == c) return;
    impl_->canvases.push_back(Ref<Canvas>(c));
    impl_->treeDirty = true;
}
void UISystem::UnregisterCanvas(Canvas* c) {
    auto& v = impl_->canvases;
    // References whose canvas is already gone are dropped in the same sweep.
    v.erase(std::remove_if(v.begin(), v.end(), [c](const Ref<Canvas>& r) { return !r || r.get() == c; }), v.end());
    impl_->treeDirty = true;
}

void UISystem::Focus(UIInputField* field) {
    UIInputField* cur = focused();
    if (cur == field) return;
    // The new field is stored before the old one is deactivated, so any code that asks for the
    // focus during the deactivation already gets the new field. A null field clears the focus.
    impl_->focused = Ref<Component>(static_cast<Component*>(field));
    if (cur) cur->DeactivateInputField();
    if (!Browser::available()) return;
    if (!field) {
        Browser::HideTextInput();
        return;
    }
    // In the browser the page's own text box takes the typing (it brings up a phone's keyboard).
    const UIRect* box = field->GetComponent<UIRect>();
    const Rect r = box ? box->screenRect() : Rect{};
    const float screenH = screenSize().y;
    Ref<Component> ref(static_cast<Component*>(field));
    // The engine measures y from the bottom and the page from the top. With a screen 800 high, a
    // field at y 100 and 40 high gets a top of 660.
    Browser::ShowTextInput({r.x, screenH - (r.y + r.height), r.width, r.height}, field->text(),
                           [ref](const std::string& text, bool done) {
                               // The callback may run long after this call. It holds a reference
                               // instead of a raw pointer, and typing for a field that has since
                               // been destroyed is dropped.
                               auto* f = static_cast<UIInputField*>(ref.get());
                               if (!f) return;
                               f->SetText(text);
                               if (done) f->DeactivateInputField();
                           });
}
UIInputField* UISystem::focused() const { return static_cast<UIInputField*>(impl_->focused.get()); }
void UISystem::OpenPopup(UIDropdown* d) {
    UIDropdown* cur = popup();
    // The new list is recorded before the old one hides. If hiding calls ClosePopup, that call
    // compares its argument with the current popup and leaves the new one alone.
    impl_->popup = Ref<Component>(static_cast<Component*>(d));
    if (cur && cur != d) cur->Hide();
}
void UISystem::ClosePopup(UIDropdown* d) {
    if (popup() == d) impl_->popup.reset();
}
UIDropdown* UISystem::popup() const { return static_cast<UIDropdown*>(impl_->popup.get()); }

bool UISystem::BeginDebugGuiCall() {
    // No frame is open outside the input-to-UI span, and in a headless run none is ever opened.
    // The caller must skip its ImGui calls when this returns false.
    if (!impl_->frameOpen) return false;
    ImGui::SetCurrentContext(impl_->imgui);
    return true;
}

bool UISystem::inspectorOpen() const { return impl_->inspector; }
void UISystem::SetInspectorOpen(bool open) { impl_->inspector = open; }
void UISystem::Inspect(GameObject* go) { impl_->inspectorView.Select(go); }
GameObject* UISystem::inspected() const { return impl_->inspectorView.selected(); }

void UISystem::OnSceneUnloading(Scene&) {
    impl_->treeDirty = true;
    // A button still held at this point gets a new state on the next dispatch, so it counts as a
    // fresh press on whatever lies under it then.
    impl_->pointers.clear();  // presses on the old scene's widgets end without events
}

// ---------------------------------------------------------------- engine input and renderer

bool UISystem::Impl::RenderAlive() const {
    if (!render) return false;
    Engine* e = Engine::TryGet();
    if (!e) return false;
    // The stored pointer is compared by address and not dereferenced, because the render system it
    // points to may no longer exist.
    for (auto& s : e->systems())
        if (s.get() == render) return true;
    return false;
}

// Called at every input poll, since the input and render systems may appear after this one. Each
// hook is made once; until then the attempt is simply repeated.
void UISystem::Impl::HookEngine() {
    Engine* e = Engine::TryGet();
    if (!e) return;
    if (!textHooked)
        if (InputSystem* in = e->GetSystem<InputSystem>(); in && in->usingSdl()) {
            textHooked = true;
            std::weak_ptr<std::string> sink = typed;  // the input system may outlive this system
            in->AddRawEventListener([sink](const void* ev) {
                auto* sdl = static_cast<const SDL_Event*>(ev);
                if (sdl->type != SDL_TEXTINPUT) return;
                if (auto s = sink.lock()) *s += sdl->text.text;
            });
        }
    if (!render)
        if (RenderSystem* r = e->GetSystem<RenderSystem>(); r && !r->headless()) {
            render = r;
            // An owner that called InitGL draws through RenderGL itself; a second overlay would
            // draw every list twice.
            if (!gl) overlayId = r->AddOverlay([this] {
                // GL is started from inside the overlay callback, at the first time it runs.
                if (!gl) {
                    gl = UIGLBackend::Init();
                    return;  // this frame's lists were built without the font texture
                }
                UploadImages();
                UIGLBackend::Render(&drawData);
            });
        }
    if (render) {
        Vec2 px{static_cast<float>(render->drawableWidth()), static_cast<float>(render->drawableHeight())};
        // A drawable smaller than one pixel keeps the last good size, which avoids laying out a
        // zero-sized canvas.
        if (px.x >= 1 && px.y >= 1) screen = px;
    }
}

void UISystem::Impl::ReadEngineInput(UIInputFrame& f) {
    bool emulation = Input::mouseTouchEmulation();
    f.hasMouse = true;
    f.mousePosition = Input::mousePosition();
    f.mouseDown = Input::GetMouseButton(0);
    // With touch emulation on, the mouse is not added as a pointer of its own, and pointer events
    // then come from the touch list alone. ImGui still gets the mouse through mousePosition and
    // mouseDown above.
    if (!emulation) f.pointers.push_back({PointerEvent::kMouseId, f.mousePosition, f.mouseDown});
    for (const Touch& t : Input::touches()) {
        // A finger that has just ended is passed on as up at its final position, so the release is
        // handled there and not at the place of the previous frame.
        bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        f.pointers.push_back({t.fingerId, t.position, down});
    }
    f.scroll = Input::mouseScrollDelta();
    f.text = std::move(*typed);
    // A moved-from string has no defined content, so it is cleared before the listener appends to
    // it again. Text typed while no field has the focus is used up here too.
    typed->clear();
    static const std::pair<Key, UIKey> kKeys[] = {
        {Key::Backspace, UIKey::Backspace}, {Key::Delete, UIKey::Delete}, {Key::Enter, UIKey::Enter},
        {Key::KeypadEnter, UIKey::Enter},   {Key::Escape, UIKey::Escape}, {Key::Tab, UIKey::Tab},
        {Key::LeftArrow, UIKey::Left},      {Key::RightArrow, UIKey::Right}, {Key::UpArrow, UIKey::Up},
        {Key::DownArrow, UIKey::Down},      {Key::Home, UIKey::Home},     {Key::End, UIKey::End},
        {Key::F1, UIKey::F1}};
    for (auto [k, u] : kKeys) {
        if (Input::GetKeyDown(k)) f.keys.push_back({u, true});
        if (Input::GetKeyUp(k)) f.keys.push_back({u, false});
    }
    f.ctrl = Input::GetKey(Key::LeftCtrl) || Input::GetKey(Key::RightCtrl);
    f.shift = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
}

// ---------------------------------------------------------------- frame

void UISystem::Impl::BeginImGuiFrame() {
    if (cfg.headless) return;  // no debug GUI frame: DebugGui calls do nothing
    ImGuiIO& io = ImGui::GetIO();
    // The fonts were not ready when the context was created; this call returns once the atlas
    // exists.
    if (!io.FontDefault) {
        uifonts::Atlas(cfg.fontDir);
        io.FontDefault = uifonts::DebugFont();
    }
    io.DisplaySize = ImVec2(screen.x, screen.y);
    float dt = Time::unscaledDeltaTime();
    // ImGui requires a positive frame time, so a zero step is replaced by a sixtieth of a second.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    // ImGui's value for "no mouse". It stays when the input has neither a mouse position nor a
    // mouse pointer, and nothing in the debug GUI is hovered then.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseDown[0] = false;
    if (input.hasMouse) {
        // ImGui measures y from the top: on a screen 600 high, y 100 becomes 500.
        io.MousePos = ImVec2(input.mousePosition.x, screen.y - input.mousePosition.y);
        io.MouseDown[0] = input.mouseDown;
    }
    for (const auto& p : input.pointers)
        if (p.id == PointerEvent::kMouseId) {
            io.MousePos = ImVec2(p.position.x, screen.y - p.position.y);
            io.MouseDown[0] = p.down;
        }
    io.MouseWheel = input.scroll.y;
    io.MouseWheelH = input.scroll.x;
    io.KeyCtrl = input.ctrl;
    io.KeyShift = input.shift;
    for (int k = 0; k < static_cast<int>(UIKey::Count); ++k) io.KeysDown[k] = keyDown[k];
    if (!input.text.empty()) io.AddInputCharactersUTF8(input.text.c_str());
    if (gl) {
        UIGLBackend::NewFrame();  // uploads the font texture on its first call
        uifonts::ReleaseUploadedPixels();
    }
    ImGui::NewFrame();
    frameOpen = true;
}

void UISystem::OnInputPoll() {
    ImGui::SetCurrentContext(impl_->imgui);
    // ImGui does not allow a new frame while the last one is open, so the leftover frame is ended
    // without being drawn.
    if (impl_->frameOpen) {  // a frame without a UI phase
        DebugGui::CloseOpenScopes();
        ImGui::EndFrame();
    }
    // Hooking comes first because it updates the screen size, and the safe area published by the
    // next call is computed from that size.
    impl_->HookEngine();
    impl_->ReadSafeAreaSetting();
    impl_->input = UIInputFrame{};
    // A custom source replaces the engine's input completely; the two are not mixed.
    if (impl_->source) impl_->source(impl_->input);
    else impl_->ReadEngineInput(impl_->input);
    for (auto& [key, down] : impl_->input.keys) {
        int k = static_cast<int>(key);
        // Key values may come from a custom source, so they are checked before they are used as an
        // array index.
        if (k < 0 || k >= static_cast<int>(UIKey::Count)) continue;
        // Toggles on the change from up to down, so repeated down events from a held key do not
        // flip the inspector back and forth.
        if (key == UIKey::F1 && down && !impl_->keyDown[k]) impl_->inspector = !impl_->inspector;
        impl_->keyDown[k] = down;
    }
    impl_->BeginImGuiFrame();
}

void UISystem::OnUI(float) {
    ImGui::SetCurrentContext(impl_->imgui);
    if (!impl_->frameOpen) impl_->BeginImGuiFrame();
    UpdateLayoutAndEvents();
    // The canvas lists are built now if something is going to draw them. Otherwise they are put
    // off until vertexCount asks, and a non-headless run still finishes its ImGui frame.
    if (impl_->render || impl_->gl) {
        BuildDrawLists();
    } else {
        impl_->canvasLists.clear();
        impl_->canvasVertices = 0;
        impl_->canvasPending = true;
        if (impl_->cfg.headless) impl_->AssembleDrawData();
        else FinishImGuiFrame();
    }
}

void UISystem::UpdateLayoutAndEvents() {
    Impl& I = *impl_;
    // Dispatch tests pointers against stored geometry, so that geometry has to reflect this
    // frame's changes first.
    I.Layout(*this);
    I.delivered = false;
    I.Dispatch();
    if (I.delivered || I.treeDirty) I.Layout(*this);  // handlers' changes show this frame
}

// ---------------------------------------------------------------- tree

void UISystem::Impl::BuildTree(Tree& t, Transform& tf, int parent) {
    GameObject& go = tf.gameObject();
    if (!go.activeInHierarchy()) return;
    int index = static_cast<int>(t.nodes.size());
    // The recursion at the end adds more nodes and may move the vector's storage. The parent is
    // therefore passed on as an index, and the reference below is confined to its own block.
    t.nodes.emplace_back();
    {
        Node& n = t.nodes.back();
        n.go = &go;
        n.parent = parent;
        n.rect = go.GetComponent<UIRect>();
        n.canvasRoot = parent < 0 || go.GetComponent<Canvas>() != nullptr;
        n.elemBegin = static_cast<uint32_t>(t.elements.size());
        for (auto& c : go.components()) {
            auto* e = dynamic_cast<UIElement*>(c.get());
            if (!e || !e->isActiveAndEnabled()) continue;
            t.elements.push_back(e);
            // The first enabled element of each kind is used. A second graphic on the same object
            // still gets its hooks and group state, but is neither drawn nor hit through this
            // node.
            if (!n.graphic) n.graphic = dynamic_cast<UIGraphic*>(e);
            if (!n.group) n.group = dynamic_cast<UIGroup*>(e);
            if (!n.scroll) n.scroll = dynamic_cast<UIScrollList*>(e);
        }
        n.elemEnd = static_cast<uint32_t>(t.elements.size());
        n.layoutBegin = static_cast<uint32_t>(t.layoutHooks.size());
        n.childHookBegin = static_cast<uint32_t>(t.childHooks.size());
        for (uint32_t k = n.elemBegin; k < n.elemEnd; ++k) {
            UIElement* e = t.elements[k];
            // Hooks are asked for once per rebuild. An element whose answer changes later is not
            // noticed until the tree is marked dirty.
            uint8_t hooks = e->layoutHooks();
            if (hooks & UIElement::kLayoutHook) t.layoutHooks.push_back(e);
            if (hooks & UIElement::kChildrenLayoutHook) t.childHooks.push_back(e);
        }
        n.layoutEnd = static_cast<uint32_t>(t.layoutHooks.size());
        n.childHookEnd = static_cast<uint32_t>(t.childHooks.size());
        n.childBegin = static_cast<uint32_t>(t.children.size());
        n.childCount = static_cast<uint32_t>(tf.children().size());
        // The full child list is copied, inactive children included, because SnapshotsMatch
        // compares it with the live list.
        t.children.insert(t.children.end(), tf.children().begin(), tf.children().end());
    }
    for (Transform* ch : tf.children()) BuildTree(t, *ch, index);
}

// Finds children that were added, removed or reordered without a MarkTreeDirty call. Nodes come
// parent first, so a parent that lost a child is noticed before the child's own pointer is read. A
// change that leaves the child lists alone, such as a component being disabled, is not seen here
// and needs the dirty flag.
bool UISystem::Impl::SnapshotsMatch(const Tree& t) const {
    for (const Node& n : t.nodes) {
        const auto& ch = n.go->transform().children();
        if (ch.size() != n.childCount) return false;
        if (n.childCount == 0) continue;
        if (!std::equal(ch.begin(), ch.end(), t.children.begin() + n.childBegin)) return false;
    }
    return true;
}

void UISystem::Impl::Rebuild() {
    treeDirty = false;
    ++generation;
    canvases.erase(std::remove_if(canvases.begin(), canvases.end(), [](const Ref<Canvas>& r) { return !r; }),
                   canvases.end());
    // Hierarchy order of every canvas object across the loaded scenes.
    std::unordered_map<const GameObject*, int64_t> order;
    int64_t counter = 0;
    std::function<void(Transform&)> walk = [&](Transform& t) {
        if (t.gameObject().GetComponent<Canvas>()) order[&t.gameObject()] = counter;
        ++counter;
        for (Transform* c : t.children()) walk(*c);
    };
    if (Engine* e = Engine::TryGet())
        e->scenes().ForEachScene([&](Scene& s) {
            for (GameObject* r : s.roots()) walk(r->transform());
        });

    // Old trees are kept aside so a canvas that is still active takes its own back, along with its
    // draw list. Trees nobody claims are freed on return.
    std::vector<std::unique_ptr<Tree>> old = std::move(trees);
    trees.clear();
    for (auto& ref : canvases) {
        Canvas* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        bool nested = false;
        // A canvas below another active canvas gets no tree of its own. Its objects become nodes
        // of the outer tree, whose draw list and scale they share.
        for (Transform* p = c->transform().parent(); p && !nested; p = p->parent())
            if (Canvas* pc = p->gameObject().GetComponent<Canvas>(); pc && pc->isActiveAndEnabled()) nested = true;
        if (nested) continue;
        std::unique_ptr<Tree> t;
        for (auto& o : old)
            if (o && o->canvas.get() == c) t = std::move(o);
        if (!t) {
            t = std::make_unique<Tree>();
            t->canvas = Ref<Canvas>(c);
            t->list = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
        }
        t->nodes.clear();
        t->elements.clear();
        t->layoutHooks.clear();
        t->childHooks.clear();
        t->children.clear();
        t->scale = 0;  // forces a full placement
        auto it = order.find(&c->gameObject());
        // A canvas outside the loaded scenes gets the next free number, which puts it after the
        // scene canvases with the same sortOrder.
        t->order = it == order.end() ? counter++ : it->second;
        BuildTree(*t, c->transform(), -1);
        trees.push_back(std::move(t));
    }
    SortTrees();
}

void UISystem::Impl::SortTrees() {
    // Lower sortOrder draws first and hierarchy position breaks ties, so orders 1, 0, 0 put both
    // zeros first, in scene order. Sorting again at each layout picks up a changed sortOrder
    // without a rebuild.
    std::stable_sort(trees.begin(), trees.end(), [](const std::unique_ptr<Tree>& a, const std::unique_ptr<Tree>& b) {
        int sa = a->canvas ? a->canvas->sortOrder : 0, sb = b->canvas ? b->canvas->sortOrder : 0;
        return sa != sb ? sa < sb : a->order < b->order;
    });
}

void UISystem::Impl::Layout(UISystem& self) {
    if (!treeDirty)
        for (auto& t : trees)
            if (!t->canvas || !SnapshotsMatch(*t)) {
                treeDirty = true;
                break;
            }
    if (treeDirty) Rebuild();
    SortTrees();
    for (auto& t : trees) LayoutTree(self, *t);
}

void UISystem::Impl::LayoutTree(UISystem& self, Tree& t) {
    Canvas* canvas = t.canvas.get();
    float scale = canvas->scaleFactor();
    // Canvas units are screen pixels divided by the scale: 1920 x 1080 at scale 2 is a canvas of
    // 960 x 540.
    Vec2 size = screen / scale;
    bool canvasChanged = scale != t.scale || !(size == t.size);
    t.scale = scale;
    t.size = size;
    for (size_t i = 0; i < t.nodes.size(); ++i) {
        Node& n = t.nodes[i];
        const Node* p = n.parent >= 0 ? &t.nodes[static_cast<size_t>(n.parent)] : nullptr;
        // Runs before the node is placed, so a hook that changes its own rect raises the stamp and
        // is picked up by the check below in the same pass.
        for (uint32_t k = n.layoutBegin; k < n.layoutEnd; ++k) t.layoutHooks[k]->OnUILayout(self);

        // Computes the node's transform, its rect and its clip from the finished parent, and
        // records the versions they were made from. It may run twice in a pass, so it starts from
        // the parent's values each time and adds nothing to its own earlier result.
        auto place = [&] {
            if (n.canvasRoot) {
                n.m = {};
                n.local = {0, 0, size.x, size.y};
            } else if (n.rect) {
                PlaceRect(*n.rect, p->m, p->local, n.m, n.local);
            } else {  // a plain object: its children use the parent's geometry
                n.m = p->m;
                n.local = p->local;
            }
            n.inv = n.m.Inverse();
            n.tfVersion = n.go->transform().version();
            n.rectStamp = n.rect ? n.rect->stamp() : 0;
            n.clipped = p && p->clipped;
            if (n.clipped) n.clip = p->clip;
            // A list inside another list is clipped to the overlap of both viewports. The clip is
            // stored on the list's own node too, so its background graphic is cut like its
            // children.
            if (n.scroll && n.scroll->clip) {
                Rect b = ScreenBounds(n.m, n.local);
                n.clip = n.clipped ? Intersect(n.clip, b) : b;
                n.clipped = true;
            }
            n.changed = true;
        };
        n.changed = false;
        if (canvasChanged || (p && p->changed) || n.tfVersion != n.go->transform().version() ||
            (n.rect && n.rect->stamp() != n.rectStamp))
            place();

        float pa = p ? p->alpha : 1.0f;
        bool pi = p ? p->interactable : true, pb = p ? p->blocks : true;
        if (n.group) {
            // Group alphas multiply and the two flags combine with "and". A group with alpha 0.5
            // under a parent at 0.5 gives 0.25; with ignoreParentGroups it gives 0.5 and the
            // parent's flags are ignored as well.
            bool top = n.group->ignoreParentGroups;
            n.alpha = (top ? 1.0f : pa) * n.group->alpha();
            n.interactable = (top || pi) && n.group->interactable;
            n.blocks = (top || pb) && n.group->blocksRaycasts;
        } else {
            n.alpha = pa;
            n.interactable = pi;
            n.blocks = pb;
        }
        // Copied into the elements so that a widget can check its own state without searching its
        // ancestors. It is done on each pass, since a group can change without anything moving.
        for (uint32_t k = n.elemBegin; k < n.elemEnd; ++k) {
            UIElement* e = t.elements[k];
            e->groupAlpha_ = n.alpha;
            e->groupInteractable_ = n.interactable;
            e->groupBlocksRaycasts_ = n.blocks;
        }
        // The node is placed by now and its children are not. Rects the hook moves or resizes are
        // therefore placed with their new values further on in this same loop.
        for (uint32_t k = n.childHookBegin; k < n.childHookEnd; ++k) t.childHooks[k]->OnUIChildrenLayout(self);
        if (n.rect && n.rect->stamp() != n.rectStamp) place();  // a layout resized its own rect
        if (treeDirty) return;  // a hook changed the tree: rebuilt next pass
    }
}

// ---------------------------------------------------------------- raycast and events

UISystem::Impl::Hit UISystem::Impl::RaycastAll(Vec2 screenPx) {
    Hit hit;
    // The open list is tested before the canvases because it lies over its canvas and may reach
    // beyond its owner's rect and the clips around it.
    if (UIDropdown* d = static_cast<UIDropdown*>(popup.get()); d && d->expanded()) {
        if (UIRect* r = d->GetComponent<UIRect>()) {
            Vec2 local;
            if (r->ScreenToLocal(screenPx, local) && d->listRect().Contains(local)) {
                hit.popupList = d;
                hit.popupItem = d->ItemAt(local);
                return hit;
            }
        }
    }
    for (auto it = trees.rbegin(); it != trees.rend(); ++it) {
        Tree& t = **it;
        if (!t.canvas || t.scale <= 0) continue;
        Vec2 cp = screenPx / t.scale;
        // Going backwards finds the front graphic first. Alpha plays no part here: a fully faded
        // group still takes touches unless blocksRaycasts is off.
        for (size_t i = t.nodes.size(); i-- > 0;) {
            const Node& n = t.nodes[i];
            UIGraphic* g = n.graphic;
            if (!g || !g->raycastTarget || !n.blocks) continue;
            if (n.clipped && !n.clip.Contains(cp)) continue;
            // The point is taken into the rect's own space, so a rotated or scaled graphic is
            // tested exactly. A transform that cannot be inverted, as with zero scale, cannot be
            // hit.
            if (!n.m.Invertible() || !n.local.Contains(n.inv.Apply(cp))) continue;
            if (g->touchFilter && !g->touchFilter(screenPx)) continue;
            hit.go = n.go;
            return hit;
        }
    }
    return hit;
}

GameObject* UISystem::Raycast(Vec2 screenPx) {
    // Lays out just when the tree is dirty. Otherwise the answer rests on the geometry of the last
    // layout, and rects moved since then are tested at their old place.
    if (impl_->treeDirty) impl_->Layout(*this);
    return impl_->RaycastAll(screenPx).go;
}

bool UISystem::IsPointerOverUI(int pointerId) const {
    for (const auto& p : impl_->pointers)
        if (p.id == pointerId) return p.hover || p.press || p.drag;
    return false;
}

void UISystem::Impl::Deliver(Component* c, uint32_t bit, const PointerEvent& e) {
    IPointerHandler* h = AsHandler(c);
    // Checked again at each delivery, because an earlier event in the same dispatch may have
    // disabled the component. The handler's event mask is not tested here; callers do that where
    // it matters.
    if (!h || !c->isActiveAndEnabled()) return;
    delivered = true;
    switch (bit) {
        case kPointerEnter: h->OnPointerEnter(e); break;
        case kPointerExit: h->OnPointerExit(e); break;
        case kPointerDown: h->OnPointerDown(e); break;
        case kPointerUp: h->OnPointerUp(e); break;
        case kPointerClick: h->OnPointerClick(e); break;
        case kBeginDrag: h->OnBeginDrag(e); break;
        case kDrag: h->OnDrag(e); break;
        case kEndDrag: h->OnEndDrag(e); break;
        case kScroll: h->OnScroll(e); break;
        default: break;
    }
}

void UISystem::Impl::DispatchPointer(PointerState& st, const UIPointerSample& s, bool present) {
    bool down = present && s.down;
    // A pointer without a sample counts as lifted at its last known position, so its delta is
    // zero.
    Vec2 pos = present ? s.position : st.pos;
    PointerEvent e;
    e.pointerId = st.id;
    e.position = pos;
    e.delta = pos - st.pos;
    e.pressPosition = st.pressPos;
    e.dragging = st.dragging;

    bool pressedNow = down && !st.down;
    bool releasedNow = !down && st.down;

    Hit hit = RaycastAll(pos);

    // The open drop-down list takes the next press: an item selects, anywhere else closes.
    if (pressedNow) {
        if (UIDropdown* d = static_cast<UIDropdown*>(popup.get()); d && d->expanded()) {
            if (hit.popupList == d) {
                if (hit.popupItem >= 0) d->SetValue(hit.popupItem);
                d->Hide();
                delivered = true;
                st.swallowed = true;
            } else {
                d->Hide();
                delivered = true;
                st.swallowed = true;
            }
        }
    }
    // The pointer stays ignored until it lifts. Otherwise the press that closed the list would go
    // on to press, drag or click the widget behind it.
    if (st.swallowed) {
        st.down = down;
        st.pos = pos;
        if (!down) st.swallowed = false;
        return;
    }

    // Enter and exit follow the handler under the pointer; a touch leaves when it lifts.
    Component* hover = (present && (down || st.id == PointerEvent::kMouseId) && hit.go)
                           ? FindHandler(hit.go, kPointerEnter | kPointerExit)
                           : nullptr;
    // A lifting finger leaves after its up and click (below).
    bool liftingTouch = releasedNow && st.id != PointerEvent::kMouseId;
    // The old widget hears its exit before the new one hears its enter. Both are skipped while the
    // nearest handler stays the same, even if the pointer moves between that handler's children.
    if (!liftingTouch && hover != st.hover.get()) {
        if (Component* old = st.hover.get()) Deliver(old, kPointerExit, e);
        st.hover = Ref<Component>(hover);
        if (hover) Deliver(hover, kPointerEnter, e);
    }

    if (pressedNow) {
        st.down = true;
        st.pressPos = pos;
        e.pressPosition = pos;
        // A finger may land far from where the pointer was last seen; that jump is not movement
        // and must not reach the press handler as a delta.
        e.delta = {};
        st.dragging = false;
        st.eligibleForClick = true;
        Component* downH = hit.go ? FindHandler(hit.go, kPointerDown) : nullptr;
        Component* clickH = hit.go ? FindHandler(hit.go, kPointerClick) : nullptr;
        // A widget that handles clicks but not presses is still remembered as pressed, so the
        // release can find it and send the click.
        Component* pressH = downH ? downH : clickH;
        // Pressing anything but the focused field ends the typing, empty space included. Pressing
        // the field itself keeps the focus.
        if (UIInputField* f = static_cast<UIInputField*>(focused.get()); f && static_cast<Component*>(f) != pressH) {
            focused.reset();
            f->DeactivateInputField();
        }
        st.press = Ref<Component>(pressH);
        st.drag = Ref<Component>(hit.go ? FindHandler(hit.go, kDrag) : nullptr);
        if (downH) Deliver(downH, kPointerDown, e);
    } else if (down && st.down) {
        // Measured from the press position and not from the last frame, so slow movement adds up.
        // With a threshold of 10, a press at (100, 100) starts dragging at (106, 108), exactly 10
        // pixels away.
        if (st.drag && !st.dragging && (pos - st.pressPos).Length() >= cfg.dragThreshold) {
            st.dragging = true;
            e.dragging = true;
            Deliver(st.drag.get(), kBeginDrag, e);
            // A drag handler above the pressed widget (a scrolling list) takes the press from
            // it; one on the widget's own object (a draggable button) leaves the click to it.
            Component* p = st.press.get();
            Component* d = st.drag.get();
            // The references are read again after the begin event because its handler may have
            // destroyed either component. The press is also ended when the drag target is gone.
            // The widget gets an up without a click, so it does not stay drawn as pressed.
            if (p && (!d || (p != d && &p->gameObject() != &d->gameObject()))) {
                if (AsHandler(p)->pointerEvents() & kPointerUp) Deliver(p, kPointerUp, e);
                st.press.reset();
                st.eligibleForClick = false;
            }
        }
        // The sample that starts a drag also sends its first drag event, so that frame's movement
        // is not lost. A still pointer sends none.
        if (st.dragging && !(e.delta == Vec2{})) Deliver(st.drag.get(), kDrag, e);
    } else if (releasedNow) {
        Component* p = st.press.get();
        if (p && (AsHandler(p)->pointerEvents() & kPointerUp)) Deliver(p, kPointerUp, e);
        if (p && st.eligibleForClick) {
            // A click needs the release to land on the component that took the press. Up comes
            // first, then the click, then the end of a drag.
            Component* clickH = hit.go ? FindHandler(hit.go, kPointerClick) : nullptr;
            if (clickH == p) Deliver(p, kPointerClick, e);
        }
        if (st.dragging) Deliver(st.drag.get(), kEndDrag, e);
        st.down = false;
        st.dragging = false;
        st.press.reset();
        st.drag.reset();
        if (st.id != PointerEvent::kMouseId && st.hover) {
            Deliver(st.hover.get(), kPointerExit, e);
            st.hover.reset();
        }
    }
    // Stored last, because the next sample's delta is measured from it.
    st.pos = pos;

    // The wheel goes to the nearest scroll handler at or above the object under the mouse, so a
    // button inside a list still lets the list scroll.
    if (present && st.id == PointerEvent::kMouseId && !(input.scroll == Vec2{}) && hit.go)
        if (Component* sc = FindHandler(hit.go, kScroll)) {
            PointerEvent se = e;
            se.scrollDelta = input.scroll;
            Deliver(sc, kScroll, se);
        }
}

void UISystem::Impl::Dispatch() {
    bool imguiMouse = ImGui::GetIO().WantCaptureMouse;
    for (auto& st : pointers) st.seen = false;
    for (const auto& s : input.pointers) {
        // The skipped sample leaves the mouse's state unseen, so the loop below ends its press and
        // hover, and the state is dropped.
        if (s.id == PointerEvent::kMouseId && imguiMouse) continue;  // over a debug window
        PointerState* st = nullptr;
        for (auto& p : pointers)
            if (p.id == s.id) st = &p;
        if (!st) {
            pointers.push_back(PointerState{});
            st = &pointers.back();
            st->id = s.id;
            // Starts at the sample's own position, so a new pointer's first delta is zero.
            st->pos = s.position;
        }
        st->seen = true;
        UIPointerSample sample = s;
        DispatchPointer(*st, sample, true);
        // The next pointer must not be tested against nodes whose objects the last handler may
        // have removed.
        if (treeDirty) Layout(*self);  // a handler rebuilt part of the UI
    }
    // A pointer that vanished lifts where it was last seen.
    for (auto& st : pointers)
        if (!st.seen) {
            DispatchPointer(st, UIPointerSample{st.id, st.pos, false}, false);
            // A swallowed pointer returns early above and keeps its hover, so it is ended here.
            if (st.hover) {
                Deliver(st.hover.get(), kPointerExit, PointerEvent{st.id, st.pos, {}, st.pressPos, {}, false});
                st.hover.reset();
            }
        }
    pointers.erase(std::remove_if(pointers.begin(), pointers.end(), [](const PointerState& p) { return !p.seen; }),
                   pointers.end());

    // Typing goes to the focused field unless a debug window has the keyboard.
    if (UIInputField* f = static_cast<UIInputField*>(focused.get()); f && !ImGui::GetIO().WantCaptureKeyboard) {
        // Text is added before the keys are handled, so a character and a Backspace arriving in
        // the same frame cancel out.
        if (!input.text.empty()) f->Type(input.text);
        for (auto& [key, isDown] : input.keys) {
            if (!isDown) continue;
            if (key == UIKey::Backspace) f->Backspace();
            else if (key == UIKey::Enter || key == UIKey::Escape) {
                // Leaving the field stops the loop, and the frame's remaining keys are dropped.
                focused.reset();
                f->DeactivateInputField();
                break;
            }
        }
        // Set as long as a field has the focus, with or without new text, so each such frame runs
        // the second layout pass.
        delivered = true;
    } else if (f == nullptr && focused) {
        focused.reset();
    }
}

// ---------------------------------------------------------------- drawing

void UISystem::BuildDrawLists() {
    BuildCanvasLists();
    FinishImGuiFrame();
}

void UISystem::BuildCanvasLists() {
    Impl& I = *impl_;
    ImGui::SetCurrentContext(I.imgui);
    I.canvasPending = false;
    I.canvasLists.clear();
    I.canvasVertices = 0;
    // A headless run never starts an ImGui frame, which is what normally fills the data shared by
    // draw lists. The white pixel, line and font entries must point into the atlas the lists are
    // drawn with.
    if (I.cfg.headless && !I.headlessListsReady) {
        // What a frame start would set up for the lists, from the full atlas.
        I.headlessListsReady = true;
        ImFontAtlas* full = uifonts::Atlas(I.cfg.fontDir);
        ImDrawListSharedData* shared = ImGui::GetDrawListSharedData();
        shared->TexUvWhitePixel = full->TexUvWhitePixel;
        shared->TexUvLines = full->TexUvLines;
        shared->Font = uifonts::DebugFont();
        shared->FontSize = shared->Font->FontSize;
        shared->SetCircleTessellationMaxError(ImGui::GetStyle().CircleTessellationMaxError);
    }
    void* fontTex = uifonts::TextureId();
    UIDropdown* pop = popup();
    // A flat, opaque image over the whole screen (a loading screen) hides the 3D scene.
    bool covered = false;
    // Answers false in doubtful cases, since a wrong yes would hide a visible scene. The corners
    // are ordered with min and max because a mirrored rect swaps them. Half a pixel of slack
    // absorbs rounding: on a screen 1920 wide, a right edge at 1919.6 still counts. A named sprite
    // is refused, as it may have transparent parts.
    auto coversScreen = [&](const Node& n, UIGraphic* g, float scale) {
        if (n.clipped || n.m.b != 0 || n.m.c != 0) return false;
        const Vec2 p0 = n.m.Apply({n.local.x, n.local.y}), p1 = n.m.Apply({n.local.x + n.local.width, n.local.y + n.local.height});
        const float x0 = std::min(p0.x, p1.x) * scale, x1 = std::max(p0.x, p1.x) * scale;
        const float y0 = std::min(p0.y, p1.y) * scale, y1 = std::max(p0.y, p1.y) * scale;
        constexpr float kSlack = 0.5f;  // pixels
        if (!(x0 <= kSlack && y0 <= kSlack && x1 >= I.screen.x - kSlack && y1 >= I.screen.y - kSlack)) return false;
        const auto* img = dynamic_cast<const UIImage*>(g);
        return img && img->sprite().empty() && (img->type == UIImageType::Simple || img->fillAmount() >= 1) &&
               img->drawColor().a >= 1;
    };
    for (auto& tp : I.trees) {
        Tree& t = *tp;
        if (!t.canvas) continue;
        ImDrawList* dl = t.list.get();
        dl->_ResetForNewFrame();
        // Indices are 16 bits wide in ImGui's default setup. Vertex offsets let a list pass 65536
        // vertices, and they are asked for when the GL backend is running.
        dl->Flags = ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AntiAliasedLines | (I.gl ? ImDrawListFlags_AllowVtxOffset : 0);
        dl->PushTextureID(fontTex);
        dl->PushClipRect(ImVec2(0, 0), ImVec2(I.screen.x, I.screen.y));
        UIDrawContext ctx(dl, I.screen.y, t.scale, fontTex);
        bool clipOn = false;
        Rect clip;
        for (const Node& n : t.nodes) {
            UIGraphic* g = n.graphic;
            if (!g || n.alpha <= 0) continue;
            // The clip is changed only when it differs from the current one, because each change
            // can split the list into another draw call. One clip rect is on the stack at any
            // time, so each pop is followed by a push.
            if (n.clipped != clipOn || (n.clipped && !(n.clip == clip))) {
                dl->PopClipRect();
                if (n.clipped) {
                    float s = t.scale;
                    // Canvas units become pixels and y is turned over. At scale 2 on a screen 1000
                    // high, a clip at y 100 with height 50 covers 700 to 800 from the top.
                    dl->PushClipRect(ImVec2(n.clip.x * s, I.screen.y - (n.clip.y + n.clip.height) * s),
                                     ImVec2((n.clip.x + n.clip.width) * s, I.screen.y - n.clip.y * s), true);
                } else {
                    dl->PushClipRect(ImVec2(0, 0), ImVec2(I.screen.x, I.screen.y));
                }
                clipOn = n.clipped;
                clip = n.clip;
            }
            ctx.SetElement(n.m, n.alpha);
            g->Draw(ctx, n.local);
            if (!covered && n.alpha >= 1) covered = coversScreen(n, g, t.scale);
        }
        // Drawn after all nodes of its canvas and with the full-screen clip, so neither later
        // siblings nor an enclosing scroll list can cover or cut it. A canvas that sorts higher
        // still draws over it.
        if (pop && pop->expanded() && pop->GetComponentInParent<Canvas>() &&
            &pop->GetComponentInParent<Canvas>()->gameObject() == &t.canvas->gameObject()) {
            dl->PopClipRect();
            dl->PushClipRect(ImVec2(0, 0), ImVec2(I.screen.x, I.screen.y));
            if (UIRect* r = pop->GetComponent<UIRect>()) {
                UIAffine m;
                Rect l;
                r->ComputeGeometry(m, l);
                ctx.SetElement(m, pop->groupAlpha());
                pop->DrawList(ctx);
            }
        }
        dl->PopClipRect();
        dl->PopTextureID();
        // Empty lists are left out, so a canvas with nothing visible costs the renderer nothing.
        if (dl->VtxBuffer.Size > 0) {
            I.canvasLists.push_back(dl);
            I.canvasVertices += static_cast<size_t>(dl->VtxBuffer.Size);
        }
    }
    if (I.render) I.render->SetSceneCovered(covered);
}

void UISystem::FinishImGuiFrame() {
    Impl& I = *impl_;
    if (I.cfg.headless) {
        I.AssembleDrawData();
        return;
    }
    ImGui::SetCurrentContext(I.imgui);
    // The debug GUI draws over everything.
    DebugGui::CloseOpenScopes();
    if (I.inspector) I.inspectorView.Draw(&I.inspector);
    ImGui::Render();
    I.frameOpen = false;
    I.debugLists.clear();
    // These lists belong to the ImGui context and are reused by its next frame, so the pointers
    // are collected anew each time.
    if (ImDrawData* dbg = ImGui::GetDrawData())
        for (int i = 0; i < dbg->CmdListsCount; ++i) I.debugLists.push_back(dbg->CmdLists[i]);
    I.AssembleDrawData();
}

// Joins the canvas and debug lists into one draw data block and counts again from scratch, so it
// can be repeated after the canvas lists change.
void UISystem::Impl::AssembleDrawData() {
    Impl& I = *this;
    I.lists = I.canvasLists;
    I.lists.insert(I.lists.end(), I.debugLists.begin(), I.debugLists.end());
    I.vertices = I.canvasVertices;
    for (ImDrawList* l : I.debugLists) I.vertices += static_cast<size_t>(l->VtxBuffer.Size);
    ImDrawData& dd = I.drawData;
    dd.Clear();
    dd.Valid = true;
    // Points into the member vector's storage. Changing that vector without running this method
    // again would leave the pointer dangling.
    dd.CmdLists = I.lists.empty() ? nullptr : I.lists.data();
    dd.CmdListsCount = static_cast<int>(I.lists.size());
    dd.TotalVtxCount = 0;
    dd.TotalIdxCount = 0;
    for (ImDrawList* l : I.lists) {
        dd.TotalVtxCount += l->VtxBuffer.Size;
        dd.TotalIdxCount += l->IdxBuffer.Size;
    }
    dd.DisplayPos = ImVec2(0, 0);
    dd.DisplaySize = ImVec2(I.screen.x, I.screen.y);
    dd.FramebufferScale = ImVec2(1, 1);
}

size_t UISystem::vertexCount() const {
    // The first request after a deferred frame builds the lists; later ones reuse them until the
    // next OnUI.
    if (impl_->canvasPending) {
        auto* self = const_cast<UISystem*>(this);  // the deferred lists are a cache of this frame's state
        self->BuildCanvasLists();
        // The draw data still describes the empty lists of the deferred frame, so it is joined
        // again after the build.
        impl_->AssembleDrawData();
    }
    return impl_->vertices;
}
int UISystem::canvasCount() const { return static_cast<int>(impl_->trees.size()); }
std::vector<Canvas*> UISystem::canvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (auto& t : impl_->trees)
        if (Canvas* c = t->canvas.get()) out.push_back(c);
    return out;
}

// ---------------------------------------------------------------- OpenGL

bool UISystem::InitGL() {
    ImGui::SetCurrentContext(impl_->imgui);
    // Once GL is running, further calls just report success. Calling this before the render system
    // is hooked also keeps HookEngine from adding an overlay of its own.
    if (!impl_->gl) impl_->gl = UIGLBackend::Init();
    return impl_->gl;
}

void UISystem::RenderGL() {
    // Does nothing until GL is running and a first frame has been assembled. The same lists can be
    // drawn again if no new frame was built.
    if (!impl_->gl || !impl_->drawData.Valid) return;
    ImGui::SetCurrentContext(impl_->imgui);
    impl_->UploadImages();
    UIGLBackend::Render(&impl_->drawData);
}

void UISystem::ShutdownGL() {
    if (!impl_->gl) return;
    ImGui::SetCurrentContext(impl_->imgui);
    Impl& I = *impl_;
    // Textures go first, while the backend that made them is still up.
    for (void* t : I.retired) UIGLBackend::DestroyTexture(t);
    I.retired.clear();
    for (auto& [name, img] : I.images) {
        UIGLBackend::DestroyTexture(img.texture);
        img.texture = nullptr;
        // The sprites drop their texture pointers too, so lists built after this do not refer to
        // destroyed textures.
        I.sprites[name].texture = nullptr;
        I.pendingImages = true;  // uploaded again if GL starts again
    }
    UIGLBackend::Shutdown();
    impl_->gl = false;
}

bool UISystem::glReady() const { return impl_->gl; }

}  // namespace engine
