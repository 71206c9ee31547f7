#!/usr/bin/env python3
# Writes the rooms scenes: the lobby (the joinable rooms, hosting one, the player's online name)
# and the joined room (its name, its code, its players, the way back).
#   python3 tools/make_rooms_scenes.py data/scenes/lobby.json data/scenes/room.json
import json, sys


def rect(amin, amax, pos, size): return {"type":"UIRect","anchorMin":amin,"anchorMax":amax,"anchoredPosition":pos,"sizeDelta":size}
def center(pos,size): return rect([0.5,0.5],[0.5,0.5],pos,size)
def text(t, size=30, align="MiddleCenter", color=(1,1,1,1)):
    return {"type":"UIText","text":t,"fontSize":size,"alignment":align,"color":list(color),"fontStyle":"Normal","raycastTarget":False}
def label(name, t, pos, size, fs=30, align="MiddleCenter"):
    return {"name":name,"components":[center(pos,size), text(t,fs,align)]}
def button(name, caption, pos, size, calls, extra=None):
    comps=[center(pos,size),{"type":"UIImage","color":[0.25,0.25,0.3,1]},{"type":"UIButton","onClick":calls}] + (extra or [])
    return {"name":name,"components":comps,"children":[{"name":"Label","components":[rect([0,0],[1,1],[0,0],[0,0]), text(caption,28)]}]}
def field(name, path, pos, size, placeholder, limit=24, rules=None):
    extra=[dict({"type":"Field_TextExtended"},**rules)] if rules else []
    return {"name":name,"components":[center(pos,size),{"type":"UIImage","color":[0.2,0.2,0.23,1]},
        {"type":"UIInputField","textComponent":path+"/Text","placeholder":path+"/Placeholder","characterLimit":limit}]+extra,
        "children":[{"name":"Text","components":[rect([0,0],[1,1],[0,0],[-24,-16]), text("",28,"MiddleLeft")]},
                    {"name":"Placeholder","components":[rect([0,0],[1,1],[0,0],[-24,-16]), text(placeholder,28,"MiddleLeft",(0.6,0.6,0.6,1))]}]}
def cover():
    return {"name":"CoverCanvas","components":[{"type":"Canvas","referenceResolution":[1280,720],"matchWidthOrHeight":1,"sortOrder":10}],
            "children":[{"name":"BlackTransition","components":[rect([0,0],[1,1],[0,0],[0,0]),{"type":"UIImage","color":[0,0,0,1]},{"type":"FadeTransition","transitionSpeed":3}]}]}
def msgbox():
    return {"name":"MessageBox","components":[rect([0.5,0],[0.5,0],[0,140],[1040,76]),{"type":"UIImage","color":[0,0,0,0.85]}],
            "children":[{"name":"Line","components":[rect([0,0],[1,1],[0,0],[-16,-16]), text("",26)]}],"active":False}
def canvas(children):
    return {"name":"Canvas","components":[{"type":"Canvas","referenceResolution":[1280,720],"matchWidthOrHeight":1,"sortOrder":0},
            rect([0,0],[1,1],[0,0],[0,0]),{"type":"UIImage","color":[0.06,0.06,0.08,1]}],"children":children}

P="Canvas/Panels"
tabs=[button(f"Tab{i}",c,[-300+300*i,230],[260,64],[{"target":"Lobby","method":"SetTab","arg":i}]) for i,c in enumerate(["Rooms","Host a room","Your name"])]
template={"name":"Template","active":False,"components":[center([0,0],[720,64]),{"type":"UIImage","color":[0.18,0.2,0.24,1]},
    {"type":"UIButton","onClick":[{"target":P+"/Rooms/List/Template","method":"OnClick_JoinRoom"}]},
    {"type":"RoomListing","roomNameText":P+"/Rooms/List/Template/Name"}],
    "children":[{"name":"Name","components":[rect([0,0],[1,1],[0,0],[-24,0]), text("",28,"MiddleLeft")]}]}
rooms={"name":"Rooms","components":[rect([0,0],[1,1],[0,0],[0,0])],"children":[
    {"name":"List","components":[center([0,-10],[720,440]),{"type":"UIVerticalLayout","spacing":8}],"children":[template]},
    button("Refresh","Refresh",[0,-300],[260,60],[{"target":"Lobby","method":"UpdateRoomList"}])]}
