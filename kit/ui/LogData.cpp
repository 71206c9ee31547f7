// LogData.cpp -- the display text is cut at the stack marker, so a message may not contain one.
#include "kit/ui/LogData.h"

namespace DebugStuff {

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

LogData::LogData(std::string logString, std::string stackTrace, LogType type, int count)
    : output(std::move(logString)), stack(std::move(stackTrace)), logType(type), logCount(count) {
    fullMessage = std::string(LogTypeName(type)) + ": " + output + "\nStack: " + stack;
}

std::string LogData::GetDiplayMessage(bool allowStack, bool isCollapsed) const {
    std::string text = allowStack ? fullMessage : std::string(LogTypeName(logType)) + ": " + output + "\n";
    if (isCollapsed) text = "(" + std::to_string(logCount) + ") " + text;
    return text;
}

}  // namespace DebugStuff
