// The menu's feedback page against the makers' service: the post and its outcomes, the empty
// field, and the e-mail and form-page options.
#include <gtest/gtest.h>

#include "online/FeedbackManager.h"
#include "platform/core/Json.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIInputField.h"
#include "tests/online/OnlineMenu.h"
#include "tests/online/ServiceProcess.h"

using namespace engine;
using namespace captive;
using onlinetest::ServiceProcess;

namespace {

const std::string kForm = "Canvas/Pages/Feedback/Form";

class Feedback : public onlinetest::OnlineMenu {
protected:
    void OpenPage(const ServiceProcess& service) {
        PointAt(service.Url("/news"), service.Url(""));
        StartMenu();
        ShowPage("Canvas/Pages/Feedback");
        Step(1);  // Start binds the button
        manager = Find(kForm)->GetComponent<FeedbackManager>();
        field = Find(kForm + "/Input")->GetComponent<UIInputField>();
    }
    void Type(const std::string& text) {
        field->SetText(text);
        Step(1);  // the field shows it in txtData at the next layout
    }
    void Press() { Find(kForm + "/SendButton")->GetComponent<UIButton>()->Press(); }
    bool boxShown() { return Find(kForm + "/ResultBox")->activeSelf(); }
    std::string result() { return TextOf(kForm + "/ResultBox/Line"); }
    std::vector<std::string> Stored() {
        std::vector<std::string> out;
        for (const std::string& line : onlinetest::StoredFeedback(data_.path.string())) {
            auto j = ParseJson(line);
            out.push_back(j && j->is_string() ? j->get<std::string>() : "<" + line + ">");
        }
        return out;
    }

    testing_core::TempDir data_;
    FeedbackManager* manager = nullptr;
    UIInputField* field = nullptr;
};

TEST_F(Feedback, a_posted_message_arrives_as_one_field_with_device_and_time_and_empties_the_field) {
    ServiceProcess service({{"DATA_DIR", data_.path.string()}});
    ASSERT_TRUE(service.ok()) << service.startLog();
    OpenPage(service);
    // The field is one line; what it holds reaches the form as one field, whatever the signs.
    const std::string text = "Gate & keypad=broken; entry.1=x %41 +";
    Type(text);
    Press();
    ASSERT_TRUE(Pump([&] { return boxShown(); }));
    EXPECT_EQ(result(), "Message Sent! Thanks for your feedback");
    EXPECT_EQ(field->text(), "");
    const auto stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].starts_with(text + " | Device :" + App::deviceModel() + " | Sent on : ")) << stored[0];
    // The box closes 2 s of game time after it opened.
    PumpFor(1.8f);
    EXPECT_TRUE(boxShown());
    PumpFor(0.4f);
    EXPECT_FALSE(boxShown());
}

TEST_F(Feedback, an_empty_field_says_so_one_frame_after_the_press_and_sends_nothing) {
    ServiceProcess service({{"DATA_DIR", data_.path.string()}});
    ASSERT_TRUE(service.ok()) << service.startLog();
    OpenPage(service);
    Press();
    EXPECT_FALSE(boxShown());
    Step(1);
    EXPECT_TRUE(boxShown());
    EXPECT_EQ(result(), "Empty Field! Please type something!");
    PumpFor(0.5f);
    EXPECT_TRUE(Stored().empty());
    // One typed character is a message.
    Type("x");
    Press();
    ASSERT_TRUE(Pump([&] { return result() == "Message Sent! Thanks for your feedback"; }));
    EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(Feedback, a_failed_post_says_why_and_keeps_the_text) {
    // The service refuses a second message from the same address within the window (429) and
    // an over-long one (413): both are HTTP errors to the game.
    ServiceProcess service({{"DATA_DIR", data_.path.string()}, {"FEEDBACK_RATE_LIMIT", "1"}, {"FEEDBACK_MAX_CHARS", "200"}});
    ASSERT_TRUE(service.ok()) << service.startLog();
    OpenPage(service);
    Type(std::string(300, 'x'));
    Press();
    ASSERT_TRUE(Pump([&] { return boxShown(); }));
    EXPECT_EQ(result(), "Internal Problem. Message Not Sent");
    EXPECT_EQ(field->text(), std::string(300, 'x'));

    Settings::Override("online.feedbackFormUrl", "http://127.0.0.1:1/feedback/formResponse");
    Type("short");
    Press();
    ASSERT_TRUE(Pump([&] { return result() == "Message not Sent! Please check your network"; }));
    EXPECT_EQ(field->text(), "short");
    EXPECT_TRUE(Stored().empty());
}

TEST_F(Feedback, the_mail_and_form_options_open_their_links_even_with_an_empty_field) {
    ServiceProcess service({{"DATA_DIR", data_.path.string()}});
    ASSERT_TRUE(service.ok()) << service.startLog();
    Settings::Override("online.feedbackEmail", "makers@example.com");
    OpenPage(service);
    manager->option = static_cast<int>(CollectionOption::openGFormLink);
    Press();
    manager->option = static_cast<int>(CollectionOption::openEmailClient);
    Press();
    // Blanks are %20 and the body sits in < >; an ampersand cannot start another header.
    Type("a b&cc=x@y");
    Press();
    manager->option = 7;  // no such option: nothing
    Press();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], service.Url("/feedback/viewform"));
    EXPECT_EQ(opened[1], "mailto:makers@example.com?subject=Feedback&body=<>");
    EXPECT_EQ(opened[2], "mailto:makers@example.com?subject=Feedback&body=<a%20b%26cc%3Dx%40y>");
    EXPECT_FALSE(boxShown());
}

}  // namespace