host={"name":"Host","active":False,"components":[rect([0,0],[1,1],[0,0],[0,0])],"children":[
    label("NameLabel","Room name",[-300,120],[260,60],28,"MiddleRight"),
    field("NameInput",P+"/Host/NameInput",[120,120],[520,70],"Your name, if empty"),
    label("CodeLabel","Code",[-300,30],[260,60],28,"MiddleRight"),
    field("CodeInput",P+"/Host/CodeInput",[120,30],[520,70],"6 random letters, if empty",6,
          {"alphabetOnly":True,"textType":"UpperCase"}),
    {"name":"Visible","components":[center([-30,-60],[60,60]),{"type":"UIImage","color":[0.25,0.25,0.3,1]},{"type":"UIToggle","isOn":True,"graphic":P+"/Host/Visible/Check"}],
     "children":[{"name":"Check","components":[rect([0,0],[1,1],[0,0],[-20,-20]),{"type":"UIImage","color":[0.85,0.85,0.9,1]}]},
                 {"name":"Label","components":[rect([1,0],[1,1],[170,0],[300,0]), text("Shown in the lobby",28,"MiddleLeft")]}]},
    button("HostButton","Host",[0,-170],[260,64],[{"target":"Lobby","method":"HostRoom"}])]}
name={"name":"Name","active":False,"components":[rect([0,0],[1,1],[0,0],[0,0])],
    "children":[label("Current","",[0,120],[700,60],34),
        {"name":"Entry","components":[rect([0,0],[1,1],[0,0],[0,0])],"children":[
            field("NameInput",P+"/Name/Entry/NameInput",[0,20],[520,70],"Your name",16,{"alphabetOnly":True}),
            button("Confirm","Set name",[0,-80],[260,64],[{"target":"Lobby","method":"onClick_SetName"}])]}]}
lobby={"comment":"The rooms lobby, build index 4: the joinable rooms (Refresh rebuilds them), hosting a room, and the player's online name.",
 "objects":[
  {"name":"Lobby","components":[{"type":"LobbyManager","listingParent":P+"/Rooms/List","roomListing_prefab":P+"/Rooms/List/Template","maxListings":8,
     "lobbyTabs":["Canvas/Tabs/Tab0","Canvas/Tabs/Tab1","Canvas/Tabs/Tab2"],"lobbyPanels":[P+"/Rooms",P+"/Host",P+"/Name"],
     "blackTransition":"CoverCanvas/BlackTransition","hostNameField":P+"/Host/NameInput","hostCodeField":P+"/Host/CodeInput","hostVisibleToggle":P+"/Host/Visible"},
     {"type":"NetworkNameField","nameField":P+"/Name/Entry/NameInput","nameText":P+"/Name/Current","namePanel":P+"/Name/Entry"}]},
  {"name":"MessageBoxController","components":[{"type":"MessageBoxController","messageBoxText":"Canvas/MessageBox/Line","messageBox":"Canvas/MessageBox"}]},
  canvas([label("Title","Online lobby",[0,310],[800,70],44),
          {"name":"Tabs","components":[rect([0,0],[1,1],[0,0],[0,0])],"children":tabs},
          {"name":"Panels","components":[rect([0,0],[1,1],[0,-60],[0,-120])],"children":[rooms,host,name]},
          button("Back","Back",[-520,310],[180,60],[{"target":"Lobby","method":"ReturnHome"}]),
          msgbox()]),
  cover(),
  # The on-device log console, closed until a three-finger tap or F2.
  {"name":"DebugConsole","components":[{"type":"ConsoleToGUI","allowConsole":False,"triplePress":False}]}]}
room={"comment":"A joined room, build index 3: its name, its code, its players and the way back to the lobby.",
 "objects":[
  {"name":"Room","components":[{"type":"RoomView","nameText":"Canvas/Name","codeText":"Canvas/Code","playersText":"Canvas/Players"}]},
  canvas([label("Title","Room",[0,300],[800,60],30),label("Name","",[0,230],[900,70],44),label("Code","",[0,160],[600,60],36),
          label("PlayersTitle","Players",[0,80],[600,50],28),label("Players","",[0,-40],[600,180],30),
          button("Leave","Leave",[0,-250],[260,64],[{"target":"Room","method":"Leave"}])]),
  cover(),
  {"name":"DebugConsole","components":[{"type":"ConsoleToGUI","allowConsole":False,"triplePress":False}]}]}
for path, scene in ((sys.argv[1], lobby), (sys.argv[2], room)):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(scene, f, ensure_ascii=False, indent=1)
        f.write("\n")
