// RoomProtocol.cpp -- frame codec; payloads are checked by SkipMsgpack before nlohmann reads
// them, so its recursive reader never sees more nesting than kMaxDepth.
#include "platform/net/RoomProtocol.h"

#include <cstring>

namespace engine::rooms {

namespace {

// Big-endian: the first byte ends up most significant, so 0x01 0x02 gives 0x0102 = 258. There is
// no bounds check here; callers must first know that n bytes are left, and n above 8 would push
// the leading bytes out of v.
uint64_t ReadBE(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// Bytes left from p to end, never negative.
size_t Left(const uint8_t* p, const uint8_t* end) { return p < end ? static_cast<size_t>(end - p) : 0; }

// A length-prefixed body of `len` bytes after a header of `head` bytes.
const uint8_t* Body(const uint8_t* p, const uint8_t* end, size_t head, uint64_t len) {
    // The header is checked first, so that p + head is only formed inside the buffer. `len` is
    // compared with what is left rather than added to a pointer, because a claimed length near 4
    // GiB could carry that sum past the end. A body that ends exactly at `end` is accepted.
    if (Left(p, end) < head || Left(p + head, end) < len) return nullptr;
    return p + head + len;
}

// Steps over `count` values in a row. A map passes twice its number of pairs, as keys and values
// are skipped alike.
const uint8_t* SkipItems(const uint8_t* p, const uint8_t* end, uint64_t count, int depth) {
    // Every item takes a byte at least: a count above what is left is a lie, not a long loop.
    if (count > Left(p, end)) return nullptr;
    // A malformed item turns p null, which ends the loop and is handed up through every enclosing
    // container.
    for (uint64_t i = 0; i < count && p; ++i) p = SkipMsgpack(p, end, depth);
    return p;
}

// A msgpack text (fixstr, str8/16/32) at *p: advances *p past it.
bool ReadString(const uint8_t*& p, const uint8_t* end, std::string& out) {
    if (p >= end) return false;
    const uint8_t b = *p;
    size_t head;
    uint64_t len;
    // A fixstr keeps its length in the low five bits: 0xa5 is a header of one byte followed by 5
    // bytes of text.
    if ((b & 0xe0) == 0xa0) { head = 1; len = b & 0x1f; }
    else if (b == 0xd9 && Left(p, end) >= 2) { head = 2; len = p[1]; }
    else if (b == 0xda && Left(p, end) >= 3) { head = 3; len = ReadBE(p + 1, 2); }
    else if (b == 0xdb && Left(p, end) >= 5) { head = 5; len = ReadBE(p + 1, 4); }
    else return false;
    // Both p and `out` change only once the whole text is known to be there, so a failed read
    // leaves them as they were.
    const uint8_t* next = Body(p, end, head, len);
    if (!next) return false;
    out.assign(reinterpret_cast<const char*>(p + head), static_cast<size_t>(len));
    p = next;
    return true;
}

// Must accept the same lead bytes as ReadString, since DecodeFrame uses it to choose between the
// text and number readers.
bool IsString(uint8_t b) { return (b & 0xe0) == 0xa0 || b == 0xd9 || b == 0xda || b == 0xdb; }

// A msgpack number at *p (any integer or float width).
bool ReadNumber(const uint8_t*& p, const uint8_t* end, double& out) {
    // Finding the value's end first hands the parser exactly one value, whatever follows it in the
    // frame. With exceptions off, a parse failure comes back as a discarded value, which is_number
    // refuses too. Integers beyond 2^53 may be rounded in the double.
    const uint8_t* next = SkipMsgpack(p, end);
    if (!next) return false;
    const Json v = Json::from_msgpack(p, next, true, false);
    if (!v.is_number()) return false;
    out = v.get<double>();
    p = next;
    return true;
}

// A payload runs to the frame's end and holds exactly one value.
bool ReadPayload(const uint8_t* p, const uint8_t* end, Json& out) {
    // One comparison refuses both a malformed value (null) and bytes trailing after a good one.
    if (SkipMsgpack(p, end) != end) return false;
    // Can still fail after the skip: a map with an integer key is well-formed msgpack, but JSON
    // objects need text keys.
    out = Json::from_msgpack(p, end, true, false);
    return !out.is_discarded();
}

bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

}  // namespace

// Returns the position just past one value, or null when it is cut short, nested too deeply or
// unknown. Containers recurse through SkipItems with depth + 1, so the depth test bounds this
// function's own recursion as well as the parser's. Only the structure is checked, not whether
// texts are valid UTF-8.
const uint8_t* SkipMsgpack(const uint8_t* p, const uint8_t* end, int depth) {
    if (!p || p >= end || depth > kMaxDepth) return nullptr;
    const uint8_t b = *p;
    if (b <= 0x7f || b >= 0xe0) return p + 1;                          // fixint
    // 0x82 announces two pairs, hence four items to skip.
    if ((b & 0xf0) == 0x80) return SkipItems(p + 1, end, 2u * (b & 0x0f), depth + 1);  // fixmap
    if ((b & 0xf0) == 0x90) return SkipItems(p + 1, end, b & 0x0f, depth + 1);         // fixarray
    if ((b & 0xe0) == 0xa0) return Body(p, end, 1, b & 0x1f);          // fixstr
    const size_t left = Left(p, end);
    switch (b) {
        case 0xc0: case 0xc2: case 0xc3: return p + 1;                   // nil, false, true
        // `left` is tested before the length bytes are read, as Body would check only after its
        // arguments had been evaluated.
        case 0xc4: case 0xd9: return left >= 2 ? Body(p, end, 2, p[1]) : nullptr;
        case 0xc5: case 0xda: return left >= 3 ? Body(p, end, 3, ReadBE(p + 1, 2)) : nullptr;
        case 0xc6: case 0xdb: return left >= 5 ? Body(p, end, 5, ReadBE(p + 1, 4)) : nullptr;
        case 0xc7: return left >= 3 ? Body(p, end, 3, p[1]) : nullptr;  // ext8: length, type
        case 0xc8: return left >= 4 ? Body(p, end, 4, ReadBE(p + 1, 2)) : nullptr;
        case 0xc9: return left >= 6 ? Body(p, end, 6, ReadBE(p + 1, 4)) : nullptr;
        case 0xca: return Body(p, end, 1, 4);
        case 0xcb: return Body(p, end, 1, 8);
        case 0xcc: case 0xd0: return Body(p, end, 1, 1);
        case 0xcd: case 0xd1: return Body(p, end, 1, 2);
        case 0xce: case 0xd2: return Body(p, end, 1, 4);
        case 0xcf: case 0xd3: return Body(p, end, 1, 8);
        case 0xd4: return Body(p, end, 2, 1);                            // fixext: type, data
        case 0xd5: return Body(p, end, 2, 2);
        case 0xd6: return Body(p, end, 2, 4);
        case 0xd7: return Body(p, end, 2, 8);
        case 0xd8: return Body(p, end, 2, 16);
        case 0xdc: return left >= 3 ? SkipItems(p + 3, end, ReadBE(p + 1, 2), depth + 1) : nullptr;
        case 0xdd: return left >= 5 ? SkipItems(p + 5, end, ReadBE(p + 1, 4), depth + 1) : nullptr;
        case 0xde: return left >= 3 ? SkipItems(p + 3, end, 2 * ReadBE(p + 1, 2), depth + 1) : nullptr;
        // The count is doubled in 64 bits, so even 0xffffffff pairs do not wrap to a small number;
        // SkipItems then compares the true count with the bytes left.
        case 0xdf: return left >= 5 ? SkipItems(p + 5, end, 2 * ReadBE(p + 1, 4), depth + 1) : nullptr;
        default: return nullptr;                                         // 0xc1 is never used
    }
}

// `out` is reset first and filled as the frame is read, so after a false return it may hold part
// of a frame and must not be used.
bool DecodeFrame(const uint8_t* data, size_t size, Frame& out, std::string* why) {
    out = Frame{};
    if (!data || size == 0) return Fail(why, "empty frame");
    const uint8_t* p = data + 1;
    const uint8_t* end = data + size;
    switch (data[0]) {
        case static_cast<uint8_t>(Code::JoinRoom): {
            // Two texts, each a length byte then its bytes; a serializer handshake may follow.
            out.code = Code::JoinRoom;
            // The order is fixed by the wire: token, then serializer name. A length byte of 0
            // gives an empty text, and one byte of length limits each to 255.
            for (std::string* s : {&out.reconnectionToken, &out.serializer}) {
                if (p >= end) return Fail(why, "join frame cut short");
                const size_t n = *p++;
                if (Left(p, end) < n) return Fail(why, "join frame cut short");
                s->assign(reinterpret_cast<const char*>(p), n);
                p += n;
            }
            return true;
        }
        case static_cast<uint8_t>(Code::Error): {
            out.code = Code::Error;
            double code = 0;
            if (!ReadNumber(p, end, code)) return Fail(why, "error frame without a code");
            // Put as a negated range so that NaN, which fails every comparison, is refused as
            // well; converting it or a huge value to int would be undefined. A fraction is cut off
            // by the cast.
            if (!(code >= -32768 && code <= 65535)) return Fail(why, "error code out of range");
            out.errorCode = static_cast<int>(code);
            // The text is optional: a frame that ends after the code is accepted and leaves the
            // message empty.
            if (p < end && !ReadString(p, end, out.errorMessage)) return Fail(why, "error frame with a bad message");
            return true;
        }
        case static_cast<uint8_t>(Code::LeaveRoom):
            out.code = Code::LeaveRoom;
            return true;
        case static_cast<uint8_t>(Code::RoomData):
        case static_cast<uint8_t>(Code::RoomDataBytes): {
            out.code = static_cast<Code>(data[0]);
            if (p >= end) return Fail(why, "message without a type");
            if (IsString(*p)) {
                if (!ReadString(p, end, out.type)) return Fail(why, "message with a bad type");
            } else {
                if (!ReadNumber(p, end, out.typeNumber)) return Fail(why, "message with a bad type");
                out.typeIsNumber = true;
            }
            // Returning before hasMessage is set keeps a missing payload distinct from an explicit
            // nil, which does set it.
            if (p == end) return true;
            out.hasMessage = true;
            // Here the rest of the frame is raw data, copied as it is and never parsed as msgpack.
            if (out.code == Code::RoomDataBytes) {
                out.bytes.assign(reinterpret_cast<const char*>(p), Left(p, end));
                return true;
            }
            if (!ReadPayload(p, end, out.message)) return Fail(why, "message with a malformed payload");
            return true;
        }
        default:
            return Fail(why, "unknown frame code");
    }
}

// The code byte alone. DecodeFrame would refuse it as cut short, since it expects the two texts in
// a join frame it receives.
std::string EncodeJoinAck() { return std::string(1, static_cast<char>(Code::JoinRoom)); }

std::string EncodeLeave() { return std::string(1, static_cast<char>(Code::LeaveRoom)); }

// Code byte, type as msgpack text, then the payload if there is one: type "hi" with the message
// true becomes the code followed by a2 68 69 c3. A null pointer and a JSON null both leave the
// payload out, so DecodeFrame would read either as a frame without a message.
std::string EncodeMessage(std::string_view type, const Json* message) {
    std::string out(1, static_cast<char>(Code::RoomData));
    const std::vector<uint8_t> t = Json::to_msgpack(Json(std::string(type)));
    out.append(t.begin(), t.end());
    if (message && !message->is_null()) {
        const std::vector<uint8_t> m = Json::to_msgpack(*message);
        out.append(m.begin(), m.end());
    }
    return out;
}

}  // namespace engine::rooms
