// RoomProtocol.h -- the rooms engine's WebSocket frames: a byte code, then msgpack fields.
// Decoding never trusts the server: any malformed, truncated or too deeply nested frame is
// refused with a reason, never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Json.h"

namespace engine::rooms {

enum class Code : uint8_t {
    JoinRoom = 10,
    Error = 11,
    LeaveRoom = 12,
    RoomData = 13,
    RoomDataBytes = 17,
};

struct Frame {
    Code code = Code::JoinRoom;
    // JoinRoom
    std::string reconnectionToken;
    std::string serializer;
    // Error
    int errorCode = 0;
    std::string errorMessage;
    // RoomData / RoomDataBytes: the message type is a text or a number.
    std::string type;
    bool typeIsNumber = false;
    double typeNumber = 0;
    bool hasMessage = false;
    Json message;       // RoomData's payload
    std::string bytes;  // RoomDataBytes' payload
};

// Deepest nesting of arrays and maps a payload may have.
constexpr int kMaxDepth = 32;

// False with the reason in *why for anything but a well-formed frame of the codes above.
bool DecodeFrame(const uint8_t* data, size_t size, Frame& out, std::string* why);

// The client's frames.
std::string EncodeJoinAck();
std::string EncodeLeave();
// A room message: the type, then the payload when there is one (null sends none).
std::string EncodeMessage(std::string_view type, const Json* message);

// The end of the msgpack value starting at p, or null when it is malformed, runs past `end`
// or nests deeper than kMaxDepth.
const uint8_t* SkipMsgpack(const uint8_t* p, const uint8_t* end, int depth = 0);

}  // namespace engine::rooms
