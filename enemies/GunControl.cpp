// GunControl.cpp -- firing, the shoot button's half-second rest, the enemy's knock-out and the scorpion's death.
#include "enemies/GunControl.h"

#include "enemies/EnemyAI.h"
#include "enemies/EnemyEye.h"
#include "enemies/scorpionAI.h"
#include "frontend/AudioManager.h"
#include "frontend/DisplayMessageController.h"
#include "game/PrefKeys.h"
#include "game/gameController.h"
#include "interaction/Interaction.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace captive {

namespace {

// Runs the gun item: a "Shoot" message spends a bullet, rests the button and casts a ray from the
// player's head, and the tag of the object hit picks the enemy's or the scorpion's sequence. Awake
// must have found those objects by name before that. The enemy is toppled by physics, hidden, and
// brought back after a wait chosen by difficulty; nothing here revives the scorpion. Both
// sequences span several frames, so they check their target again after each wait.
void ShowMessage(const std::string& text) {
    if (gameController::instance) gameController::instance->DisplayMessage(text, 2);
}

DisplayMessageController* Messages() {
    return gameController::instance ? gameController::instance->messageController.get() : nullptr;
}

// A body part's pose under its parent, so the knocked-out figure stands up again where it left off.
struct BodyPart {
    // A weak handle: a part destroyed during the wait is skipped when the pose is put back.
    engine::Ref<engine::Rigidbody> body;
    engine::Vec3 localPosition;
    engine::Quat localRotation;
};

// Speed given along the shot, above each part's centre: without joints the body falls as one
// piece, and standing on its feet it would otherwise only settle where it stands.
constexpr float kToppleSpeed = 1.5f;

}  // namespace

void GunControl::reflect(engine::Reflector& r) {
    r.Field("ammo", ammo);
    r.Field("capacity", capacity);
    engine::AudioClips::Field(r, "fireClip", fireClip);
    r.Field("shootBtn", shootBtn);
    r.Field("layermask2", layermask2);
}

void GunControl::Awake() {
    // Roots later in the scene file are not active yet while this one wakes, so inactive ones count.
    Enemy = engine::FindObject("enemy", true);
    Scorpion = engine::FindObject("scorpion", true);
    enemyPoint = engine::FindObject("EnemyPoint", true);
    playerHead = engine::FindObject("_Head", true);
    source = GetComponent<engine::AudioSource>();
}

bool GunControl::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "Shoot") return false;
    Shoot();
    return true;
}

// The bullet is spent before the ray is cast, so a miss costs one too. With no ammo there is no
// sound, button rest or ray.
void GunControl::Shoot() {
    if (ammo <= 0) {
        if (auto* m = Messages()) ShowMessage(m->NeedAmmoFinal);
        return;
    }
    --ammo;
    StartCoroutine(Timer(shootBtn, kShootBtnHideSeconds, true));
    if (source) {
        source->clip = fireClip;
        source->Play();
    }
    if (!playerHead) {
        engine::Log::Warning("GunControl: no object named \"_Head\" to shoot from");
        return;
    }
    const engine::Transform& head = playerHead->transform();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(head.position(), head.forward(), hit, kRange, layermask2)) return;

    if (auto* recoil = GetComponent<engine::AnimationPlayer>()) recoil->Play();
    engine::GameObject* what = hit.gameObject();
    if (!what) return;
    if (what->CompareTag("Enemy")) {
        engine::Log::Info("hit enemy");
        StartCoroutine(KillEnemy());
    } else if (what->CompareTag("Scorpion")) {
        engine::Log::Info("hit scorpion!!");
        StartCoroutine(KillScorpion());
    } else {
        engine::Log::Info("hit " + what->name);
    }
}

engine::Sequence GunControl::Timer(engine::Ref<engine::GameObject> obj, float timer, bool invert) {
    if (obj) obj->SetActive(!invert);
    co_await engine::WaitSeconds(timer);
    // Dropped meanwhile: the button stays hidden, since it would shoot nothing.
    if (obj) obj->SetActive(invert && inRightHand());
}

bool GunControl::inRightHand() {
    for (Interaction* hands : engine::FindObjectsOfType<Interaction>())
        if (hands->PickedItem.get() == &gameObject()) return true;
    return false;
}

GunControl::KnockOut GunControl::KnockOutFor(const std::string& difficulty, std::string message) {
    // The further wait plus the five seconds on the ground is the number the message states.
    struct Row {
        const char* difficulty;
        const char* number;
        float wait;
    };
    static constexpr Row kRows[] = {{Difficulties::Easy, "90", 85},
                                    {Difficulties::Normal, "90", 85},
                                    {Difficulties::Hard, "60", 55},
                                    {Difficulties::Extreme, "45", 40}};
    // Elsewhere (Practice, Ghost, Nightmare) he is back once he has lain his five seconds.
    Row row{"", "5", 0};
    for (const Row& r : kRows)
        if (difficulty == r.difficulty) row = r;
    const std::string number = row.number;
    for (size_t at = message.find("30"); at != std::string::npos; at = message.find("30", at + number.size()))
        message.replace(at, 2, number);
    return {std::move(message), row.wait};
}

