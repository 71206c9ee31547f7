// The rooms frames: what the service sends decodes to the fields the client reads, and every
// malformed frame is refused with a reason instead of being read past its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/RoomProtocol.h"

using namespace engine;
using namespace engine::rooms;

namespace {

using Bytes = std::vector<uint8_t>;

// Feeds hand-built byte frames to the decoder and checks the resulting fields, or the refusal and
// its reason. Frames are a code byte followed by parts, which Cat joins and Pack encodes as
// MessagePack. The client's own messages are encoded and then read back through the same decoder.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes Pack(const Json& j) { return Json::to_msgpack(j); }

bool Decode(const Bytes& b, Frame& f, std::string* why = nullptr) { return DecodeFrame(b.data(), b.size(), f, why); }

}  // namespace

TEST(RoomProtocol, the_services_frames_decode_to_their_fields) {
    Frame f;
    // The join frame's strings are raw: one length byte, then the characters. The other frames
    // carry MessagePack values.
    ASSERT_TRUE(Decode({10, 2, 't', '1', 4, 'n', 'o', 'n', 'e'}, f));
    EXPECT_EQ(f.code, Code::JoinRoom);
    EXPECT_EQ(f.reconnectionToken, "t1");
    EXPECT_EQ(f.serializer, "none");

    ASSERT_TRUE(Decode(Cat({{11}, Pack(4212), Pack("room not found")}), f));
    EXPECT_EQ(f.errorCode, 4212);
    EXPECT_EQ(f.errorMessage, "room not found");

    const Json listing = Json::array({Json{{"roomId", "r1"}, {"clients", 1}, {"metadata", {{"name", "A"}}}}});
    ASSERT_TRUE(Decode(Cat({{13}, Pack("rooms"), Pack(listing)}), f));
    EXPECT_EQ(f.type, "rooms");
    EXPECT_EQ(f.message, listing);

    // A numeric type, and a message without a payload.
    ASSERT_TRUE(Decode(Cat({{13}, Pack(7)}), f));
    EXPECT_TRUE(f.typeIsNumber);
    EXPECT_EQ(f.typeNumber, 7);
    // The same Frame is reused and the listing above left a payload in it, so decoding has to
    // clear the flag.
    EXPECT_FALSE(f.hasMessage);

    ASSERT_TRUE(Decode({12}, f));
    EXPECT_EQ(f.code, Code::LeaveRoom);
}

TEST(RoomProtocol, the_clients_message_is_what_the_service_reads) {
    const Json index = 3;
    const std::string m = EncodeMessage("load_scene", &index);
    Frame f;
    ASSERT_TRUE(DecodeFrame(reinterpret_cast<const uint8_t*>(m.data()), m.size(), f, nullptr));
    EXPECT_EQ(f.type, "load_scene");
    EXPECT_EQ(f.message, 3);
    // The acknowledgement and the leave message are bare code bytes, 10 and 12.
    EXPECT_EQ(EncodeJoinAck(), std::string(1, '\x0a'));
    EXPECT_EQ(EncodeLeave(), std::string(1, '\x0c'));
}

TEST(RoomProtocol, malformed_frames_are_refused_with_a_reason) {
    // Each 0x91 opens an array of one element and the final 0xc0 is nil, so the value is complete
    // and only its depth is wrong.
    Bytes deep(200, 0x91);  // an array in an array ... past the depth limit
    deep.push_back(0xc0);
    // Several entries claim more than they hold: 0xa5 announces five characters where two follow,
    // 0x92 two elements where one follows, and 0xdd over four billion elements with no bytes left.
    // 0xc1 is the one byte MessagePack never uses.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"unknown code", {99, 1, 2}},
        {"join cut short", {10, 5, 'a'}},
        {"error without a code", {11}},
        {"message without a type", {13}},
        {"type string longer than the frame", {13, 0xa5, 'a', 'b'}},
        {"payload cut short", Cat({{13}, Pack("x"), {0x92, 0x01}})},
        {"two payload values", Cat({{13}, Pack("x"), Pack(1), Pack(2)})},
        {"reserved byte", Cat({{13}, Pack("x"), {0xc1}})},
        {"array count above the bytes left", Cat({{13}, Pack("x"), {0xdd, 0xff, 0xff, 0xff, 0xff}})},
        {"nesting too deep", Cat({{13}, Pack("x"), deep})},
        {"str32 length past the end", Cat({{13}, {0xdb, 0x7f, 0xff, 0xff, 0xff, 'a'}})},
    };
    for (const auto& c : cases) {
        Frame f;
        std::string why;
        EXPECT_FALSE(Decode(c.bytes, f, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}
