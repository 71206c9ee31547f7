#!/usr/bin/env python3
# Writes the menu scene and the English texts it names:
#   python3 tools/make_menu_scene.py data/scenes/menu.json /tmp/menu_texts.json
import json, sys

MM = "MenuRig"           # the object carrying MenuManager
BRIGHT = "Canvas/Brightness"  # the object carrying ScreenBrightness: the start buttons go through it
CANVAS = "Canvas"
TEXTS = {}               # key -> English text


def rect(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=None):
    r = {"type": "UIRect", "anchorMin": list(amin), "anchorMax": list(amax or amin),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def stretch(inset=0):
    return rect((0, 0), (1, 1), (0, 0), (-2 * inset, -2 * inset))


def call(method, arg=None, target=MM):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def text_obj(name, key, english, rc, size=30, align="MiddleCenter", color=(1, 1, 1, 1), bold=False, active=True):
    comps = [rc, {"type": "UIText", "text": english, "fontSize": size, "alignment": align,
                  "color": list(color), "fontStyle": "Bold" if bold else "Normal", "raycastTarget": False}]
    if key:
        TEXTS[key] = english
        comps.append({"type": "TextLocalization", "TextKey": key})
    o = {"name": name, "components": comps}
    if not active:
        o["active"] = False
    return o


def plain_text(name, content, rc, size=30, align="MiddleCenter", color=(1, 1, 1, 1), bold=False):
    return {"name": name, "components": [rc, {"type": "UIText", "text": content, "fontSize": size, "alignment": align,
                                              "color": list(color), "fontStyle": "Bold" if bold else "Normal",
                                              "raycastTarget": False}]}


BTN = [0.16, 0.17, 0.2, 0.92]
BTN_RED = [0.45, 0.08, 0.07, 0.95]
BTN_HI = [1.25, 1.25, 1.25, 1]


def button(name, key, english, rc, calls, size=30, color=BTN, active=True, children=(), label_size=None):
    label = text_obj("Label", key, english, stretch(6), size=label_size or size) if key is not None else None
    kids = ([label] if label else []) + list(children)
    o = {"name": name,
         "components": [rc, {"type": "UIImage", "color": list(color)},
                        {"type": "UIButton", "onClick": calls}],
         "children": kids}
    if not active:
        o["active"] = False
    return o


def panel(name, rc, color=(0.05, 0.05, 0.07, 0.88), children=(), active=True, extra=()):
    o = {"name": name, "components": [rc, {"type": "UIImage", "color": list(color)}] + list(extra),
         "children": list(children)}
    if not active:
        o["active"] = False
    return o


def page(name, children, active=False):
    o = {"name": name,
         "components": [stretch(), {"type": "UIGroup", "alpha": 1 if active else 0, "interactable": active}],
         "children": children}
    if not active:
        o["active"] = False
    return o


def title(key, english, y=-70):
    return text_obj("Title", key, english, rect((0.5, 1), (0.5, 1), (0, y), (1100, 90)), size=54, bold=True,
                    color=(0.92, 0.86, 0.78, 1))


def back_button(y=60):
    return button("BackButton", "MenuBack", "Back", rect((0, 0), (0, 0), (140, y), (200, 70)), [call("Back", 0)])


P = "Canvas/Pages/"

# ---------------------------------------------------------------- pages
home = page("Home", [
    text_obj("Title", "MenuTitle", "CAPTIVE", rect((0.5, 1), (0.5, 1), (0, -130), (1000, 140)), size=110, bold=True,
             color=(0.85, 0.12, 0.1, 1)),
    text_obj("Subtitle", "MenuSubtitle", "Five days to escape the compound",
             rect((0.5, 1), (0.5, 1), (0, -225), (1000, 50)), size=30, color=(0.85, 0.82, 0.78, 1)),
    button("PlayButton", "MenuPlay", "Play", rect((0.5, 0.5), None, (0, -20), (380, 86)),
           [call("SelectPageWithTransition", 1)], size=40, color=BTN_RED),
    button("SettingsButton", "MenuSettings", "Settings", rect((0.5, 0.5), None, (0, -120), (380, 70)),
           [call("SelectPageWithTransition", 3)]),
    button("HintsButton", "MenuHints", "How to play", rect((0.5, 0.5), None, (0, -200), (380, 70)),
           [call("SelectPageWithTransition", 4)]),
    button("ShopButton", "MenuShop", "Coins and online", rect((0.5, 0.5), None, (0, -280), (380, 70)),
           [call("SelectPageWithTransition", 5)]),
    # The badge shows while the news lists an entry this player has not opened yet.
    button("NewsButton", "MenuNews", "News", rect((0, 0), (0, 0), (150, 60), (240, 70)),
           [call("SelectPageWithTransition", 6)],
           children=[panel("NewBadge", rect((1, 1), (1, 1), (-6, -6), (34, 34)), color=(0.85, 0.12, 0.1, 1), active=False,
                           children=[plain_text("Mark", "!", stretch(), size=24, bold=True)])]),
    button("FeedbackButton", "MenuFeedback", "Feedback", rect((1, 0), (1, 0), (-150, 60), (240, 70)),
           [call("SelectPageWithTransition", 7)]),
], active=True)

game_mode = page("GameMode", [
    title("MenuChooseMode", "Choose a game mode"),
    button("ClassicButton", None, None, rect((0.5, 0.5), None, (-250, 0), (420, 260)),
           [call("SetGameMode", 0), call("SelectPageWithoutTransition", 2)],
           children=[text_obj("Label", "MenuClassic", "Classic", rect((0, 1), (1, 1), (0, -60), (0, 70)), size=44,
                              bold=True),
                     text_obj("Info", "MenuClassicInfo", "The compound as you know it.",
                              rect((0, 0), (1, 1), (0, -30), (-40, -120)), size=26, color=(0.8, 0.8, 0.8, 1))]),
    button("NightmareButton", None, None, rect((0.5, 0.5), None, (250, 0), (420, 260)),
           [call("SetGameMode", 1), call("SelectPageWithoutTransition", 2)], color=BTN_RED,
           children=[text_obj("Label", "MenuNightmareMode", "Nightmare", rect((0, 1), (1, 1), (0, -60), (0, 70)),
                              size=44, bold=True),
                     text_obj("Info", "MenuNightmareInfo", "Darkness, and a torch you must find.",
                              rect((0, 0), (1, 1), (0, -30), (-40, -120)), size=26, color=(0.9, 0.8, 0.8, 1))]),
    back_button(),
])

# Each difficulty button names it and says in a line what it changes.
DIFFS = [("MenuPractice", "Practice", "No guard, only the scorpion."),
         ("MenuEasy", "Easy", "Slow guard, no creaking floors."),
         ("MenuNormal", "Normal", "The guard as he is meant to be."),
         ("MenuHard", "Hard", "Faster guard, thicker fog."),
         ("MenuExtreme", "Extreme", "Fast guard, thick fog."),
         ("MenuGhost", "Ghost", "He hears you but never sees you.")]
diff_buttons = []
for i, (k, e, info) in enumerate(DIFFS):
    col, row = i % 3, i // 3
    diff_buttons.append(button("Difficulty%d" % i, None, None, rect((0.5, 0.5), None, (-212 + col * 212, 40 - row * 124),
                                                                    (180, 104)), [call("SetDifficulty", i)],
                               children=[text_obj("Label", k, e, rect((0, 1), (1, 1), (0, -22), (-8, 38)), size=26, bold=True),
                                         text_obj("Info", k + "Info", info, rect((0, 0), (1, 1), (0, -20), (-14, -46)),
                                                  size=20, color=(0.86, 0.84, 0.8, 1))]))
# The drop-down lists the difficulties in its own order (hardest first); it opens on Normal, not
# on the hardest, and the one difficulty found only in it says what it is beneath it.
DD_NAMES = ["Nightmare", "Extreme", "Hard", "Normal", "Easy", "Practice"]
DD_KEYS = ["MenuNightmare", "MenuExtreme", "MenuHard", "MenuNormal", "MenuEasy", "MenuPractice"]
DD_DEFAULT = DD_NAMES.index("Normal")
TEXTS["MenuNightmare"] = "Nightmare"
difficulty = page("Difficulty", [
    title("MenuChooseDifficulty", "Choose a difficulty"),
    panel("Page01", rect((0.5, 0.5), None, (-230, -20), (640, 360)), children=[
        text_obj("Heading", "MenuDifficultyButtons", "Tap a difficulty", rect((0.5, 1), (0.5, 1), (0, -40), (600, 50)),
                 size=30, color=(0.85, 0.82, 0.78, 1)),
        {"name": "Buttons", "components": [stretch()], "children": diff_buttons},
    ]),
    panel("Page02", rect((0.5, 0.5), None, (330, -20), (420, 360)), children=[
        text_obj("Heading", "MenuDifficultyList", "Or pick from the list", rect((0.5, 1), (0.5, 1), (0, -40), (400, 50)),
                 size=28, color=(0.85, 0.82, 0.78, 1)),
        {"name": "DifficultyDropdown",
         "components": [rect((0.5, 0.5), None, (0, 20), (320, 64)), {"type": "UIImage", "color": BTN},
                        {"type": "UIDropdown", "options": DD_NAMES, "captionText": P + "Difficulty/Page02/DifficultyDropdown/Caption",
                         "value": DD_DEFAULT, "itemHeight": 52, "itemFontSize": 28}],
         "children": [plain_text("Caption", DD_NAMES[DD_DEFAULT], stretch(8), size=30),
                      plain_text("Arrow", "\u25bc", rect((1, 0), (1, 1), (-28, 0), (40, 0)), size=22,
                                 color=(0.8, 0.8, 0.8, 1))]},
        text_obj("NightmareInfo", "MenuNightmareLevelInfo", "Nightmare: the fastest guard, the thickest fog.",
                 rect((0.5, 0.5), None, (0, -40), (390, 50)), size=20, color=(0.86, 0.84, 0.8, 1)),
        button("ChooseButton", "MenuChoose", "Choose", rect((0.5, 0), (0.5, 0), (0, 60), (240, 64)), [call("Page03")]),
    ]),
    panel("Page03", rect((0.5, 0.5), None, (0, -20), (640, 360)), active=False, children=[
        text_obj("Heading", "MenuDifficultyReady", "Difficulty chosen. Ready when you are.",
                 rect((0.5, 1), (0.5, 1), (0, -80), (600, 80)), size=32),
        button("ChooseAgain", "MenuChooseDifficulty", "Choose a difficulty", rect((0.5, 0.5), None, (0, 12), (400, 64)),
               [call("ShowDifficultyChoices")], size=28),
        button("StartFromList", "MenuStart", "Start", rect((0.5, 0), (0.5, 0), (0, 90), (300, 86)), [call("Play", target=BRIGHT)],
               size=40, color=BTN_RED),
    ]),
    button("StartButton", "MenuStart", "Start", rect((1, 0), (1, 0), (-180, 70), (280, 86)), [call("Play", target=BRIGHT)],
           size=40, color=BTN_RED, active=False),
    back_button(),
])

def with_thumbnail(row):
    # The pack's surfaces under its number, resized from the procedural textures at start.
    row["children"].append({"name": "Thumbnail", "components": [
        rect((0.5, 0.5), None, (0, -100), (288, 96)), {"type": "UIImage", "color": [1, 1, 1, 1], "raycastTarget": False},
        {"type": "TexturePackThumbnail", "thumbnailHeight": 96}]})
    return row


TAB_NAMES = [("MenuTabGraphics", "Graphics"), ("MenuTabTextures", "Textures"), ("MenuTabSound", "Sound"),
             ("MenuTabControls", "Controls"), ("MenuTabLanguage", "Language")]
TABS = P + "Settings/Tabs/"


def tab(i, key, english):
    # A radio group: the tab's Option keeps one mark lit and tells the menu which tab was chosen.
    return {"name": "Tab%d" % i,
            "components": [rect((0.5, 1), (0.5, 1), (-470 + i * 235, -170), (170, 60)),
                           {"type": "UIImage", "color": BTN},
                           {"type": "Option", "AllOptions": [TABS + "Tab%d" % j for j in range(len(TAB_NAMES))],
                            "graphic": TABS + "Tab%d/Mark" % i, "isOn": i == 0,
                            "OnSelect": [call("SetSettingsTab", i)]}],
            "children": [text_obj("Label", key, english, stretch(6), size=24),
                         {"name": "Mark", "components": [rect((0, 0), (1, 0), (0, 3), (-20, 6)),
                                                         {"type": "UIImage", "color": [0.85, 0.12, 0.1, 1],
                                                          "raycastTarget": False}]}]}


tabs = [tab(i, k, e) for i, (k, e) in enumerate(TAB_NAMES)]
SET = P + "Settings/Panels/"
# Each settings panel slides up into place when its tab is chosen.
PANEL_Y = -40


def sliding(name):
    return {"type": "Panel", "openPos": [0, PANEL_Y], "closePos": [0, PANEL_Y - 60], "transitionDuration": 0.25}


def arrow_row(name, key, english, value_name, value_text, method):
    return panel(name, rect((0.5, 0.5), None, (0, PANEL_Y), (900, 300)), active=(name == "GraphicsPanel"),
                 extra=[sliding(name)], children=[
        text_obj("Label", key, english, rect((0.5, 1), (0.5, 1), (0, -60), (800, 60)), size=34),
        button("Previous", None, None, rect((0.5, 0.5), None, (-250, -20), (90, 80)), [call(method, -1)],
               children=[plain_text("Arrow", "<", stretch(), size=44, bold=True)]),
        plain_text(value_name, value_text, rect((0.5, 0.5), None, (0, -20), (380, 80)), size=40, bold=True),
        button("Next", None, None, rect((0.5, 0.5), None, (250, -20), (90, 80)), [call(method, 1)],
               children=[plain_text("Arrow", ">", stretch(), size=44, bold=True)]),
    ])


def slider(path, name, rc, lo, hi, value, calls):
    base = path + "/" + name
    return {"name": name,
            "components": [rc, {"type": "UIImage", "color": [0.25, 0.25, 0.28, 1]},
                           {"type": "UISlider", "minValue": lo, "maxValue": hi, "value": value,
                            "fillRect": base + "/Fill", "handleRect": base + "/Handle", "onValueChanged": calls}],
            "children": [
                {"name": "Fill", "components": [rect((0, 0), (0, 1), (0, 0), (0, 0)),
                                                {"type": "UIImage", "color": [0.7, 0.15, 0.12, 1], "raycastTarget": False}]},
                {"name": "Handle", "components": [rect((0, 0.5), (0, 0.5), (0, 0), (36, 60)),
                                                  {"type": "UIImage", "color": [0.92, 0.9, 0.86, 1], "raycastTarget": False}]},
            ]}


# Quality above, the picture's brightness below.
def graphics_panel():
    return panel("GraphicsPanel", rect((0.5, 0.5), None, (0, PANEL_Y), (900, 300)), extra=[sliding("GraphicsPanel")],
                 children=[
        text_obj("Label", "MenuQuality", "Graphics quality", rect((0.5, 1), (0.5, 1), (0, -35), (800, 50)), size=32),
        button("Previous", None, None, rect((0.5, 0.5), None, (-250, 45), (90, 70)), [call("AdjustGraphic", -1)],
               children=[plain_text("Arrow", "<", stretch(), size=44, bold=True)]),
        plain_text("QualityValue", "High", rect((0.5, 0.5), None, (0, 45), (380, 70)), size=40, bold=True),
        button("Next", None, None, rect((0.5, 0.5), None, (250, 45), (90, 70)), [call("AdjustGraphic", 1)],
               children=[plain_text("Arrow", ">", stretch(), size=44, bold=True)]),
        text_obj("BrightnessLabel", "MenuBrightness", "Brightness", rect((0.5, 0), (0.5, 0), (0, 100), (800, 50)),
                 size=30),
        slider(SET + "GraphicsPanel", "BrightnessSlider", rect((0.5, 0), (0.5, 0), (0, 50), (600, 40)), 0.5, 2, 1,
               [call("AdjustBrightness", target=BRIGHT)]),
    ])


def slider_panel(name, key, english, slider_name, lo, hi, value, method):
    base = SET + name + "/" + slider_name
    return panel(name, rect((0.5, 0.5), None, (0, PANEL_Y), (900, 300)), active=False, extra=[sliding(name)],
                 children=[
        text_obj("Label", key, english, rect((0.5, 1), (0.5, 1), (0, -60), (800, 60)), size=34),
        {"name": slider_name,
         "components": [rect((0.5, 0.5), None, (0, -30), (600, 40)), {"type": "UIImage", "color": [0.25, 0.25, 0.28, 1]},
                        {"type": "UISlider", "minValue": lo, "maxValue": hi, "value": value,
                         "fillRect": base + "/Fill", "handleRect": base + "/Handle",
                         "onValueChanged": [call(method)]}],
         "children": [
             {"name": "Fill", "components": [rect((0, 0), (0, 1), (0, 0), (0, 0)),
                                             {"type": "UIImage", "color": [0.7, 0.15, 0.12, 1], "raycastTarget": False}]},
             {"name": "Handle", "components": [rect((0, 0.5), (0, 0.5), (0, 0), (36, 60)),
                                               {"type": "UIImage", "color": [0.92, 0.9, 0.86, 1], "raycastTarget": False}]},
         ]},
    ])


LANGS = [(0, "EN", "English"), (1, "FR", "Français"), (4, "SP", "Español"), (5, "IT", "Italiano"),
         (7, "PT", "Português"), (8, "RU", "Русский"), (9, "TR", "Türkçe")]
lang_buttons = []
for n, (idx, code, native) in enumerate(LANGS):
    col, row = n % 4, n // 4
    lang_buttons.append(button("Lang%s" % code, None, None, rect((0.5, 0.5), None, (-322 + col * 215, 10 - row * 100),
                                                                 (160, 64)),
                               [call("onClick_ChangeLanguage", "%d,%s" % (idx, code))],
                               children=[plain_text("Label", native, stretch(4), size=26)]))
settings = page("Settings", [
    title("MenuSettingsTitle", "Settings"),
    {"name": "Tabs", "components": [stretch()], "children": tabs},
    {"name": "Panels", "components": [stretch()], "children": [
        graphics_panel(),
        with_thumbnail(arrow_row("TexturePanel", "MenuTexturePack", "Texture pack", "TextureValue", "1",
                                 "AdjustTexture")),
        slider_panel("SoundPanel", "MenuVolume", "Music volume", "VolumeSlider", 0, 1, 0.5, "AdjustVolume"),
        slider_panel("ControlsPanel", "MenuSensitivity", "Look sensitivity", "SensitivitySlider", 0.05, 1, 0.3,
                     "AdjustSensitivity"),
        panel("LanguagePanel", rect((0.5, 0.5), None, (0, PANEL_Y), (900, 300)), active=False,
              extra=[sliding("LanguagePanel")], children=[
            text_obj("Label", "MenuLanguage", "Language", rect((0.5, 1), (0.5, 1), (0, -50), (800, 60)), size=34),
            {"name": "Buttons", "components": [stretch()], "children": lang_buttons}]),
    ]},
    back_button(),
])
HINTS = [
    ("MenuHint1Title", "Stay unseen", "MenuHint1",
     "The guard walks his rounds. If he sees you he will chase you. Break his line of sight and hide in a wardrobe "
     "or under a bed until he gives up."),
    ("MenuHint2Title", "Make no noise", "MenuHint2",
     "Cracking floor spots and items falling to the floor can be heard across the yard. Crouch to move quietly, and "
     "carry at most one item in each hand."),
    ("MenuHint3Title", "Find the way out", "MenuHint3",
     "There are three ways out: the main gate, the helicopter and the sewer. Each needs its own items; a code opens "
     "the keypad lock."),
]
hint_pages = []
for i, (tk, te, bk, be) in enumerate(HINTS):
    hint_pages.append(panel("HintPage%d" % i, rect((0.5, 0.5), None, (0, -10), (900, 380)), active=(i == 0), children=[
        text_obj("Heading", tk, te, rect((0.5, 1), (0.5, 1), (0, -50), (840, 60)), size=38, bold=True,
                 color=(0.92, 0.86, 0.78, 1)),
        text_obj("Body", bk, be, rect((0, 0), (1, 1), (0, -40), (-80, -140)), size=30, align="UpperCenter"),
    ]))
HINTS_PAGE = P + "Hints/"
hints = page("Hints", [
    title("MenuHintsTitle", "How to play"),
    {"name": "HintPages", "components": [stretch()], "children": hint_pages},
    # One dot per page, made by the pager from the inactive template.
    {"name": "HintDots", "components": [rect((0.5, 0), (0.5, 0), (0, 120), (300, 30))],
     "children": [{"name": "DotTemplate", "active": False,
                   "components": [rect((0.5, 0.5), None, (0, 0), (16, 16)),
                                  {"type": "UIImage", "sprite": "ui/disc", "color": [0.92, 0.86, 0.78, 0.8],
                                   "raycastTarget": False}]}]},
    button("PreviousHint", "MenuPrevious", "Previous", rect((0.5, 0), (0.5, 0), (-300, 120), (220, 70)),
           [call("onClick_PreviousPage", target=HINTS_PAGE + "HintPages")], active=False),
    button("NextHint", "MenuNext", "Next", rect((0.5, 0), (0.5, 0), (300, 120), (220, 70)),
           [call("onClick_NextPage", target=HINTS_PAGE + "HintPages")]),
    back_button(),
])
# The pager sits on the pages' parent so the buttons' calls find it there.
hints["children"][1]["components"].append(
    {"type": "PageScroller", "pagesParent": HINTS_PAGE + "HintPages", "dotsParent": HINTS_PAGE + "HintDots",
     "dotObjectPrefab": HINTS_PAGE + "HintDots/DotTemplate", "nextPageBtn": HINTS_PAGE + "NextHint",
     "previousPageBtn": HINTS_PAGE + "PreviousHint", "selectedDotSize": 1.5, "dotSpacing": 34})

SHOP = P + "Shop/"
shop = page("Shop", [
    title("MenuShopTitle", "Coins and online"),
    text_obj("RewardInfo", "MenuRewardInfo", "Earn 100 coins for each page you follow:",
             rect((0.5, 1), (0.5, 1), (0, -170), (1000, 50)), size=30, color=(0.85, 0.82, 0.78, 1)),
    button("YoutubeSubscribe", "MenuVideoChannel", "Subscribe to our video channel  +100",
           rect((0.5, 0.5), None, (-260, 60), (500, 80)), [call("TakeToYoutube")], size=24),
    button("FacebookLike", "MenuSocialPage", "Like our social page  +100",
           rect((0.5, 0.5), None, (260, 60), (500, 80)), [call("TakeToFacebook")], size=24),
    text_obj("OnlineInfo", "MenuOnlineInfo", "Play with others in an online room:",
             rect((0.5, 0.5), None, (0, -60), (1000, 50)), size=30, color=(0.85, 0.82, 0.78, 1)),
    dict(button("LobbyButton", "MenuLobby", "Online lobby", rect((0.5, 0.5), None, (0, -140), (380, 80)),
                [call("onClick_LoadRoomsScene", SHOP + "LobbyButton/Indicator")], size=32, color=BTN_RED,
                children=[text_obj("Indicator", "MenuConnecting", "Connecting...",
                                   rect((0.5, 0), (0.5, 0), (0, -30), (380, 40)), size=24, color=(1, 0.85, 0.4, 1),
                                   active=False),
                          # Lit while the button can be pressed; empty while the menu waits to connect.
                          {"name": "Ready", "components": [rect((0, 0), (1, 0), (0, 3), (-16, 5)),
                                                           {"type": "UIImage", "color": [0.95, 0.75, 0.3, 1],
                                                            "imageType": "Filled", "fillMethod": "Horizontal",
                                                            "raycastTarget": False}]}]),
         ),
    button("HintsButton", "MenuHints", "How to play", rect((1, 0), (1, 0), (-180, 60), (280, 70)),
           [call("SelectPageWithoutTransition", 4)]),
    back_button(),
])

NEWS = P + "News/"
ENTRY = NEWS + "List/Content/EntryTemplate"
# One news entry; the panel fills copies of it. Its texts start empty: an entry the panel stops
# at (no code) stays blank.
news_entry = {"name": "EntryTemplate", "active": False,
              "components": [rect((0, 1), (1, 1), (0, 0), (0, 150)), {"type": "UIImage", "color": [0.1, 0.1, 0.12, 0.95]},
                             {"type": "UIButton", "onClick": [call("onClick_OpenUrl", target=ENTRY)]},
                             {"type": "NewsUI", "headingTxt": ENTRY + "/Heading", "descriptionTxt": ENTRY + "/Description",
                              "dateTxt": ENTRY + "/Date"}],
              "children": [plain_text("Heading", "", rect((0, 1), (1, 1), (-110, -30), (-260, 44)), size=32, align="MiddleLeft",
                                      bold=True, color=(0.92, 0.86, 0.78, 1)),
                           plain_text("Date", "", rect((1, 1), (1, 1), (-120, -30), (200, 36)), size=22, align="MiddleRight",
                                      color=(0.7, 0.7, 0.7, 1)),
                           plain_text("Description", "", rect((0, 0), (1, 1), (0, -26), (-40, -70)), size=24,
                                      align="UpperLeft")]}
news = page("News", [
    title("MenuNewsTitle", "News"),
    {"name": "List",
     "components": [rect((0.5, 0.5), None, (0, -10), (1000, 420)), {"type": "UIImage", "color": [0, 0, 0, 0.35]},
                    {"type": "UIScrollList", "content": NEWS + "List/Content"},
                    {"type": "NewsPanel", "newsUI_Prefab": ENTRY, "newUI_Parent": NEWS + "List/Content",
                     "errorTxt": NEWS + "List/Error", "loadingObj": NEWS + "List/Loading"}],
     "children": [{"name": "Content",
                   "components": [rect((0, 1), (1, 1), (0, 0), (0, 0), pivot=(0.5, 1)),
                                  {"type": "UIVerticalLayout", "spacing": 12, "paddingLeft": 12, "paddingRight": 12,
                                   "paddingTop": 12, "paddingBottom": 12, "fitHeight": True}],
                   "children": [news_entry]},
                  text_obj("Loading", "MenuNewsLoading", "Loading the news...", stretch(), size=32,
                           color=(0.85, 0.82, 0.78, 1)),
                  dict(plain_text("Error", "", stretch(40), size=32, color=(1, 0.75, 0.4, 1)), active=False)]},
    {"name": "Links", "components": [rect((0.5, 0), (0.5, 0), (260, 60), (700, 70)), {"type": "Link"}], "children": [
        text_obj("Label", "MenuFollowUs", "Follow us:", rect((0, 0.5), (0, 0.5), (90, 0), (180, 60)), size=26,
                 align="MiddleRight", color=(0.85, 0.82, 0.78, 1)),
        # The video link is a Hyperlink on its own button; the social one goes through the row's Link.
        {"name": "VideoLink", "components": [rect((0.5, 0.5), None, (-20, 0), (220, 60)), {"type": "UIImage", "color": BTN},
                                             {"type": "UIButton"}, {"type": "Hyperlink", "Url": "setting:links.videoChannel"}],
         "children": [text_obj("Label", "MenuVideoLink", "Video channel", stretch(6), size=24)]},
        button("SocialLink", "MenuSocialLink", "Social page", rect((1, 0.5), (1, 0.5), (-120, 0), (220, 60)),
               [call("onClick_OpenLink", "setting:links.socialPage", target=NEWS + "Links")], size=24),
    ]},
    back_button(),
])

FB = P + "Feedback/Form/"
feedback = page("Feedback", [
    title("MenuFeedbackTitle", "Feedback"),
    {"name": "Form", "components": [stretch(),
                                    {"type": "FeedbackManager", "txtData": FB + "Input/Text", "inputField": FB + "Input",
                                     "btnSubmit": FB + "SendButton", "option": 2, "feedBackResultBox": FB + "ResultBox",
                                     "feedBackResultText": FB + "ResultBox/Line"}],
     "children": [
         text_obj("Info", "MenuFeedbackInfo", "Found a bug or have an idea? Write to us.",
                  rect((0.5, 1), (0.5, 1), (0, -170), (1000, 50)), size=30, color=(0.85, 0.82, 0.78, 1)),
         {"name": "Input",
          "components": [rect((0.5, 0.5), None, (0, 60), (960, 80)), {"type": "UIImage", "color": [0.2, 0.2, 0.23, 1]},
                         {"type": "UIInputField", "textComponent": FB + "Input/Text", "placeholder": FB + "Input/Placeholder",
                          "characterLimit": 1000}],
          "children": [plain_text("Text", "", stretch(16), size=28, align="MiddleLeft"),
                       text_obj("Placeholder", "MenuFeedbackPlaceholder", "Tap here and type your message...", stretch(16),
                                size=28, align="MiddleLeft", color=(0.6, 0.6, 0.6, 1))]},
         button("SendButton", "MenuFeedbackSend", "Send", rect((0.5, 0.5), None, (0, -50), (300, 76)), [], size=34,
                color=BTN_RED),
         {"name": "FormLink", "components": [rect((0.5, 0.5), None, (0, -150), (520, 64)), {"type": "UIImage", "color": BTN},
                                             {"type": "UIButton"},
                                             {"type": "Hyperlink", "Url": "setting:online.feedbackViewUrl"}],
          "children": [text_obj("Label", "MenuFeedbackForm", "Open the form in the browser", stretch(6), size=26)]},
         panel("ResultBox", rect((0.5, 0.5), None, (0, -240), (900, 70)), color=(0, 0, 0, 0.85), active=False,
               children=[plain_text("Line", "", stretch(8), size=28)]),
     ]},
    back_button(),
])

next(c for c in shop["children"] if c["name"] == "LobbyButton")["components"].append(
    {"type": "ButtonUtils", "btn": SHOP + "LobbyButton", "img": SHOP + "LobbyButton/Ready"})

# The pages keep clear of a notch or rounded corners (the backgrounds and dialogs still cover the screen).
pages = {"name": "Pages", "components": [stretch(), {"type": "SafeSpaceAdaption"}],
         "children": [home, game_mode, difficulty, settings, hints, shop, news, feedback]}

# ---------------------------------------------------------------- dialogs and overlays
buy_card = panel("Card", rect((0.5, 0.5), None, (0, 0), (760, 420)), color=(0.08, 0.07, 0.08, 0.97), children=[
    text_obj("Heading", "MenuLockedTitle", "This difficulty is locked", rect((0.5, 1), (0.5, 1), (0, -55), (700, 60)),
             size=38, bold=True),
    text_obj("Info", "MenuLockedInfo", "Try it for one game, or unlock it for good.",
             rect((0.5, 1), (0.5, 1), (0, -115), (700, 50)), size=28, color=(0.85, 0.82, 0.78, 1)),
    button("TryButton", "MenuTryOnce", "Try once (100 coins)", rect((0.5, 0.5), None, (0, 10), (520, 64)),
           [call("TryDifficulty")], size=28),
    button("BuyOneButton", "MenuBuyOne", "Unlock this one (1000 coins)", rect((0.5, 0.5), None, (0, -70), (520, 64)),
           [call("BuyDifficulty", False)], size=28),
    button("BuyAllButton", "MenuBuyAll", "Unlock all four (3000 coins)", rect((0.5, 0.5), None, (0, -150), (520, 64)),
           [call("BuyDifficulty", True)], size=28, color=BTN_RED),
    button("CloseButton", None, None, rect((1, 1), (1, 1), (-40, -40), (56, 56)),
           [call("onClick_SetActive", False, target="Canvas/BuyDifficultyDialog")],
           children=[plain_text("X", "X", stretch(), size=30, bold=True)]),
])
buy_dialog = panel("BuyDifficultyDialog", stretch(), color=(0, 0, 0, 0.6), active=False,
                   extra=[{"type": "ScaleOpeningTransition", "transitionDuration": 0.3}], children=[buy_card])

shop_card = panel("Card", rect((0.5, 0.5), None, (0, 0), (760, 360)), color=(0.08, 0.07, 0.08, 0.97), children=[
    text_obj("Heading", "MenuShopPanelTitle", "Not enough coins", rect((0.5, 1), (0.5, 1), (0, -60), (700, 60)),
             size=40, bold=True, color=(0.95, 0.75, 0.3, 1)),
    text_obj("Info", "MenuShopPanelInfo",
             "Earn coins from the video channel and the social page under Coins and online on the home page.",
             rect((0, 0), (1, 1), (0, -10), (-80, -170)), size=28),
    button("OkButton", "MenuOk", "OK", rect((0.5, 0), (0.5, 0), (0, 60), (220, 64)),
           [call("onClick_SetActive", False, target="Canvas/ShopPanel")]),
])
shop_panel = panel("ShopPanel", stretch(), color=(0, 0, 0, 0.6), active=False,
                   extra=[{"type": "ScaleOpeningTransition", "transitionDuration": 0.3}], children=[shop_card])

guide = panel("GuidePanel", stretch(), color=(0, 0, 0, 0.8), children=[
    panel("Card", rect((0.5, 0.5), None, (0, 0), (900, 460)), color=(0.08, 0.07, 0.08, 0.97), children=[
        text_obj("Heading", "MenuGuideTitle", "Welcome", rect((0.5, 1), (0.5, 1), (0, -60), (800, 70)), size=46,
                 bold=True, color=(0.85, 0.12, 0.1, 1)),
        text_obj("Body", "MenuGuideBody",
                 "You wake up held captive in a walled compound. You have five days to get out. Move with the "
                 "joystick or W A S D, look by dragging or with the mouse, and use what you find.",
                 rect((0, 0), (1, 1), (0, -20), (-100, -200)), size=30, align="UpperCenter"),
        button("OkButton", "MenuGuideOk", "Got it", rect((0.5, 0), (0.5, 0), (0, 60), (260, 70)),
               [call("GuideShowed"), call("onClick_SetActive", False, target="Canvas/GuidePanel")], size=32,
               color=BTN_RED),
    ]),
], extra=[{"type": "ScaleOpeningTransition", "transitionDuration": 0.35}])

# The brightness calibration before the first game: a dark mark on black, a slider, Done.
CAL = BRIGHT + "/Calibration"
brightness = {"name": "Brightness", "components": [stretch(), {
    "type": "ScreenBrightness", "menu": MM, "settingsSlider": SET + "GraphicsPanel/BrightnessSlider",
    "calibration": CAL, "calibrationSlider": CAL + "/Slider", "mark": CAL + "/Mark"}], "children": [
    panel("Calibration", stretch(), color=(0, 0, 0, 1), active=False, children=[
        text_obj("Heading", "MenuCalibrateTitle", "Brightness", rect((0.5, 1), (0.5, 1), (0, -70), (800, 70)), size=44,
                 bold=True, color=(0.85, 0.12, 0.1, 1)),
        {"name": "Mark", "components": [rect((0.5, 0.5), None, (0, 60), (150, 150)),
                                        {"type": "UIImage", "color": [0.045, 0.045, 0.045, 1], "raycastTarget": False}]},
        text_obj("Body", "MenuCalibrateBody", "Adjust the brightness until the mark is barely visible.",
                 rect((0.5, 0.5), None, (0, -55), (1000, 60)), size=30),
        slider(CAL, "Slider", rect((0.5, 0.5), None, (0, -130), (600, 40)), 0.5, 2, 1,
               [call("AdjustCalibration", target=BRIGHT)]),
        button("OkButton", "MenuCalibrateOk", "Done", rect((0.5, 0), (0.5, 0), (0, 70), (260, 70)),
               [call("ConfirmCalibration", target=BRIGHT)], size=32, color=BTN_RED),
    ]),
]}

HELPS = [("MenuHelp0", "Tip: crouch to make less noise when you walk over the floor."),
         ("MenuHelp1", "Tip: the guard can pull you out of a hiding place he saw you enter."),
         ("MenuHelp2", "Tip: a dropped item makes noise. Put things down where he will not hear."),
         ("MenuHelp3", "Tip: every day counts. Plan your route before you move.")]
loading = panel("LoadingScreen", stretch(), color=(0.02, 0.02, 0.03, 1), active=False, children=[
    text_obj("Title", "MenuLoading", "Loading...", rect((0.5, 0.5), None, (0, 120), (800, 80)), size=50, bold=True),
    {"name": "Helps", "components": [stretch()], "children": [
        text_obj("Help%d" % i, k, e, rect((0.5, 0.5), None, (0, 0), (1000, 120)), size=32,
                 color=(0.85, 0.82, 0.78, 1), active=False) for i, (k, e) in enumerate(HELPS)]},
    panel("ProgressBack", rect((0.5, 0.5), None, (0, -140), (800, 24)), color=(0.2, 0.2, 0.22, 1), children=[
        {"name": "ProgressFill", "components": [stretch(), {"type": "UIImage", "color": [0.75, 0.15, 0.12, 1],
                                                            "imageType": "Filled", "fillMethod": "Horizontal",
                                                            "fillAmount": 0, "raycastTarget": False}]}]),
])

coins = panel("Coins", rect((1, 1), (1, 1), (-150, -45), (260, 60)), color=(0, 0, 0, 0.55), children=[
    text_obj("Label", "MenuCoins", "Coins", rect((0, 0), (0.5, 1), (0, 0), (0, 0)), size=26,
             color=(0.95, 0.75, 0.3, 1)),
    plain_text("Value", "0", rect((0.5, 0), (1, 1), (0, 0), (0, 0)), size=30, bold=True, color=(0.95, 0.75, 0.3, 1)),
])

# Above the bottom row of buttons, so a message never hides Back.
message_box = panel("MessageBox", rect((0.5, 0), (0.5, 0), (0, 140), (1040, 76)), color=(0, 0, 0, 0.85), active=False,
                    children=[plain_text("Line", "", stretch(8), size=26)])

blocker = panel("NoInteraction", stretch(), color=(0, 0, 0, 0.25), active=False)

canvas = {"name": CANVAS,
          "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
          "children": [pages, coins, guide, buy_dialog, shop_panel, brightness, loading, message_box, blocker]}

cover_canvas = {"name": "CoverCanvas",
                "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1,
                                "sortOrder": 10}],
                "children": [{"name": "BlackTransition",
                              "components": [stretch(), {"type": "UIImage", "color": [0, 0, 0, 1]},
                                             {"type": "FadeTransition", "transitionSpeed": 3}]}]}

