// difficultyControl.cpp -- the difficulty table, tried in order by exact comparison.
#include "game/difficultyControl.h"

#include "enemies/EnemyAI.h"
#include "game/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/render/RenderSettings.h"

namespace captive {

// Turns the stored difficulty name into scene state once, at start. Start looks the name up in a
// constant table, falls back to a separate row when nothing matches, then sets the enemy's speeds
// and the fog and switches off what the row hides. A missing object reference is logged where it
// is needed and does not stop the remaining steps.
void difficultyControl::reflect(engine::Reflector& r) {
    r.Field("difficulty", difficulty);
    r.Field("enemy", enemy);
    r.Field("CrackingPoints", CrackingPoints);
    r.Field("scorpionArea", scorpionArea);
}

namespace {

struct DifficultyRow {
    const char* name;
    float runSpeed;  // < 0: the enemy's speeds are left as they are
    float fog;
    bool hideEnemy, hideCracking, hideScorpion;
};

constexpr DifficultyRow kRows[] = {
    {Difficulties::Ghost, 1.5f, 0.1f, false, true, true},
    {Difficulties::Practice, -1, 0.1f, true, true, false},
    {Difficulties::Easy, 1.5f, 0.1f, false, true, false},
    {Difficulties::Normal, 2, 0.12f, false, false, false},
    {Difficulties::Hard, 2.75f, 0.15f, false, false, false},
    {Difficulties::Extreme, 3.5f, 0.2f, false, false, false},
    {Difficulties::Nightmare, 4, 0.22f, false, false, false},
};
constexpr DifficultyRow kFallback{"", 1, 0.22f, false, false, false};

void Hide(const engine::Ref<engine::GameObject>& go, const char* field) {
    if (go)
        go->SetActive(false);
    else
        engine::Log::Warning(std::string("difficultyControl: no ") + field + " set");
}

}  // namespace

void difficultyControl::Start() {
    difficulty = engine::Prefs::GetString(PrefKeys::Difficulty);
    // Starting at the fallback keeps row valid for an unknown name, and its address doubles as the
    // no-match mark tested below.
    const DifficultyRow* row = &kFallback;
    for (const auto& r : kRows)
        if (difficulty == r.name) {
            // Works because r refers to the static table; a loop by value would leave row
            // dangling.
            row = &r;
            break;
        }
    if (row == &kFallback) engine::Log::Error("Difficulty not selected!! Please select from the MaIn Menu");

    // Hard writes 2.75 to both speeds, while Practice's -1 skips them and leaves only the hide
    // step to touch the enemy.
    if (row->runSpeed >= 0) {
        if (enemy) {
            enemy->RunSpeed = row->runSpeed;
            enemy->animRunSpeed = row->runSpeed;
        } else {
            engine::Log::Warning("difficultyControl: no enemy set");
        }
    }
    engine::RenderSettings::SetFogDensity(row->fog);
    if (row->hideEnemy) {
        if (enemy)
            enemy->gameObject().SetActive(false);
        else
            engine::Log::Warning("difficultyControl: no enemy set");
    }
    if (row->hideCracking) Hide(CrackingPoints, "CrackingPoints");
    if (row->hideScorpion) Hide(scorpionArea, "scorpionArea");
}

}  // namespace captive
