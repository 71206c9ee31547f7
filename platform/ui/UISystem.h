// UISystem.h -- runs the retained UI each frame: layout, pointer events, draw lists, debug GUI.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

class Canvas;
class GameObject;
class UIDropdown;
class UIInputField;

enum class UIKey { Backspace, Delete, Enter, Escape, Tab, Left, Right, Up, Down, Home, End, F1, Count };

// One pointer as the input layer sees it this frame. Screen pixels, origin bottom-left, y up.
struct UIPointerSample {
    int id = -1;  // -1 the mouse (left button), touches their finger id
    Vec2 position;
    bool down = false;
};

// Everything the UI reads from input in one frame. The mouse is listed while it hovers too;
// a touch only while its finger is down.
struct UIInputFrame {
    std::vector<UIPointerSample> pointers;
    // The mouse for the debug GUI when it is not among the pointers (touch emulation on).
    bool hasMouse = false;
    Vec2 mousePosition;
    bool mouseDown = false;
    Vec2 scroll;       // wheel steps, y up
    std::string text;  // typed this frame, UTF-8
    std::vector<std::pair<UIKey, bool>> keys;  // key transitions in order (true = went down)
    bool ctrl = false, shift = false;
};

struct UISprite {
    const void* texture = nullptr;
    Vec2 uvMin{0, 0}, uvMax{1, 1};
};

struct UISystemConfig {
    std::string fontDir;             // empty: the source tree's data/fonts
    Vec2 screenSize{1280, 720};      // until a window or App reports one
    float dragThreshold = 8;         // pixels a press moves before it becomes a drag
    // Nothing will draw this UI (a headless run): no debug GUI frame is ever opened and text is
    // laid out from the fonts' metrics; the full atlas is built only if draw lists are asked for.
    bool headless = false;
};

class UISystem : public System {
public:
    explicit UISystem(UISystemConfig cfg = {});
    ~UISystem() override;
    // Starts building the shared font atlas in the background (natively) so a window run's
    // set-up overlaps it; the first UISystem waits for it.
    static void PrebuildFonts(const std::string& fontDir);
    const char* name() const override { return "ui"; }

    // Opens the debug GUI frame (game code may call DebugGui from then until the UI phase).
    void OnInputPoll() override;
    // Layout, pointer events, draw lists, then the debug GUI frame is closed.
    void OnUI(float dt) override;
    void OnSceneUnloading(Scene&) override;

    // The live system, or null.
    static UISystem* Get();

    Vec2 screenSize() const;
    void SetScreenSize(Vec2 pixels);
    // Screen pixels, origin bottom-left, within the screen. In order: what SetSafeArea set, the
    // setting "ui.safeAreaInsets" ({left, right, top, bottom} pixels, simulated notches on
    // desktop), else App::safeArea() (the device's). A simulated area is also published to App.
    Rect safeArea() const;
    void SetSafeArea(Rect pixels);
    void ClearSafeArea();
    // Screen size of the live system, or the default when there is none.
    static Vec2 CurrentScreenSize();

    // Where the UI reads input each frame. By default engine::Input: the mouse as pointer -1
    // (unless mouse-touch emulation makes it finger 0), every touch by finger id, the wheel,
    // editing keys and, on a display, the text SDL reports typed.
    using InputSource = std::function<void(UIInputFrame&)>;
    void SetInputSource(InputSource source);
    float dragThreshold() const;

    void RegisterSprite(const std::string& name, UISprite sprite);
    // A sprite from an RGBA image (rows top to bottom, 4 bytes a texel), uploaded once GL is up;
    // until then, and headless, images using it draw their flat colour.
    bool RegisterSpriteImage(const std::string& name, int width, int height, std::vector<unsigned char> rgba);
    const UISprite* FindSprite(const std::string& name) const;

    // The two halves of OnUI (benchmarks time them apart).
    void UpdateLayoutAndEvents();
    void BuildDrawLists();  // both halves below, as a frame with a renderer does
    void BuildCanvasLists();
    void FinishImGuiFrame();  // the debug GUI's lists and the draw data

    // Topmost graphic that takes touches at a screen point (respecting groups, clips, filters).
    GameObject* Raycast(Vec2 screenPx);
    bool IsPointerOverUI(int pointerId) const;

    // Draw statistics of the last BuildDrawLists.
    size_t vertexCount() const;
    int canvasCount() const;
    // Root canvases in draw order, as of the last layout.
    std::vector<Canvas*> canvasesInDrawOrder() const;

    // Widgets call these.
    void MarkTreeDirty();
    // Changes each time the tree is rebuilt: after any UI component is enabled, disabled,
    // added or destroyed, or the hierarchy under a canvas changes. Caches of components on
    // other objects stay valid while it holds.
    uint32_t treeGeneration() const;
    void RegisterCanvas(Canvas* c);
    void UnregisterCanvas(Canvas* c);
    void Focus(UIInputField* field);
    UIInputField* focused() const;
    void OpenPopup(UIDropdown* d);
    void ClosePopup(UIDropdown* d);
    UIDropdown* popup() const;

    // The debug GUI's frame is open (DebugGui calls draw); makes its context current.
    bool BeginDebugGuiCall();

    // Debug inspector (F1): the scene tree and the selected object's fields, editable.
    bool inspectorOpen() const;
    void SetInspectorOpen(bool open);
    // The object whose fields the inspector shows (null: none, or destroyed).
    void Inspect(GameObject* go);
    GameObject* inspected() const;

    // OpenGL: call with the window's context current. Init once, then RenderGL inside the
    // renderer's overlay each frame; Shutdown before the context goes.
    bool InitGL();
    void RenderGL();
    void ShutdownGL();
    bool glReady() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
