// LogData.h -- one captured log message, as the on-device console lists it.
#pragma once

#include <string>

namespace DebugStuff {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
const char* LogTypeName(LogType type);  // "Error", "Assert", "Warning", "Log", "Exception"

class LogData {
public:
    // fullMessage = "<kind>: <text>\nStack: <stack trace>".
    LogData(std::string logString, std::string stackTrace, LogType type, int count);

    // Without the stack part (the line break before it stays) unless allowStack; prefixed by
    // "(count) " when collapsed.
    std::string GetDiplayMessage(bool allowStack, bool isCollapsed) const;
    const std::string& Output() const { return output; }
    int Count() const { return logCount; }
    LogType GetLogType() const { return logType; }

    std::string output;
    std::string stack;
    LogType logType;
    int logCount;
    std::string fullMessage;
    bool isLast = true;  // the latest captured message with its text
};

}  // namespace DebugStuff
