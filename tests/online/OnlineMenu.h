// OnlineMenu.h -- the menu scene through the program's wiring, pointed at a test's services,
// stepped in game time while the web requests finish in real time.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Settings.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIText.h"
#include "tests/WiredEngine.h"
#include "tests/platform/core/ServicesTestUtil.h"

namespace onlinetest {

class OnlineMenu : public ::testing::Test {
protected:
    void SetUp() override {
        wiredtest::FreshStart();
        engine::App::SetPersistentDataPath(user_.path.string());
        engine::App::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
        logId_ = engine::Log::AddListener([this](engine::LogLevel l, const std::string& m) { logs.push_back({l, m}); });
    }
    void TearDown() override {
        engine_.reset();
        engine::Log::RemoveListener(logId_);
        engine::Settings::ClearOverrides();
        engine::App::SetUrlOpener({});
        captive::Localization::jsonString.clear();
        engine::Prefs::Save();
    }

    // The endpoints the menu talks to; call before StartMenu.
    static void PointAt(const std::string& newsUrl, const std::string& base) {
        engine::Settings::Override("online.newsUrl", newsUrl);
        engine::Settings::Override("online.feedbackFormUrl", base + "/feedback/formResponse");
        engine::Settings::Override("online.feedbackViewUrl", base + "/feedback/viewform");
        engine::Settings::Override("online.alertServer", base);
    }

    void StartMenu() {
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_TRUE(engine_) << error;
        ASSERT_TRUE(engine_->scenes().LoadBuildList(std::string(CAPTIVE_SOURCE_DATA_DIR) + "/scenes/build.json", &error)) << error;
        std::vector<engine::SceneError> errors;
        ASSERT_TRUE(engine_->scenes().LoadSceneNow(0, &errors));
        for (auto& e : errors) ADD_FAILURE() << e.ToString();
        Step(1);
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine_->Step(1.0f / 60);
    }
    // Frames of 1/60 s game time with a short real pause each, until `done` or `seconds` of wall time.
    bool Pump(const std::function<bool()>& done, double seconds = 8) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine_->Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // At least `gameSeconds` of game time, with the same real pauses.
    void PumpFor(float gameSeconds) {
        for (int i = 0; i < static_cast<int>(gameSeconds * 60); ++i) {
            engine_->Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // A menu page shown and taking input, as the end of a page change leaves it.
    static void ShowPage(const std::string& path) {
        engine::GameObject* page = wiredtest::Find(path.c_str());
        if (!page) return;
        page->SetActive(false);
        page->SetActive(true);
        if (auto* g = page->GetComponent<engine::UIGroup>()) {
            g->SetAlpha(1);
            g->interactable = true;
        }
    }

    static engine::GameObject* Find(const std::string& path) { return wiredtest::Find(path.c_str()); }
    static std::string TextOf(const std::string& path) {
        engine::GameObject* go = Find(path);
        auto* t = go ? go->GetComponent<engine::UIText>() : nullptr;
        return t ? t->text() : std::string("<no text>");
    }
    bool Logged(engine::LogLevel level, const std::string& part) const {
        for (auto& [l, m] : logs)
            if (l == level && m.find(part) != std::string::npos) return true;
        return false;
    }
    std::string seenFile() const { return user_ / "newsDat.json"; }

    testing_core::TempDir user_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> opened;
    std::vector<std::pair<engine::LogLevel, std::string>> logs;
    int logId_ = 0;
};

}  // namespace onlinetest
