#!/usr/bin/env python3
# Writes the rooms scenes: the lobby (the joinable rooms, hosting one, the player's online name)
# and the joined room (its name, its code, its players, the race set-up, the last race's result).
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
def loc(key): return {"type":"TextLocalization","TextKey":key}
def llabel(name, key, t, pos, size, fs=30, align="MiddleCenter"):
    return {"name":name,"components":[center(pos,size), text(t,fs,align), loc(key)]}
def lbutton(name, key, caption, pos, size, calls, fs=28):
    b=button(name,caption,pos,size,calls)
    b["children"][0]["components"].append(loc(key))
    b["children"][0]["components"][1]["fontSize"]=fs
    return b
localization={"name":"Localization","components":[{"type":"Localization","webURL":"","langAsset":{"Languages":[
    {"LanguageName":n,"AllowLanguage":allow,"languageCode":c,"languageFont":"DejaVuSans"}
    for (n,c,allow) in [("English","EN",True),("French","FR",True),("German","DE",False),("Japanese","JP",False),("Spanish","SP",True),
                        ("Italian","IT",True),("Korean","KO",False),("Portuguese","PT",True),("Russian","RU",True),("Turkish","TR",True)]]}}]}
R="Canvas/Race"
modes=[lbutton(f"Mode{i}",k,c,[190+230*i,110],[210,56],[{"target":"Room","method":"SetMode","arg":i}],26)
       for i,(k,c) in enumerate([("MenuClassic","Classic"),("MenuNightmareMode","Nightmare")])]
diffs=[lbutton(f"Difficulty{i}",k,c,[145+160*(i%3),10-66*(i//3)],[140,56],[{"target":"Room","method":"SetDifficulty","arg":i}],24)
       for i,(k,c) in enumerate([("MenuPractice","Practice"),("MenuEasy","Easy"),("MenuNormal","Normal"),("MenuHard","Hard"),("MenuExtreme","Extreme"),("MenuGhost","Ghost")])]
setup={"name":"Setup","components":[rect([0,0],[1,1],[0,0],[0,0])],"children":[
    llabel("ModeLabel","RaceMode","Mode",[305,165],[460,44],26),*modes,
    llabel("DifficultyLabel","RaceDifficulty","Difficulty",[305,65],[460,44],26),*diffs,
    label("Choice","",[305,-130],[460,44],28),
    lbutton("Start","RaceStart","Start",[305,-205],[260,64],[{"target":"Room","method":"StartRace"}])]}
result={"name":"Result","active":False,"components":[rect([0,0],[1,1],[0,0],[0,0])],"children":[
    llabel("Title","RaceResultTitle","Race result",[270,165],[620,50],34),
    label("Lines","",[270,60],[640,130],24),
    label("Winner","",[270,-40],[620,56],34),
    lbutton("Again","RaceAgain","Again",[270,-140],[260,64],[{"target":"Room","method":"Again"}])]}
ready_toggle={"name":"ReadyToggle","components":[center([-470,-70],[56,56]),{"type":"UIImage","color":[0.25,0.25,0.3,1]},{"type":"UIToggle","isOn":False,"graphic":R+"/ReadyToggle/Check"}],
    "children":[{"name":"Check","components":[rect([0,0],[1,1],[0,0],[-18,-18]),{"type":"UIImage","color":[0.4,0.85,0.45,1]}]},
                {"name":"Label","components":[rect([1,0],[1,1],[120,0],[220,0]), text("Ready",30,"MiddleLeft"), loc("RaceReady")]}]}
room={"comment":"A joined room, build index 3: its name, its code, its players with their ready marks, the host's race set-up and Start, the last race's result, and the way back to the lobby.",
 "objects":[
  {"name":"Room","components":[{"type":"RoomView","nameText":"Canvas/Name","codeText":"Canvas/Code","playersText":"Canvas/Players"},
     {"type":"RaceRoom","readyText":R+"/Ready","readyToggle":R+"/ReadyToggle","setupText":R+"/Setup/Choice",
      "modeButtons":[R+"/Setup/Mode0",R+"/Setup/Mode1"],"difficultyButtons":[R+f"/Setup/Difficulty{i}" for i in range(6)],
      "startButton":R+"/Setup/Start","statusText":R+"/Status","setupPanel":R+"/Setup","resultPanel":R+"/Result",
      "resultText":R+"/Result/Lines","winnerText":R+"/Result/Winner","blackTransition":"CoverCanvas/BlackTransition"}]},
  localization,
  canvas([llabel("Title","RaceRoomTitle","Race room",[0,320],[800,44],26),label("Name","",[0,270],[900,60],44),label("Code","",[0,220],[600,44],30),
          llabel("PlayersTitle","RacePlayers","Players",[-330,140],[460,44],28),label("Players","",[-420,60],[260,100],30,"MiddleRight"),
          {"name":"Race","components":[rect([0,0],[1,1],[0,0],[0,0])],"children":[
              label("Ready","",[-180,60],[200,100],30,"MiddleLeft"),ready_toggle,setup,result,
              label("Status","",[0,-290],[1100,44],26)]},
          lbutton("Leave","RaceLeave","Leave",[-420,-205],[260,64],[{"target":"Room","method":"Leave"}])]),
  cover(),
  {"name":"DebugConsole","components":[{"type":"ConsoleToGUI","allowConsole":False,"triplePress":False}]}]}
for path, scene in ((sys.argv[1], lobby), (sys.argv[2], room)):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(scene, f, ensure_ascii=False, indent=1)
        f.write("\n")
