// CompoundGameUi.h -- the game scene's fixed wiring: localisation, analytics, the ad manager and its
// panels, the music, the death scenes and the player's canvas (in-game controls, pause menu, caught
// panel, offer dialog, interaction widgets) and the places of the two death scenes. Their references name only the scene's fixed objects
// (Player, Player/Head, GameManager, Canvas/...), so the same block serves both game modes. The
// language list is the menu's, in the same order, since "LanguageIndex" indexes it.
//
// Layout: a 1280x720 canvas matched on height, so a wider or narrower screen only moves the edges.
// The controls sit in the safe area: the joystick bottom left, the look field on the right half,
// the action buttons in an arc under the right thumb (the primary one, interact or fill, largest
// and nearest the corner, hide beside it, crouch above it), shoot in a place of its own higher up
// the right edge, pause top right, stamina top left. Drop sits beside the joystick under the left
// thumb, away from Use: a stray drop is a noise the guard comes to. The colours and type are the menu's.
#pragma once

#include <string>

#include "tools/ArtJson.h"

namespace compound {

namespace gameui {

using nlohmann::json;

struct C4 {
    float r, g, b, a;
};
inline json A(C4 c) { return json::array({art::R(c.r), art::R(c.g), art::R(c.b), art::R(c.a)}); }
inline json P(float x, float y) { return json::array({art::R(x), art::R(y)}); }

// The menu's palette.
constexpr C4 kInk{0.92f, 0.86f, 0.78f, 1};         // titles and labels
constexpr C4 kRed{0.85f, 0.12f, 0.1f, 1};          // the game's accent
constexpr C4 kGold{0.95f, 0.75f, 0.3f, 1};
constexpr C4 kButton{0.16f, 0.17f, 0.2f, 0.92f};   // flat menu button
constexpr C4 kButtonRed{0.45f, 0.08f, 0.07f, 0.95f};
constexpr C4 kCard{0.08f, 0.07f, 0.08f, 0.97f};
constexpr C4 kPlate{0.07f, 0.07f, 0.08f, 0.62f};   // behind a round control over the scene
constexpr C4 kShadow{0, 0, 0, 0.85f};
constexpr C4 kClear{0, 0, 0, 0};

inline json Rect(json amin, json amax, json pos, json size, json pivot = nullptr) {
    json r = {{"type", "UIRect"}, {"anchorMin", amin}, {"anchorMax", amax}, {"anchoredPosition", pos}, {"sizeDelta", size}};
    if (!pivot.is_null()) r["pivot"] = pivot;
    return r;
}
// Anchored at one point of the parent (0..1 each way), its pivot there too unless given.
inline json At(float ax, float ay, float x, float y, float w, float h) { return Rect(P(ax, ay), P(ax, ay), P(x, y), P(w, h)); }
inline json Centered(float x, float y, float w, float h) { return At(0.5f, 0.5f, x, y, w, h); }
inline json Stretch(float inset = 0) { return Rect(P(0, 0), P(1, 1), P(0, 0), P(-2 * inset, -2 * inset)); }

inline json Obj(const std::string& name, json components, json children = json::array(), bool active = true) {
    json o = {{"name", name}, {"components", std::move(components)}};
    if (!children.empty()) o["children"] = std::move(children);
    if (!active) o["active"] = false;
    return o;
}

inline json Image(C4 color, const char* sprite = nullptr, bool raycast = false) {
    json i = {{"type", "UIImage"}, {"color", A(color)}, {"raycastTarget", raycast}};
    if (sprite) i["sprite"] = sprite;
    return i;
}

struct TextStyle {
    float size = 28;
    const char* align = "MiddleCenter";
    C4 color = kInk;
    bool bold = false;
    bool shadow = true;      // over the scene every line gets one
    C4 backing = kClear;     // a box hugging the lines
};
inline json Text(const std::string& text, TextStyle s) {
    json t = {{"type", "UIText"}, {"text", text}, {"fontSize", s.size}, {"alignment", s.align}, {"color", A(s.color)},
              {"fontStyle", s.bold ? "Bold" : "Normal"}, {"raycastTarget", false}};
    if (s.shadow) t["shadowColor"] = A(kShadow);
    if (s.backing.a > 0) t["backgroundColor"] = A(s.backing);
    return t;
}
// A text object; with a key, TextLocalization replaces the English text by the player's language.
inline json Label(const std::string& name, const char* key, const std::string& english, json rect, TextStyle s,
                  bool active = true) {
    json comps = json::array({std::move(rect), Text(english, s)});
    if (key) comps.push_back({{"type", "TextLocalization"}, {"TextKey", key}});
    return Obj(name, std::move(comps), json::array(), active);
}

inline json Call(const std::string& target, const char* method, json arg = nullptr) {
    json c = {{"target", target}, {"method", method}};
    if (!arg.is_null()) c["arg"] = std::move(arg);
    return c;
}

// A flat menu-style button with a localized label.
inline json MenuButton(const std::string& name, const char* key, const std::string& english, json rect, json calls,
                       C4 color = kButton, float size = 30) {
    return Obj(name, json::array({std::move(rect), Image(color, nullptr, true), {{"type", "UIButton"}, {"onClick", std::move(calls)}}}),
               json::array({Label("Label", key, english, Stretch(6), {.size = size, .shadow = false})}));
}

// The keyboard key that does the same, in the corner of a round button.
// Shown only while the keyboard is the device used last (ControlSchemeSwitch).
inline json KeyCap(const char* key) {
    json t = Text(key, {.size = 17, .color = {0.92f, 0.86f, 0.78f, 0.85f}, .bold = true, .shadow = false, .backing = {0, 0, 0, 0.6f}});
    t["backgroundPadding"] = P(6, 2);
    return Obj("Key", json::array({At(0.84f, 0.84f, 0, 0, 30, 24), t}));
}

// A round on-screen button: a dark plate with a rim, a glyph for an icon and a short label under
// it. `extra` components go on the button object (its handler). The label's size, by default a
// sixth of the button, is smaller where a language's word for it runs long.
inline json RoundButton(const std::string& name, float x, float y, float d, C4 rim, const char* glyph, const char* key,
                        const std::string& english, const char* keyCap, json extra, bool active, C4 plate = kPlate,
                        float labelSize = 0, float anchorX = 1) {
    json comps = json::array({At(anchorX, 0, x, y, d, d), Image(plate, "ui/disc", true)});
    for (json& c : extra) comps.push_back(std::move(c));
    json kids = json::array({Obj("Rim", json::array({Stretch(), Image(rim, "ui/ring")})),
                             Obj("Icon", json::array({Centered(0, d * 0.12f, d, d * 0.45f), Text(glyph, {.size = d * 0.34f})})),
                             Label("Label", key, english, Centered(0, -d * 0.2f, d * 0.9f, d * 0.26f),
                                   {.size = labelSize > 0 ? labelSize : d * 0.17f, .bold = true})});
    if (keyCap) kids.push_back(KeyCap(keyCap));
    return Obj(name, std::move(comps), std::move(kids), active);
}

// ---------------------------------------------------------------- the controls

constexpr float kPrimaryX = -135, kPrimaryY = 165, kPrimaryD = 164;  // interact / fill
constexpr float kDropX = 410, kDropY = 110;                          // from the bottom left

// Every key letter on the controls, and the pause menu's line of keys: what the control scheme
// switch shows while the keyboard is in use.
inline json KeyHintPaths() {
    json p = json::array();
    for (const char* b : {"InteractionBtn", "DropBtn", "ShootBtn", "CrouchBtn", "HideBtn"})
        p.push_back(std::string("Canvas/Controls/") + b + "/Key");
    p.push_back("Canvas/PauseMenu/Keys");
    return p;
}

inline json Controls() {
    json kids = json::array();
    // The look field takes what no button above it takes (drawn first, hit last).
    kids.push_back(Obj("LookField", json::array({Rect(P(0.5f, 0), P(1, 1), P(0, 0), P(0, 0)), Image(kClear, nullptr, true),
                                                 {{"type", "FixedTouchField"}}})));
    // The interaction ray leaves the view's centre: a faint dot shows where.
    kids.push_back(Obj("Crosshair", json::array({Centered(0, 0, 8, 8), Image({0.92f, 0.86f, 0.78f, 0.55f}, "ui/disc")})));
    kids.push_back(Obj("InteractionCircle",
                       json::array({Centered(0, 0, 96, 96), Image(kGold, "ui/ring")}),
                       json::array({Obj("Halo", json::array({Centered(0, 0, 136, 136), Image({0.95f, 0.75f, 0.3f, 0.35f}, "ui/ringThin")}))}),
                       false));
    kids.push_back(Obj("ItemName", json::array({Centered(0, -100, 800, 50), Text("", {.size = 30, .bold = true, .backing = {0, 0, 0, 0.55f}})}),
                       json::array(), false));
    // The keypad read-out, left of the keypad in view: the key aimed at, and the code typed so far.
    kids.push_back(Obj("KeypadInfo",
                       json::array({Centered(-300, 100, 160, 90), Text("", {.size = 72, .color = kGold, .bold = true, .backing = {0.05f, 0.05f, 0.06f, 0.75f}})}),
                       json::array({Label("Caption", "UiKeypadKey", "Key", At(0.5f, 1, 0, 34, 240, 30), {.size = 22}),
                                    Obj("Typed", json::array({At(0.5f, 0, 0, -40, 240, 56),
                                                              Text("0000", {.size = 44, .bold = true, .backing = {0.05f, 0.05f, 0.06f, 0.75f}})})),
                                    Label("TypedCaption", "UiKeypadCode", "Code", At(0.5f, 0, 0, -90, 240, 30), {.size = 22})}),
                       false));
    // Stamina, top left: the icon, or while exhausted the warning, and the bar.
    kids.push_back(Obj("Stamina", json::array({Rect(P(0, 1), P(0, 1), P(36, -30), P(330, 44), P(0, 1))}),
                       json::array({Obj("Icon", json::array({Rect(P(0, 0.5f), P(0, 0.5f), P(0, 0), P(36, 44), P(0, 0.5f)),
                                                             Text("\u21AF", {.size = 34, .color = kGold, .bold = true})})),
                                    Label("Warning", "UiExhausted", "Exhausted", Rect(P(0, 0.5f), P(0, 0.5f), P(44, -36), P(300, 30), P(0, 0.5f)),
                                          {.size = 24, .align = "MiddleLeft", .color = kRed, .bold = true}, false),
                                    Obj("Back", json::array({Rect(P(0, 0.5f), P(0, 0.5f), P(44, 0), P(250, 14), P(0, 0.5f)), Image({0, 0, 0, 0.55f})}),
                                        json::array({Obj("Bar", json::array({Stretch(3),
                                                                             {{"type", "UIImage"}, {"imageType", "Filled"}, {"fillMethod", "Horizontal"},
                                                                              {"fillAmount", 1}, {"color", A(kGold)}, {"raycastTarget", false}}}))}))})));
    // The movement joystick under the left thumb.
    kids.push_back(Obj("Joystick",
                       json::array({At(0, 0, 190, 190, 240, 240), Image({1, 1, 1, 0.3f}, "ui/ring", true),
                                    {{"type", "UIJoystick"}, {"handle", "Canvas/Controls/Joystick/Handle"}, {"handleRange", 1}}}),
                       json::array({Obj("Fill", json::array({Stretch(), Image({1, 1, 1, 0.07f}, "ui/disc")})),
                                    Obj("Handle", json::array({Centered(0, 0, 100, 100), Image({0.92f, 0.86f, 0.78f, 0.38f}, "ui/disc")}))})));
    kids.push_back(Obj("PauseBtn",
                       json::array({At(1, 1, -58, -58, 76, 76), Image(kPlate, "ui/disc", true),
                                    {{"type", "UIButton"}, {"onClick", json::array({Call("GameManager", "PauseGame")})}}}),
                       json::array({Obj("Rim", json::array({Stretch(), Image({0.92f, 0.86f, 0.78f, 0.45f}, "ui/ring")})),
                                    Obj("BarL", json::array({Centered(-8, 0, 9, 28), Image(kInk)})),
                                    Obj("BarR", json::array({Centered(8, 0, 9, 28), Image(kInk)}))})));
    // The action buttons under the right thumb; none overlaps another whichever are shown.
    const C4 rim{0.92f, 0.86f, 0.78f, 0.5f};
    kids.push_back(RoundButton("InteractionBtn", kPrimaryX, kPrimaryY, kPrimaryD, kGold, "\u25C9", "UiUse", "Use", "E",
                               json::array({{{"type", "UIButton"}, {"onClick", json::array({Call("Player/Head", "Interact")})}}}), false,
                               {0.4f, 0.07f, 0.06f, 0.78f}, 24));
    // Beside the joystick, under the left thumb: far from Use, never where the right thumb lands.
    kids.push_back(RoundButton("DropBtn", kDropX, kDropY, 112, rim, "\u2193", "UiDrop", "Drop", "T",
                               json::array({{{"type", "UIButton"}, {"onClick", json::array({Call("Player/Head", "DropItem")})}}}), false,
                               kPlate, 0, 0));
    kids.push_back(RoundButton("ShootBtn", -150, 500, 124, kRed, "\u25CE", "UiShoot", "Shoot", "Q",
                               json::array({{{"type", "UIButton"}, {"onClick", json::array({Call("Player/Head", "Shoot")})}}}), false));
    // Crouching swaps the button's own sprite: a rim standing, a filled disc while crouched.
    json crouch = RoundButton("CrouchBtn", -125, 352, 110, rim, "\u25BC", "UiCrouch", "Crouch", "C",
                              json::array({{{"type", "UIButton"}, {"onClick", json::array({Call("GameManager", "Crouch")})}}}), true,
                              {0.85f, 0.55f, 0.2f, 0.85f}, 17);
    crouch["components"][1]["sprite"] = "ui/ring";
    crouch["children"].erase(0);  // the sprite is the rim
    kids.push_back(crouch);
    // The game writes "Hide" / "Unhide" into the label itself, each time in the player's language.
    json hide = RoundButton("HideBtn", -335, 118, 124, rim, "\u25D0", "UiHide", "Hide", "R",
                            json::array({{{"type", "UIButton"}, {"onClick", json::array({Call("Player", "HidePlayer")})}}}), false, kPlate, 16);
    kids.push_back(hide);
    return Obj("Controls", json::array({Stretch(), {{"type", "UISafeArea"}}}), std::move(kids), false);
}

// The fill button and gauge keep their own place under the canvas (the helicopter's wiring names
// them there), each a safe-area frame around what it draws; a press on the face reaches the
// frame's fuelFillButton.
inline json FillButton() {
    json face = Obj("Face", json::array({At(1, 0, kPrimaryX, kPrimaryY, kPrimaryD, kPrimaryD), Image({0.55f, 0.36f, 0.08f, 0.85f}, "ui/disc", true)}),
                    json::array({Obj("Rim", json::array({Stretch(), Image(kGold, "ui/ring")})),
                                 Obj("Icon", json::array({Centered(0, 24, 160, 50), Text("\u25AE\u25AE\u25AF", {.size = 34, .color = kGold, .shadow = false})})),
                                 Label("Label", "UiFill", "Fill", Centered(0, -12, 150, 40), {.size = 30, .bold = true, .shadow = false}),
                                 Label("Hold", "UiHold", "hold", Centered(0, -44, 150, 28), {.size = 18, .color = {0.92f, 0.86f, 0.78f, 0.8f}, .shadow = false})}));
    return Obj("FillBtn", json::array({Stretch(), {{"type", "UISafeArea"}}, {{"type", "fuelFillButton"}}}), json::array({face}), false);
}

inline json FillGauge() {
    return Obj("FillGauge",
               json::array({Stretch(), {{"type", "UISafeArea"}},
                            {{"type", "UISlider"}, {"minValue", 0}, {"maxValue", 1}, {"value", 0}, {"interactable", false},
                             {"fillRect", "Canvas/FillGauge/Bar/Fill"}}}),
               json::array({Label("Caption", "UiFuel", "Fuel", Centered(0, -118, 420, 32), {.size = 24, .bold = true}),
                            Obj("Bar", json::array({Centered(0, -150, 420, 22), Image({0, 0, 0, 0.6f})}),
                                json::array({Obj("Fill", json::array({Stretch(), Image(kGold)}))}))}),
               false);
}

// ---------------------------------------------------------------- panels

inline json CaughtPanel() {
    // Shown by the capture scene and never hidden by it: it fades out itself, and is gone within
    // the two seconds the scene waits before the next day's title, so each reads on its own.
    return Obj("EndScreen",
               json::array({Stretch(), Image({0.14f, 0, 0, 0.62f}), {{"type", "UIGroup"}},
                            {{"type", "UIAutoHide"}, {"showSeconds", 1.45}, {"fadeInSeconds", 0.3}, {"fadeOutSeconds", 0.45}}}),
               json::array({Label("Title", "UiCaught", "Caught!", Centered(0, 40, 1000, 120), {.size = 96, .color = kRed, .bold = true}),
                            Label("Info", "UiCaughtInfo", "Everything goes black.", Centered(0, -50, 900, 50), {.size = 32})}),
               false);
}

inline json Card(float w, float h, json children) {
    return Obj("Card", json::array({Centered(0, 0, w, h), Image(kCard, nullptr, true)}), std::move(children));
}

inline json OfferDialog() {
    return Obj("NewDayDialog", json::array({Stretch(), Image({0, 0, 0, 0.6f}, nullptr, true)}),
               json::array({Card(720, 400,
                                 json::array({Label("Title", "UiOfferTitle", "One more day?", At(0.5f, 1, 0, -60, 660, 64), {.size = 46, .color = kRed, .bold = true, .shadow = false}),
                                              Label("Info", "UiOfferInfo", "You were caught on the last day. Watch a short video to get a bonus day.",
                                                    Rect(P(0, 0), P(1, 1), P(0, 10), P(-90, -200)), {.size = 28, .shadow = false}),
                                              MenuButton("Accept", "UiOfferWatch", "Watch a video", At(0.5f, 0, -170, 70, 300, 76),
                                                         json::array({Call("GameManager", "GiveExtraDay")}), kButtonRed),
                                              MenuButton("Refuse", "UiOfferRefuse", "No thanks", At(0.5f, 0, 170, 70, 260, 76),
                                                         json::array({Call("GameManager", "Death")}))}))}),
               false);
}

inline json PauseMenu() {
    const char* slider = "Canvas/PauseMenu/Card/Sensitivity";
    json sens = Obj("Sensitivity",
                    json::array({Centered(0, 40, 520, 30), Image({0.25f, 0.25f, 0.28f, 1}, nullptr, true),
                                 {{"type", "UISlider"}, {"minValue", 0.05}, {"maxValue", 1}, {"value", 0.3},
                                  {"fillRect", std::string(slider) + "/Fill"}, {"handleRect", std::string(slider) + "/Handle"},
                                  {"onValueChanged", json::array({Call("GameManager", "ChangeSensitivity")})}}}),
                    json::array({Obj("Fill", json::array({Rect(P(0, 0), P(0, 1), P(0, 0), P(0, 0)), Image({0.7f, 0.15f, 0.12f, 1})})),
                                 Obj("Handle", json::array({Rect(P(0, 0.5f), P(0, 0.5f), P(0, 0), P(32, 56)), Image({0.92f, 0.9f, 0.86f, 1})}))}));
    sens["children"][1]["components"][0]["sizeDelta"] = P(30, 50);
    // The switch is a lamp with its state in words: lit, with "On", while stamina is on; dimmed to
    // half, with "Off", when it is off (the stamina switch sets the alpha and picks the word).
    const std::string sw = "Canvas/PauseMenu/Card/Stamina/Switch";
    json stamina = Obj("Stamina", json::array({Centered(0, -70, 640, 70)}),
                       json::array({Label("Label", "UiStamina", "Stamina", Rect(P(0, 0.5f), P(0, 0.5f), P(0, 10), P(420, 40), P(0, 0.5f)),
                                          {.size = 30, .align = "MiddleLeft", .shadow = false}),
                                    Label("Info", "UiStaminaInfo", "When it is on, running tires you out.",
                                          Rect(P(0, 0.5f), P(0, 0.5f), P(0, -22), P(440, 28), P(0, 0.5f)),
                                          {.size = 20, .align = "MiddleLeft", .color = {0.8f, 0.78f, 0.74f, 1}, .shadow = false}),
                                    Obj("Switch",
                                        json::array({Rect(P(1, 0.5f), P(1, 0.5f), P(0, 0), P(170, 52), P(1, 0.5f)), Image({0.85f, 0.55f, 0.2f, 1}, nullptr, true),
                                                     {{"type", "UIButton"}, {"onClick", json::array({Call(sw, "OnClick_StaminaToggle")})}},
                                                     {{"type", "StaminaController"}, {"staminaMeter01", sw}, {"staminaMeter02", sw + "/Lamp"},
                                                      {"onLabel", sw + "/On"}, {"offLabel", sw + "/Off"}}}),
                                        json::array({Obj("Lamp", json::array({Centered(-62, 0, 18, 18), Image({1, 0.97f, 0.85f, 1}, "ui/disc")})),
                                                     Label("On", "UiOn", "On", Centered(12, 0, 130, 44),
                                                           {.size = 26, .color = {0.1f, 0.06f, 0.02f, 1}, .bold = true, .shadow = false}),
                                                     Label("Off", "UiOff", "Off", Centered(12, 0, 130, 44),
                                                           {.size = 26, .color = {0.92f, 0.86f, 0.78f, 1}, .bold = true, .shadow = false}, false)}))}));
    return Obj("PauseMenu", json::array({Stretch(), Image({0, 0, 0, 0.72f}, nullptr, true)}),
               json::array({Label("Title", "UiPaused", "Paused", At(0.5f, 1, 0, -56, 1000, 80), {.size = 54, .bold = true}),
                            Card(760, 480,
                                 json::array({MenuButton("Resume", "UiResume", "Resume", At(0.5f, 1, 0, -62, 380, 80),
                                                         json::array({Call("GameManager", "ResumeGame")}), kButtonRed, 36),
                                              Label("SensitivityLabel", "MenuSensitivity", "Look sensitivity", Centered(0, 96, 640, 40), {.size = 30, .shadow = false}),
                                              sens, stamina,
                                              MenuButton("MainMenu", "EndMainMenu", "Main menu", At(0.5f, 0, 0, 56, 300, 70),
                                                         json::array({Call("GameManager", "MainMenu")}))})),
                            Label("Keys", "UiKeysHelp", "Keyboard: W A S D move, the mouse looks, E use, T drop, R hide, C crouch, Q shoot",
                                  At(0.5f, 0, 0, 46, 1000, 40), {.size = 22, .color = {0.8f, 0.78f, 0.74f, 1}})}),
               false);
}

// ---------------------------------------------------------------- the ad manager's panels

// A notice with an OK button that hides it (the ad manager only ever shows it).
inline json AdNotice(const char* name, const char* key, const std::string& english) {
    const std::string self = std::string("AdsManager/") + name;
    return Obj(name, json::array({Stretch(), Image({0, 0, 0, 0.55f}, nullptr, true), {{"type", "UIAutoHide"}}}),
               json::array({Card(700, 240, json::array({Label("Label", key, english, Rect(P(0, 0), P(1, 1), P(0, 40), P(-60, -110)), {.size = 30, .shadow = false}),
                                                        MenuButton("OkButton", "MenuOk", "OK", At(0.5f, 0, 0, 52, 200, 64),
                                                                   json::array({Call(self, "Hide")}))}))}),
               false);
}

inline json AdsManagerObject() {
    // No sample units and no "test ads" tag in the shipped scenes: the rewarded unit is the
    // deployment's setting (ads.rewardedUnit), which the local ad network serves like any other.
    return Obj("AdsManager",
               json::array({{{"type", "Canvas"}, {"referenceResolution", P(1280, 720)}, {"matchWidthOrHeight", 1}, {"sortOrder", 20}},
                            {{"type", "AdsManager"}, {"ShowTestAds", false}, {"testText", "AdsManager/TestText"}, {"loadingAd", "AdsManager/LoadingAd"},
                             {"adFailed", "AdsManager/AdFailed"}, {"adClosed", "AdsManager/AdClosed"}}}),
               json::array({Obj("LoadingAd", json::array({Stretch(), Image({0, 0, 0, 0.85f}, nullptr, true)}),
                                json::array({Label("Label", "MenuAdLoading", "Loading the video...", Centered(0, 0, 1000, 60), {.size = 36})}), false),
                            AdNotice("AdFailed", "MenuAdFailed", "No video is available right now."),
                            AdNotice("AdClosed", "MenuAdClosed", "Watch the whole video to get the reward."),
                            Label("TestText", "AdsTestMarker", "Test ads", At(0.5f, 1, 0, -18, 160, 28),
                                  {.size = 18, .color = kGold, .bold = true, .shadow = false, .backing = {0, 0, 0, 0.6f}}, false)}));
}

// ---------------------------------------------------------------- the player's canvas

// The on-device log console, closed until a three-finger tap or F2 (a player taps too fast for
// the triple press).
inline json DebugConsole() {
    return Obj("DebugConsole", json::array({{{"type", "ConsoleToGUI"}, {"allowConsole", false}, {"triplePress", false}}}));
}

// A race's news of the rival, one short line at the top; shown by RaceHud only in a race.
inline json RivalLine() {
    return Obj("RivalLine", json::array({At(0.5f, 1, 0, -40, 720, 40), Text("", {.size = 24, .color = kGold, .backing = {0, 0, 0, 0.6f}})}),
               json::array(), false);
}

inline json PlayerCanvas() {
    json kids = json::array();
    kids.push_back(Controls());
    kids.push_back(FillGauge());
    kids.push_back(FillButton());
    // Below the stamina bar and the pause button even on a 4:3 screen, two lines at most.
    // Placed inside the safe area (below a notch); the group lets it fade in.
    kids.push_back(Obj("HintArea", json::array({Stretch(), {{"type", "SafeSpaceAdaption"}}}),
                       json::array({Obj("HintText", json::array({At(0.5f, 1, 0, -140, 800, 100),
                                                                 Text("", {.size = 30, .backing = {0, 0, 0, 0.6f}}),
                                                                 {{"type", "UIGroup"}}}),
                                        json::array(), false),
                                    RivalLine()})));
    // Under the caught panel: the view goes dark from the catch to the panel and lightens again
    // as the next day's title comes (0.8 + 3 s, the panel's 2 s, then a second to wake).
    kids.push_back(Obj("CaptureShade",
                       json::array({Stretch(), Image({0, 0, 0, 0.92f}), {{"type", "UIGroup"}},
                                    {{"type", "UIAutoHide"}, {"showSeconds", 5.8}, {"fadeInSeconds", 3.8}, {"fadeOutSeconds", 1.0}}}),
                       json::array(), false));
    kids.push_back(CaughtPanel());
    // Above the caught panel, which fades out under it.
    json day = Text("Day 1", {.size = 100, .bold = true, .backing = {0, 0, 0, 0.35f}});
    day["backgroundPadding"] = P(44, 14);
    kids.push_back(Obj("DayText", json::array({Centered(0, 40, 1100, 220), day}), json::array(), false));
    kids.push_back(OfferDialog());
    kids.push_back(PauseMenu());
    return Obj("Canvas", json::array({{{"type", "Canvas"}, {"referenceResolution", P(1280, 720)}, {"matchWidthOrHeight", 1}}}), std::move(kids));
}

}  // namespace gameui

inline nlohmann::json FixedObjects() {
    using namespace gameui;
    json langs = json::array();
    const char* const list[][3] = {{"English", "EN", "1"},    {"French", "FR", "1"},  {"German", "DE", "0"},  {"Japanese", "JP", "0"},
                                   {"Spanish", "SP", "1"},    {"Italian", "IT", "1"}, {"Korean", "KO", "0"},  {"Portuguese", "PT", "1"},
                                   {"Russian", "RU", "1"},    {"Turkish", "TR", "1"}};
    for (const auto& l : list)
        langs.push_back({{"LanguageName", l[0]}, {"AllowLanguage", l[2][0] == '1'}, {"languageCode", l[1]}, {"languageFont", "DejaVuSans"}});
    json out = json::array();
    out.push_back(Obj("Localization", json::array({{{"type", "Localization"}, {"webURL", ""}, {"langAsset", {{"Languages", langs}}}}})));
    out.push_back(Obj("Analytics", json::array({{{"type", "AnalyticsController"}}})));
    out.push_back(AdsManagerObject());
    out.push_back(Obj("Music", json::array({{{"type", "AudioSource"}, {"playOnAwake", false}, {"loop", true}},
                                            {{"type", "AudioManager"}, {"clips", json::array({"MusicCalm", "MusicChase"})}}})));
    out.push_back(Obj("BackgroundMusic", json::array({{{"type", "AudioSource"}, {"playOnAwake", false}, {"loop", true}},
                                                      {{"type", "musicControl"}, {"backgroundClip", "AmbientNight"}}})));
    out.push_back(PlayerCanvas());
    out.push_back(Obj("RaceHud", json::array({{{"type", "RaceHud"}, {"rivalText", "Canvas/HintArea/RivalLine"}}})));
    out.push_back(DebugConsole());
    // The endings' wiring fills the two final death scenes.
    out.push_back({{"name", "DeathScenes"},
                   {"children", json::array({Obj("Death01", json::array(), json::array(), false), Obj("Death02", json::array(), json::array(), false)})}});
    return out;
}

}  // namespace compound
