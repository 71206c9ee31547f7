// fuzz_room_frame.cpp -- any bytes from the server decode to a frame or a refusal, never a crash,
// an overread or a runaway recursion.
#include <cstddef>
#include <cstdint>

#include "platform/net/RoomProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::rooms::Frame f;
    std::string why;
    if (engine::rooms::DecodeFrame(data, size, f, &why) && f.code == engine::rooms::Code::RoomData && f.hasMessage) {
        // What was accepted re-encodes: the payload is a whole value.
        (void)engine::Json::to_msgpack(f.message);
    }
    return 0;
}
