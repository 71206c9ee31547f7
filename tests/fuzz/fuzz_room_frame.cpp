// fuzz_room_frame.cpp -- the rooms service's frames, as the rooms client reads them: any bytes
// decode to a frame or a refusal (never an overread or a runaway recursion), and a lobby
// listing of any shape becomes room descriptions.
#include <cstddef>
#include <cstdint>

#include "platform/net/ColyseusRoomsClient.h"
#include "platform/net/RoomProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::rooms::Frame f;
    std::string why;
    if (!engine::rooms::DecodeFrame(data, size, f, &why) || !f.hasMessage) return 0;
    (void)engine::Json::to_msgpack(f.message);
    if (f.message.is_array())
        for (const engine::Json& l : f.message)
            if (l.is_object()) (void)engine::ColyseusRoomsClient::FromListing(l);
    return 0;
}
