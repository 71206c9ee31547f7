// RaceRoom.h -- the room scene's race: each player's ready mark, this player's Ready toggle, the
// host's mode and difficulty and Start, and after a race each one's result, the winner, Again.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Object.h"

namespace engine {
class UIText;
class UIToggle;
}  // namespace engine

namespace captive {

class FadeTransition;

class RaceRoom final : public engine::Component {
    ENGINE_COMPONENT(RaceRoom)
public:
    // The race's modes and difficulties as the room offers them (the menu's buttons).
    static constexpr const char* kModes[] = {"Classic", "Nightmare"};
    static constexpr const char* kDifficulties[] = {"Practice", "Easy", "Normal", "Hard", "Extreme", "Ghost"};

    engine::Ref<engine::UIText> readyText;  // a mark per player, beside the room's player list
    engine::Ref<engine::UIToggle> readyToggle;
    engine::Ref<engine::UIText> setupText;
    std::vector<engine::Ref<engine::GameObject>> modeButtons, difficultyButtons;
    engine::Ref<engine::GameObject> startButton;
    engine::Ref<engine::UIText> statusText;
    engine::Ref<engine::GameObject> setupPanel, resultPanel;
    engine::Ref<engine::UIText> resultText, winnerText;
    engine::Ref<FadeTransition> blackTransition;  // the scene's cover, lifted on entry

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void SetMode(int index);
    void SetDifficulty(int index);
    void StartRace();
    void Again();
    // Draws everything from the controller's state.
    void Refresh();

private:
    std::string localNotice_;  // a refusal of this screen's own (a locked difficulty)
    uint64_t shown_ = UINT64_MAX;
    size_t players_ = SIZE_MAX;
    bool lastToggle_ = false;
    bool togglePending_ = false;  // sent; the room has not said so yet
};

}  // namespace captive