# ---------------------------------------------------------------- the 3D backdrop and the menu rig
HOME_POS = [0, 1.7, -14]
GATE_POS = [0, 1.6, -7]


def clip(name, a, b, ea, eb):
    return {"name": name, "length": 2,
            "tracks": [{"path": "", "property": "position", "smooth": True,
                        "keys": [{"time": 0, "value": a}, {"time": 2, "value": b}]},
                       {"path": "", "property": "euler", "smooth": True,
                        "keys": [{"time": 0, "value": ea}, {"time": 2, "value": eb}]}]}


HOME_ROT, GATE_ROT = [-4, 8, 0], [2, -6, 0]
rig = {"name": MM, "position": HOME_POS, "rotation": HOME_ROT,
       "components": [
           {"type": "Animator",
            "controllerData": {"states": [{"name": "Home"},
                                          {"name": "start", "clip": "menuStart", "loop": "Once"},
                                          {"name": "back", "clip": "menuBack", "loop": "Once"}],
                               "defaultState": "Home"},
            "clips": [clip("menuStart", HOME_POS, GATE_POS, HOME_ROT, GATE_ROT),
                      clip("menuBack", GATE_POS, HOME_POS, GATE_ROT, HOME_ROT)]},
           {"type": "MenuManager",
            "pages": [P + n for n in ("Home", "GameMode", "Difficulty", "Settings", "Hints", "Shop", "News", "Feedback")],
            "page01": P + "Difficulty/Page01", "page02": P + "Difficulty/Page02", "page03": P + "Difficulty/Page03",
            "difficultyDD": P + "Difficulty/Page02/DifficultyDropdown",
            "difficultyBtns": [P + "Difficulty/Page01/Buttons/Difficulty%d" % i for i in range(6)],
            "startButton": P + "Difficulty/StartButton",
            "loadingScreen": "Canvas/LoadingScreen",
            "loadingHelps": ["Canvas/LoadingScreen/Helps/Help%d" % i for i in range(len(HELPS))],
            "guidePanel": "Canvas/GuidePanel",
            "hintPages": [P + "Hints/HintPages/HintPage%d" % i for i in range(len(HINTS))],
            "hintBtnPrevious": P + "Hints/PreviousHint", "hintBtnNext": P + "Hints/NextHint",
            "shopPanel": "Canvas/ShopPanel", "buyDifficultyDialog": "Canvas/BuyDifficultyDialog",
            "facebookLike": SHOP + "FacebookLike", "youtubeSubscribe": SHOP + "YoutubeSubscribe",
            "blackTransition": "CoverCanvas/BlackTransition",
            "noInteractionObj": "Canvas/NoInteraction",
            "AudioSlider": SET + "SoundPanel/VolumeSlider", "SensitivitySlider": SET + "ControlsPanel/SensitivitySlider",
            "cameraObj": MM + "/Camera",
            "settingTabs": [P + "Settings/Tabs/Tab%d" % i for i in range(5)],
            "settingPanels": [SET + n for n in ("GraphicsPanel", "TexturePanel", "SoundPanel", "ControlsPanel",
                                                "LanguagePanel")],
            "graphicText": SET + "GraphicsPanel/QualityValue", "textureText": SET + "TexturePanel/TextureValue",
            "soundManager": "Music",
            "languageBtns": [next((SET + "LanguagePanel/Buttons/Lang" + c for (i, c, _) in LANGS if i == idx), None)
                             for idx in range(10)],
            "adManager": "AdsManager",
            "gameModeBtns": [P + "GameMode/ClassicButton", P + "GameMode/NightmareButton"],
            "coinText": "Canvas/Coins/Value",
            "loadingProgress": "Canvas/LoadingScreen/ProgressBack/ProgressFill",
            "difficultyOptionKeys": DD_KEYS}],
       "children": [{"name": "Camera", "tag": "MainCamera",
                     "components": [{"type": "Camera", "fieldOfView": 60, "farClip": 120, "postProcessing": True,
                                     "vignette": 0.45},
                                    {"type": "CameraPPController"}, {"type": "AudioListener"}]}]}


