// RaceRoom.cpp -- reads the race from RaceController each time it changes; the buttons ask it.
#include "online/RaceRoom.h"

#include "frontend/FadeTransition.h"
#include "frontend/Localization.h"
#include "online/RaceController.h"
#include "online/RaceLines.h"
#include "platform/core/Reflect.h"
#include "platform/core/Trace.h"
#include "platform/net/RoomsClient.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UIToggle.h"

namespace captive {

namespace {

// Drives the race part of the room screen: button messages and the Ready toggle become requests to
// RaceController, and Refresh redraws the widgets from the controller and the rooms client. Update
// calls Refresh when the controller's revision or the player count changes, while the button
// handlers call it directly. The toggle needs its own bookkeeping, because the player's press
// shows before the room confirms it. These keys pair by index with kModes, so both arrays must
// keep the same order and length.
const char* const kModeKeys[] = {"MenuClassic", "MenuNightmareMode"};
// Pairs by index with kDifficulties, in the same way.
const char* const kDifficultyKeys[] = {"MenuPractice", "MenuEasy", "MenuNormal", "MenuHard", "MenuExtreme", "MenuGhost"};

// The array's length is deduced from the argument. -1 means the name is not in the list, and
// callers must check for it before indexing.
template <size_t N> int IndexOf(const char* const (&names)[N], const std::string& name) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}

void SetText(const engine::Ref<engine::UIText>& t, const std::string& s) {
    if (engine::UIText* text = t.get()) text->SetText(s);
}

// The host's own picks stand out; a guest sees them but cannot press.
void MarkButtons(const std::vector<engine::Ref<engine::GameObject>>& buttons, int selected, bool host) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        engine::GameObject* b = buttons[i].get();
        // An empty slot is skipped but still uses up its index, so the later buttons keep matching
        // their mode or difficulty.
        if (!b) continue;
        // A selected index of -1 equals no button, which leaves them all at normal size.
        const float s = static_cast<int>(i) == selected ? 1.1f : 1.0f;
        b->transform().SetLocalScale({s, s, 1});
        if (auto* button = b->GetComponent<engine::UIButton>()) button->SetInteractable(host);
    }
}

// A refusal of this screen's own, by its language key.
std::string NoticeText(const std::string& key) {
    if (key == "RaceLocked") return LocalizedText("RaceLocked", "This difficulty is locked");
    if (key == "RaceHostPicks") return LocalizedText("RaceHostPicks", "The host picks the mode and the difficulty");
    // Every other key, RaceWaitBoth included, ends up here.
    return LocalizedText("RaceWaitBoth", "Both players must be ready");
}

}  // namespace

void RaceRoom::reflect(engine::Reflector& r) {
    r.Field("readyText", readyText);
    r.Field("readyToggle", readyToggle);
    r.Field("setupText", setupText);
    r.Field("modeButtons", modeButtons);
    r.Field("difficultyButtons", difficultyButtons);
    r.Field("startButton", startButton);
    r.Field("statusText", statusText);
    r.Field("setupPanel", setupPanel);
    r.Field("resultPanel", resultPanel);
    r.Field("resultText", resultText);
    r.Field("winnerText", winnerText);
    r.Field("blackTransition", blackTransition);
}

void RaceRoom::Start() {
    if (FadeTransition* cover = blackTransition.get()) cover->FadeOut();
    const RaceController* race = RaceController::instance.get();
    // Take the room's current ready state as the baseline. Update compares the toggle with
    // lastToggle_, so without this a toggle restored to on would look like a new press and be sent
    // again.
    lastToggle_ = race && race->IsReady(engine::RoomsClient::Get().roomSessionId());
    if (engine::UIToggle* t = readyToggle.get()) t->SetIsOnWithoutNotify(lastToggle_);
    Refresh();
}

void RaceRoom::Update() {
    RaceController* race = RaceController::instance.get();
    if (!race) return;
    // The toggle is polled rather than listened to: a difference from lastToggle_ is taken as the
    // player's press. Code that sets the toggle itself must therefore update lastToggle_ too.
    if (engine::UIToggle* t = readyToggle.get(); t && t->isOn() != lastToggle_) {
        lastToggle_ = t->isOn();
        togglePending_ = true;
        race->SetReady(lastToggle_);
    }
    // The player count is compared as well as the revision, because the list comes from the rooms
    // client and not from the controller.
    const size_t players = engine::RoomsClient::Get().roomPlayers().size();
    if (race->revision() != shown_ || players != players_) Refresh();
}

bool RaceRoom::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    // Null when the message carries no int. SetMode and SetDifficulty then match no branch, and
    // the message is reported as unhandled.
    const int* i = std::get_if<int>(&arg);
    if (method == "SetMode" && i) SetMode(*i);
    else if (method == "SetDifficulty" && i) SetDifficulty(*i);
    else if (method == "StartRace") StartRace();
    else if (method == "Again") Again();
    else return false;
    return true;
}

void RaceRoom::SetMode(int index) {
    RaceController* race = RaceController::instance.get();
    // The bound is the length of kModes and has to grow with it; the index comes from the button's
    // message.
    if (!race || index < 0 || index >= 2) return;
    // A difficulty the new mode keeps locked falls back to the first one, never locked.
    const std::string difficulty = RaceController::Unlocked(kModes[index], race->difficulty()) ? race->difficulty() : kDifficulties[0];
    std::string why;
    // An accepted setup clears the earlier refusal; a refused one keeps its reason as a key for
    // NoticeText.
    localNotice_ = race->SetSetup(kModes[index], difficulty, &why) ? "" : why;
    // Redraw here because localNotice_ belongs to this screen, and changing it does not raise the
    // controller's revision.
    Refresh();
}

