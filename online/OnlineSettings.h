// OnlineSettings.h -- the settings keys of the makers' service endpoints and the alert token.
#pragma once

namespace captive::OnlineSettings {

inline constexpr const char* NewsUrl = "online.newsUrl";
inline constexpr const char* FeedbackFormUrl = "online.feedbackFormUrl";   // ends in /formResponse
inline constexpr const char* FeedbackViewUrl = "online.feedbackViewUrl";   // ends in /viewform
inline constexpr const char* FeedbackEmail = "online.feedbackEmail";
inline constexpr const char* AlertServer = "online.alertServer";
// A secret: read where it is sent, never written to the log.
inline constexpr const char* AlertToken = "alert.token";

}  // namespace captive::OnlineSettings