def box(name, pos, size, color, texture=None, tiling=None, emission=None, rot=None, pack=True):
    mr = {"type": "MeshRenderer", "mesh": "box", "size": size, "color": color, "static": True}
    if texture:
        mr["texture"] = texture
        mr["worldUV"] = True
        if tiling:
            mr["tiling"] = tiling
    if emission:
        mr["emission"] = emission
    o = {"name": name, "position": pos, "components": [mr]}
    if rot:
        o["rotation"] = rot
    return o


backdrop = {"name": "Backdrop", "children": [
    box("Ground", [0, -0.1, 0], [60, 0.2, 60], [0.34, 0.31, 0.26, 1], "dirt", [0.5, 0.5]),
    box("WallLeft", [-9, 2.5, 0], [14, 5, 0.6], [0.55, 0.5, 0.46, 1], "brick", [0.5, 0.5]),
    box("WallRight", [9, 2.5, 0], [14, 5, 0.6], [0.55, 0.5, 0.46, 1], "brick", [0.5, 0.5]),
    dict(box("GateLeft", [-1.05, 2, 0.1], [2, 4, 0.15], [0.3, 0.32, 0.33, 1], "metal"),
         components=[{"type": "MeshRenderer", "mesh": "box", "size": [2, 4, 0.15], "material": "GateWorn"},
                     {"type": "TextureSelector", "texturePacks": ["GateWorn", "GateClean"]}]),
    dict(box("GateRight", [1.05, 2, 0.1], [2, 4, 0.15], [0.3, 0.32, 0.33, 1], "metal"),
         components=[{"type": "MeshRenderer", "mesh": "box", "size": [2, 4, 0.15], "material": "GateWorn"},
                     {"type": "TextureSelector", "texturePacks": ["GateWorn", "GateClean"]}]),
    box("GatePostLeft", [-2.2, 2.7, 0], [0.5, 5.4, 0.8], [0.45, 0.42, 0.4, 1], "concrete"),
    box("GatePostRight", [2.2, 2.7, 0], [0.5, 5.4, 0.8], [0.45, 0.42, 0.4, 1], "concrete"),
    box("House", [6, 3, 14], [12, 6, 8], [0.42, 0.38, 0.34, 1], "brick", [0.5, 0.5]),
    box("Window", [3, 3.2, 9.95], [1.4, 1.2, 0.1], [0.1, 0.08, 0.05, 1], emission=[0.55, 0.35, 0.12, 1]),
    box("LampPost", [-3.5, 2, -2], [0.15, 4, 0.15], [0.2, 0.2, 0.2, 1], "metal"),
    box("LampHead", [-3.5, 4.05, -2], [0.5, 0.2, 0.5], [0.2, 0.2, 0.2, 1], emission=[1, 0.8, 0.45, 1]),
    box("Crate", [4, 0.5, -4], [1, 1, 1], [0.5, 0.38, 0.24, 1], "planks"),
    box("Crate2", [4.8, 0.4, -3.2], [0.8, 0.8, 0.8], [0.5, 0.38, 0.24, 1], "planks", rot=[0, 25, 0]),
]}
lights = [
    {"name": "Moon", "rotation": [40, 30, 0],
     "components": [{"type": "Light", "lightType": "Directional", "color": [0.55, 0.6, 0.85], "intensity": 0.35}]},
    {"name": "Lamp", "position": [-3.5, 3.7, -2.2],
     "components": [{"type": "Light", "lightType": "Point", "color": [1, 0.75, 0.4], "intensity": 2.2, "range": 9}]},
]