void RaceRoom::SetDifficulty(int index) {
    RaceController* race = RaceController::instance.get();
    // The bound is the length of kDifficulties.
    if (!race || index < 0 || index >= 6) return;
    std::string why;
    localNotice_ = race->SetSetup(race->mode(), kDifficulties[index], &why) ? "" : why;
    Refresh();
}

void RaceRoom::StartRace() {
    RaceController* race = RaceController::instance.get();
    if (race && !race->StartRace()) localNotice_ = "RaceWaitBoth";
    Refresh();
}

void RaceRoom::Again() {
    RaceController* race = RaceController::instance.get();
    if (!race) return;
    race->Again();
    // Marking the change as pending before Refresh keeps the toggle on while the room may still
    // report this player as not ready. Setting lastToggle_ along with it stops Update from sending
    // a second ready.
    lastToggle_ = togglePending_ = true;
    if (engine::UIToggle* t = readyToggle.get()) t->SetIsOnWithoutNotify(true);
    Refresh();
}

void RaceRoom::Refresh() {
    const RaceController* race = RaceController::instance.get();
    if (!race) return;
    // Record what is being drawn, so Update stays quiet until the revision or the player count
    // moves again.
    shown_ = race->revision();
    const engine::RoomsClient& client = engine::RoomsClient::Get();
    players_ = client.roomPlayers().size();
    const bool host = race->IsHost();

    std::string marks;
    for (const engine::RoomPlayer& p : client.roomPlayers()) {
        if (!marks.empty()) marks += "\n";
        // One line per player in roomPlayers order, so the marks line up with a name list built
        // from the same order.
        marks += race->IsReady(p.id) ? LocalizedText("RaceReady", "Ready") : LocalizedText("RaceNotReady", "Not ready");
    }
    SetText(readyText, marks);
    // The toggle follows the room (a race start clears it) unless the player's own change is on its way.
    const bool mine = race->IsReady(client.roomSessionId());
    // For example, after a press to on, mine is still false and the toggle is left alone. Once
    // mine turns true the wait ends, and a later change to false by the room switches the toggle
    // off. This test must come before the one below, which relies on togglePending_.
    if (togglePending_ && mine == lastToggle_) togglePending_ = false;
    if (engine::UIToggle* t = readyToggle.get(); t && !togglePending_ && t->isOn() != mine) {
        t->SetIsOnWithoutNotify(mine);
        // Without this, Update would take the room's change for a press and send it back.
        lastToggle_ = mine;
    }

    const int mode = IndexOf(kModes, race->mode()), difficulty = IndexOf(kDifficulties, race->difficulty());
    // A name outside the known lists is shown as it came, since there is no language key for it.
    const std::string modeName = mode >= 0 ? LocalizedText(kModeKeys[mode], kModes[mode]) : race->mode();
    const std::string difficultyName = difficulty >= 0 ? LocalizedText(kDifficultyKeys[difficulty], kDifficulties[difficulty]) : race->difficulty();
    SetText(setupText, modeName + " - " + difficultyName);
    MarkButtons(modeButtons, mode, host);
    MarkButtons(difficultyButtons, difficulty, host);
    if (engine::GameObject* start = startButton.get()) {
        start->SetActive(host);
        // Guests never see the button, and the host can press it only while both are ready.
        if (auto* b = start->GetComponent<engine::UIButton>()) b->SetInteractable(race->BothReady());
    }

    std::string status;
    // The first match wins: a result hides any status, then this screen's own refusal, then the
    // service's, then the general hints for guest or host.
    if (race->result()) status.clear();  // the result speaks for itself
    else if (!localNotice_.empty()) status = NoticeText(localNotice_);
    // The service's reasons are for the log; the player reads what to do about them.
    else if (race->notice() == "load_scene") status = NoticeText("RaceWaitBoth");
    else if (race->notice() == "race_setup") status = NoticeText("RaceHostPicks");
    else if (!host) status = LocalizedText("RaceHostPicks", "The host picks the mode and the difficulty");
    else if (!race->BothReady()) status = LocalizedText("RaceWaitBoth", "Both players must be ready");
    SetText(statusText, status);

    const bool showResult = race->result().has_value();
    if (engine::GameObject* p = resultPanel.get()) p->SetActive(showResult);
    // The two panels swap places: setup is visible exactly when there is no result.
    if (engine::GameObject* p = setupPanel.get()) p->SetActive(!showResult);
    if (!showResult) return;
    std::string lines;
    for (const Racer& r : race->result()->players) lines += (lines.empty() ? "" : "\n") + RacerLine(r);
    const std::string winner = WinnerLine(*race->result());
    // Compare with the text on screen before it is overwritten below, so repeated redraws of an
    // unchanged result emit no further trace records.
    if (resultText.get() && (resultText.get()->text() != lines || (winnerText.get() && winnerText.get()->text() != winner)))
        engine::Trace::Emit("race_screen", {{"lines", lines}, {"winner", winner}});
    SetText(resultText, lines);
    SetText(winnerText, winner);
}

}  // namespace captive
