// FeedbackManager.h -- the feedback screen's submit: an e-mail, the form page, or a direct post.
#pragma once

#include <string>

#include "platform/core/Json.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace engine {
class UIButton;
class UIInputField;
class UIText;
}  // namespace engine

namespace captive {

enum class CollectionOption : int32_t { openEmailClient = 0, openGFormLink = 1, sendGFormData = 2 };

class FeedbackManager final : public engine::Component {
    ENGINE_COMPONENT(FeedbackManager)
public:
    static constexpr const char* kGFormEntryID = "entry.2107212114";

    engine::Ref<engine::UIText> txtData;
    engine::Ref<engine::UIInputField> inputField;
    engine::Ref<engine::UIButton> btnSubmit;
    // A CollectionOption; other values do nothing.
    int32_t option = 0;
    engine::Ref<engine::GameObject> feedBackResultBox;
    engine::Ref<engine::UIText> feedBackResultText;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // What the submit button does with the current text of `txtData`.
    void Submit();

    static void OpenEmailClient(const std::string& feedback);
    static void OpenGFormLink();
    static void OpenLink(std::string link);
    // The e-mail link for `feedback`: the body is percent-encoded, so an ampersand or a line
    // break in it stays in the body instead of starting another header of the link.
    static std::string EmailLink(const std::string& feedback);
    // The text followed by the device and the local time, as posted to the form.
    static std::string FormRecord(const std::string& feedback);

    engine::Sequence SendGFormData(std::string dataContainer);
    // Any other record is posted as its JSON text.
    engine::Sequence SendGFormData(const engine::Json& dataContainer) { return SendGFormData(dataContainer.dump()); }
    void ShowFeedBackMessage(const std::string& message);

private:
    // The shown text without the input field's invisible end character.
    std::string TypedText() const;
    engine::Sequence MessageSequence(std::string message);
};

}  // namespace captive
