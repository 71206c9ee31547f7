#!/bin/bash
# Screenshots of every menu view in one language: shots.sh CODE INDEX OUTPREFIX
set -u
BIN=${BIN:-build/app/captive}
DATA=${DATA:-data}
code=$1; idx=$2; out=$3
shot() {  # name, extra args...
  local name=$1; shift
  local u; u=$(mktemp -d)
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy taskset -c 2-14 $BIN --frames 90 --data-dir "$DATA" --user-dir "$u" \
    --pref Language=str:$code --pref LanguageIndex=int:$idx --pref Quality=int:3 --pref Coins=int:1200 "$@" \
    --screenshot "${out}_${name}.png" > "$u/log" 2>&1 || { echo "FAILED $name"; cat "$u/log" | tail -5; }
  grep -F -e '[warning]' -e '[error]' "$u/log" | sed "s/^/$name: /"
  rm -rf "$u"
}
shot guide
shot home --pref Guides=int:1
shot mode --pref Guides=int:1 --set debug.menuPage=1
shot difficulty --pref Guides=int:1 --set debug.menuPage=2 --set debug.menuCall=SetDifficulty:3
shot buy --pref Guides=int:1 --set debug.menuPage=2 --set debug.show=Canvas/BuyDifficultyDialog
shot shoppanel --pref Guides=int:1 --set debug.menuPage=2 --set debug.show=Canvas/ShopPanel
for t in 0 1 2 3 4; do shot settings$t --pref Guides=int:1 --set debug.menuPage=3 --set debug.settingsTab=$t; done
shot hints --pref Guides=int:1 --set debug.menuPage=4
shot coins --pref Guides=int:1 --set debug.menuPage=5 --set debug.show=Canvas/Pages/Shop/LobbyButton/Indicator,Canvas/NoInteraction
shot loading --pref Guides=int:1 --set debug.menuCall=StartGame --frames 3
shot loadingcard --pref Guides=int:1 --set debug.show=Canvas/LoadingScreen,Canvas/LoadingScreen/Helps/Help1
shot timeout --pref Guides=int:1 --set debug.menuPage=5 --set debug.menuCall=onClick_LoadRoomsScene:Canvas/Pages/Shop/LobbyButton/Indicator --frames 185