localization = {"name": "Localization", "components": [{"type": "Localization", "webURL": "", "langAsset": {"Languages": [
    {"LanguageName": n, "AllowLanguage": allow, "languageCode": c, "languageFont": "DejaVuSans"}
    for (n, c, allow) in [("English", "EN", True), ("French", "FR", True), ("German", "DE", False),
                          ("Japanese", "JP", False), ("Spanish", "SP", True), ("Italian", "IT", True),
                          ("Korean", "KO", False), ("Portuguese", "PT", True), ("Russian", "RU", True),
                          ("Turkish", "TR", True)]]}}]}

ads = {"name": "AdsManager",
       "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1, "sortOrder": 20},
                      {"type": "AdsManager", "loadingAd": "AdsManager/LoadingAd", "adFailed": "AdsManager/AdFailed",
                       "adClosed": "AdsManager/AdClosed"}],
       "children": [
           panel("LoadingAd", stretch(), color=(0, 0, 0, 0.85), active=False,
                 children=[text_obj("Label", "MenuAdLoading", "Loading the video...", stretch(), size=36)]),
           # The ad manager only ever shows these: each one's OK hides it (a game's bonus-day offer
           # goes on under it, since this manager outlives the menu).
           panel("AdFailed", rect((0.5, 0.5), None, (0, 0), (700, 200)), color=(0, 0, 0, 0.85), active=False,
                 extra=[{"type": "UIAutoHide"}],
                 children=[text_obj("Label", "MenuAdFailed", "No video is available right now.",
                                    rect((0, 1), (1, 1), (0, -50), (-40, 70)), size=30),
                           button("OkButton", "MenuOk", "OK", rect((0.5, 0), (0.5, 0), (0, 50), (200, 64)),
                                  [call("Hide", target="AdsManager/AdFailed")])]),
           panel("AdClosed", rect((0.5, 0.5), None, (0, 0), (700, 200)), color=(0, 0, 0, 0.85), active=False,
                 extra=[{"type": "UIAutoHide"}],
                 children=[text_obj("Label", "MenuAdClosed", "Watch the whole video to get the reward.",
                                    rect((0, 1), (1, 1), (0, -50), (-40, 70)), size=30),
                           button("OkButton", "MenuOk", "OK", rect((0.5, 0), (0.5, 0), (0, 50), (200, 64)),
                                  [call("Hide", target="AdsManager/AdClosed")])]),
       ]}

