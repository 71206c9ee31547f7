// DevStage.cpp -- stages a moment of play from the debug.* settings.
#include "app/DevStage.h"

#include "enemies/EnemyAI.h"
#include "game/playerCaught.h"
#include "interaction/Interaction.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/IPointerHandler.h"
#include "player/FirstPersonController.h"

namespace app {

namespace {

// Puts a running game into a chosen moment, once per loaded scene. Wanted looks for these keys to
// decide whether the system is needed; "debug.stageAt" is not among them because it only sets the
// time. OnInputPoll applies the quality level on its first call, then waits for the staging time
// and calls Stage, which works through the other settings in a fixed order. A scene load clears
// staged_ but not qualitySet_, so the moment is staged again and the quality is left alone.
constexpr const char* kKeys[] = {"debug.quality", "debug.playerAt", "debug.enemyAt", "debug.chase", "debug.give", "debug.ending",
                                 "debug.day", "debug.send", "debug.hold"};

// A numeric array setting with at least `n` numbers; a bad one is named once and ignored.
bool Numbers(const char* key, size_t n, std::vector<float>& out) {
    const engine::Json v = engine::Settings::GetJson(key);
    // A null value returns false without a warning. Any other value that yields too few numbers is
    // reported, including one that is no array; entries that are not numbers are dropped first, so
    // [1,"x",2] counts as two.
    if (v.is_null()) return false;
    out.clear();
    if (v.is_array())
        for (const auto& x : v)
            if (x.is_number()) out.push_back(x.get<float>());
    if (out.size() < n) {
        engine::Log::Warning(std::string("setting ") + key + " needs " + std::to_string(n) + " numbers");
        return false;
    }
    return true;
}

}  // namespace

// Presence counts, not the value: "debug.chase" set to false still makes this true.
bool DevStage::Wanted() {
    for (const char* k : kKeys)
        if (engine::Settings::Has(k)) return true;
    return false;
}

DevStage::DevStage() = default;

void DevStage::OnInputPoll() {
    using namespace engine;
    if (!qualitySet_) {
        qualitySet_ = true;
        if (Settings::Has("debug.quality"))
            if (auto* rs = RenderSystem::Get()) rs->SetQualityLevel(Settings::GetInt("debug.quality", 2));
    }
    if (staged_ || Time::time() < Settings::GetFloat("debug.stageAt", 6.3f)) return;
    // Set before the call, so if staging itself loads a scene, the reset in OnSceneLoaded is not
    // overwritten afterwards.
    staged_ = true;
    Stage();
}

void DevStage::Stage() {
    using namespace engine;
    GameObject* player = FindObject("Player");
    std::vector<float> v;
    if (player && Numbers("debug.playerAt", 5, v)) {
        auto* cc = player->GetComponent<CharacterController>();
        // The controller is off while the transform jumps and comes back on at the new place.
        if (cc) cc->SetEnabled(false);
        player->transform().SetPosition({v[0], v[1], v[2]});
        if (cc) cc->SetEnabled(true);
        // Yaw goes to the body and pitch to the camera: with [-13,0.1,3,180,10] the player turns
        // 180 degrees about Y and the camera tilts 10 about X. Mouse look keeps target rotations
        // of its own, so it is given the same two values.
        const Quat body = Quat::Euler(0, v[3], 0), head = Quat::Euler(v[4], 0, 0);
        player->transform().SetLocalRotation(body);
        if (auto* fpc = player->GetComponent<captive::FirstPersonController>()) {
            fpc->mouseLook.SetCharacterTargetRot(body);
            fpc->mouseLook.SetCameraTargetRot(head);
        }
        if (auto* cam = player->GetComponentInChildren<Camera>(true)) cam->transform().SetLocalRotation(head);
    }
    auto* enemy = FindObjectOfType<captive::EnemyAI>();
    if (enemy && Numbers("debug.enemyAt", 3, v)) {
        const Vec3 at{v[0], v[1], v[2]};
        enemy->transform().SetPosition(at);
        if (auto* agent = enemy->GetComponent<NavMeshAgent>(); agent && agent->isOnNavMesh()) agent->Warp(at);
    }
    if (enemy && Settings::GetBool("debug.chase", false)) {
        // Chase memory long enough for the moment to be seen; his eyes take over once they see.
        enemy->seeTimer = 30;
        enemy->state = "chasing";
    }
    // An end scene by its EndScreenType number: the escapes through the game's own ending, a death
    // scene switched on as the last capture does.
    if (Settings::Has("debug.ending")) {
        const int end = Settings::GetInt("debug.ending", 1);
        GameObject* manager = FindObject("GameManager");
        // The two deaths only swap the canvas for a scene object and need no GameManager; every
        // other number is passed to its finishGame.
        if (end == 0 || end == 3) {
            if (GameObject* canvas = FindObject("Canvas")) canvas->SetActive(false);
            if (GameObject* scene = FindObject(end == 0 ? "DeathScenes/Death01" : "DeathScenes/Death02", true)) scene->SetActive(true);
        } else if (manager) {
            manager->SendMessage("finishGame", end, true);
        }
    }
    if (Settings::Has("debug.day"))
        if (auto* caught = FindObjectOfType<captive::playerCaught>()) caught->currentDay = static_cast<float>(Settings::GetInt("debug.day", 1));
    // Button presses and the like: "Path:Method" messages, in order.
    const Json sends = Settings::GetJson("debug.send");
    if (sends.is_array())
        for (const auto& m : sends) {
            const std::string call = m.is_string() ? m.get<std::string>() : std::string();
            // The last colon splits path from method, so the path may contain colons itself.
            // "GameManager:PauseGame" splits at index 11. An entry that is no string becomes an
            // empty call, finds no colon and ends in the warning.
            const size_t colon = call.rfind(':');
            GameObject* target = colon == std::string::npos ? nullptr : FindObject(call.substr(0, colon), true);
            if (target) target->SendMessage(call.substr(colon + 1), {}, true);
            else Log::Warning("debug.send: '" + call + "' names no object (Path:Method)");
        }
    // A finger held on an on-screen control (the fill button) from now on.
    if (const std::string hold = Settings::GetString("debug.hold"); !hold.empty()) {
        // Only the press is sent, to each component that handles pointers; no release follows
        // here, which is what keeps the control held.
        GameObject* target = FindObject(hold, true);
        if (!target) Log::Warning("debug.hold: no object '" + hold + "'");
        else
            for (auto& c : target->components())
                if (auto* h = dynamic_cast<IPointerHandler*>(c.get())) h->OnPointerDown({});
    }
    const std::string give = Settings::GetString("debug.give");
    if (!give.empty()) {
        GameObject* item = FindObject(give, true);
        auto* hands = FindObjectOfType<captive::Interaction>();
        // This return ends Stage, so a new setting handled below this block would be skipped
        // whenever the item is missing.
        if (!item || !hands) {
            Log::Warning("debug.give: no item '" + give + "' or no interaction controller");
            return;
        }
        item->SetActive(true);
        hands->PickItem(item);
    }
}

}  // namespace app