// Hosted by the gun, not by the enemy, so hiding him below does not stop the sequence that has to
// bring him back.
engine::Sequence GunControl::KillEnemy() {
    if (!Enemy) {
        engine::Log::Warning("GunControl: no object named \"enemy\" to knock out");
        co_return;
    }
    // Checked and set with no wait between, so a second hit cannot start another sequence and
    // record the pose of a fallen body.
    if (knockingOut_) co_return;
    knockingOut_ = true;
    // Cleared however the sequence ends, stopped with its host included; through a weak handle,
    // since a stopped frame may outlive this component.
    struct Done {
        engine::Ref<GunControl> gun;
        ~Done() {
            if (GunControl* g = gun.get()) g->knockingOut_ = false;
        }
    } done{engine::Ref<GunControl>(this)};
    // Taken before the first wait, so he falls along the shot even if the player turns his head in
    // the next frame.
    const engine::Vec3 shotDirection = playerHead ? playerHead->transform().forward() : engine::Vec3::Forward();
    if (AudioManager::instance) AudioManager::instance->StopClip();
    if (auto* ai = Enemy->GetComponent<EnemyAI>()) {
        ai->audioIndex = 0;
        ai->seeTimer = 0;
        ai->state = "idle";
    }
    co_await engine::NextFrame();
    if (!Enemy) co_return;

    engine::GameObject& enemy = *Enemy;
    // AI and Animator go off before the bodies are freed, so neither steers nor poses him while
    // physics moves the parts.
    if (auto* ai = enemy.GetComponent<EnemyAI>()) ai->SetEnabled(false);
    if (auto* a = enemy.GetComponent<engine::Animator>()) a->SetEnabled(false);
    std::vector<BodyPart> parts;
    for (auto* rb : enemy.GetComponentsInChildren<engine::Rigidbody>(true)) {
        // The pose must be recorded before the body leaves kinematic mode; afterwards physics
        // changes it.
        parts.push_back({rb, rb->transform().localPosition(), rb->transform().localRotation()});
        rb->SetKinematic(false);
        const engine::Transform& t = rb->transform();
        engine::Vec3 centre = t.position();
        for (auto* c : rb->gameObject().GetComponents<engine::Collider>())
            if (!c->isTrigger) {
                centre = t.TransformPoint(c->center);
                break;
            }
        // Scaling by mass gives each part the same speed of 1.5 whatever it weighs: a mass of 4
        // gets an impulse of 6. Applied 0.5 above the centre, it also tips the part over.
        rb->AddImpulseAtPosition(shotDirection * (kToppleSpeed * rb->mass()), centre + t.up() * 0.5f);
    }
    if (auto* agent = enemy.GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
    if (auto* eye = enemy.GetComponentInChildren<EnemyEye>(true)) eye->SetEnabled(false);
    if (auto* a = enemy.GetComponentInChildren<engine::Animator>(true)) a->SetBool("dead", true);

    const DisplayMessageController* m = Messages();
    const KnockOut ko = KnockOutFor(engine::Prefs::GetString(PrefKeys::Difficulty), m ? m->InspectGoneFinal : "");
    ShowMessage(ko.text);
    co_await engine::WaitSeconds(kBodyLiesSeconds);
    if (!Enemy) co_return;

    Enemy->SetActive(false);
    if (ko.wait > 0) co_await engine::WaitSeconds(ko.wait);
    if (!Enemy) co_return;

    engine::GameObject& back = *Enemy;
    // His own step ran in the frame before he fell and may have moved on from "idle".
    if (auto* ai = back.GetComponent<EnemyAI>()) ai->state = "idle";
    // Moved while he is inactive and his agent is off, so the agent starts from the new place when
    // it is enabled below.
    if (enemyPoint) back.transform().SetPosition(enemyPoint->transform().position());
    else engine::Log::Warning("GunControl: no object named \"EnemyPoint\"; the enemy comes back where he fell");
    for (auto& p : parts)
        if (engine::Rigidbody* rb = p.body.get()) {
            // Kinematic first, so physics no longer moves the part off the pose being put back.
            rb->SetKinematic(true);
            // A body on his own object stands up at the spot; a body part goes back on him.
            if (&rb->gameObject() == &back) rb->transform().SetLocalRotation(p.localRotation);
            else rb->transform().SetLocalPositionAndRotation(p.localPosition, p.localRotation);
        }
    // The AI is enabled last, so its first step finds the Animator, the eyes and the agent already
    // on.
    if (auto* a = back.GetComponent<engine::Animator>()) a->SetEnabled(true);
    back.SetActive(true);
    if (auto* eye = back.GetComponentInChildren<EnemyEye>(true)) eye->SetEnabled(true);
    if (auto* agent = back.GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(true);
    if (auto* ai = back.GetComponent<EnemyAI>()) ai->SetEnabled(true);
}

// A scorpion already dead is left alone, so a later hit does not repeat the death sound and
// animation.
engine::Sequence GunControl::KillScorpion() {
    scorpionAI* ai = Scorpion ? Scorpion->GetComponent<scorpionAI>() : nullptr;
    if (!ai) {
        engine::Log::Warning("GunControl: no object named \"scorpion\" with its scorpionAI");
        co_return;
    }
    if (!ai->isAlive) co_return;
    ai->state = "idle";
    co_await engine::NextFrame();
    // Looked up again, since the scorpion may be gone after the frame and the old pointer would
    // then dangle.
    ai = Scorpion ? Scorpion->GetComponent<scorpionAI>() : nullptr;
    if (!ai) co_return;
    ai->DeathSound();
    ai->isAlive = false;
    ai->SetEnabled(false);
    // The Animator stays enabled, unlike the enemy's, because it has to play what the "shot"
    // trigger starts.
    if (auto* a = Scorpion->GetComponent<engine::Animator>()) a->SetTrigger("shot");
    if (auto* agent = Scorpion->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
}

}  // namespace captive