scene = {
    "comment": "The main menu, build index 0. Pages: 0 home, 1 game mode, 2 difficulty (buttons and the drop-down "
               "flow), 3 settings, 4 how to play (hint pages), 5 coins and online (social rewards, lobby), 6 news, 7 feedback. The "
               "language loader comes first so every localized text is collected when it comes to life.",
    "settings": {"render": {"ambient": [0.16, 0.16, 0.2], "fog": True, "fogColor": [0.07, 0.07, 0.1],
                            "fogDensity": 0.045, "skyColor": [0.07, 0.07, 0.1],
                            "materials": {
                                "GateWorn": {"texture": "metal", "color": [0.3, 0.32, 0.33, 1], "texturePack": 0},
                                "GateClean": {"texture": "metal", "color": [0.36, 0.38, 0.4, 1], "texturePack": 1}}}},
    "objects": [localization,
                {"name": "Analytics", "components": [{"type": "AnalyticsController"}]},
                ads,
                {"name": "Music", "components": [{"type": "AudioSource", "playOnAwake": False, "loop": True},
                                                 {"type": "AudioManager", "clips": ["MusicCalm"]}]},
                {"name": "NewsManager", "components": [{"type": "NewsManager", "_newsUrl": "",
                                                        "newNewsIcon": P + "Home/NewsButton/NewBadge"}]},
                {"name": "AlertCheck", "components": [{"type": "extra"}]},
                # The rooms connection: made here, kept across scenes (a later copy goes).
                {"name": "NetworkController", "components": [{"type": "NetworkController"}, {"type": "RaceController"}]},
                backdrop] + lights + [rig, canvas, cover_canvas,
                {"name": "MessageBoxController",
                 "components": [{"type": "MessageBoxController", "messageBoxText": "Canvas/MessageBox/Line",
                                 "messageBox": "Canvas/MessageBox"}]},
                # The on-device log console, closed until a three-finger tap or F2.
                {"name": "DebugConsole",
                 "components": [{"type": "ConsoleToGUI", "allowConsole": False, "triplePress": False}]}],
}

out = sys.argv[1]
with open(out, "w", encoding="utf-8") as f:
    json.dump(scene, f, ensure_ascii=False, indent=1)
    f.write("\n")
with open(sys.argv[2], "w", encoding="utf-8") as f:
    json.dump(TEXTS, f, ensure_ascii=False, indent=2)
print(len(TEXTS), "texts")
