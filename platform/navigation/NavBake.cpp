// NavBake.cpp -- the bake file: "CNAVBAKE", format version, geometry hash, then each layer as
// its byte count, its packed count and its PackBits bytes, then a checksum of the unpacked
// layers (numbers little-endian). Written atomically so a killed tool leaves no half file.
#include "platform/navigation/NavBake.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {
// Turns the tile-cache layers of a walkable mesh into one self-checking file and back. Write
// builds the whole image in memory and packs each layer with Pack; Read walks the same fields with
// a moving offset and hands over a bake only after the last check passes. Two hashes do separate
// jobs: HashOf ties a bake to the triangles and settings it came from, while Checksum ties the
// stored layers to the bytes that were written. The calls to Put and Get must keep the same order
// and widths.
constexpr char kMagic[8] = {'C', 'N', 'A', 'V', 'B', 'A', 'K', 'E'};
constexpr uint32_t kVersion = 1;
// A layer is at most 255 x 255 cells of three bytes plus its header.
constexpr uint32_t kMaxLayerBytes = 1u << 20;

// The result depends on the byte sequence alone, not on how it is split over calls. That is why
// HashOf and Checksum feed a count before each array: without it, a byte moved from the end of one
// layer to the start of the next would go unnoticed.
struct Fnv {
    uint64_t h = 14695981039346656037ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T> void Value(T v) { Bytes(&v, sizeof v); }
    // Counts as 64 bits: size_t is 4 bytes in the browser build, and a bake is read by both.
    void Count(size_t n) { Value(static_cast<uint64_t>(n)); }
};

template <class T> void Put(std::string& out, T v) {
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Moves `at` only on success; when too few bytes are left, both `at` and `v` stay as they were.
template <class T> bool Get(const std::string& in, size_t& at, T& v) {
    if (at + sizeof(T) > in.size()) return false;
    v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += sizeof(T);
    return true;
}

// PackBits: a control byte n < 128 copies n + 1 literal bytes; n >= 128 repeats the next byte
// n - 125 times (3..130). The layers are mostly runs (flat floors, one area), so this shrinks them
// several times over at no cost worth measuring.
void Pack(const std::vector<unsigned char>& in, std::string& out) {
    // Worked example: 7 7 7 7 7 1 2 becomes 130 7 (a run of five, 5 + 125) and then 1 1 2 (two
    // literals, 2 - 1).
    size_t i = 0;
    while (i < in.size()) {
        size_t run = 1;
        while (i + run < in.size() && run < 130 && in[i + run] == in[i]) ++run;
        if (run >= 3) {
            out.push_back(static_cast<char>(run + 125));
            out.push_back(static_cast<char>(in[i]));
            i += run;
            continue;
        }
        size_t lit = 0;
        while (i + lit < in.size() && lit < 128) {
            // Literals end where three equal bytes begin, as those pack better as a run. The first
            // pass cannot stop here because the run at `i` was shorter than 3, so `lit` is at
            // least 1 and `lit - 1` cannot wrap.
            if (i + lit + 2 < in.size() && in[i + lit] == in[i + lit + 1] && in[i + lit] == in[i + lit + 2]) break;
            ++lit;
        }
        out.push_back(static_cast<char>(lit - 1));
        out.append(reinterpret_cast<const char*>(in.data() + i), lit);
        i += lit;
    }
}
// The caller must have checked that `at + packed` lies within `in`. Each control byte is tested
// against both the packed end and `size` before it copies anything, and a layer that comes out
// shorter than `size` fails too.
bool Unpack(const std::string& in, size_t at, size_t packed, size_t size, std::vector<unsigned char>& out) {
    out.clear();
    out.reserve(size);
    const size_t end = at + packed;
    while (at < end) {
        const unsigned n = static_cast<unsigned char>(in[at++]);
        if (n < 128) {
            if (at + n + 1 > end || out.size() + n + 1 > size) return false;
            out.insert(out.end(), in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + n + 1));
            at += n + 1;
        } else {
            if (at >= end || out.size() + (n - 125) > size) return false;
            out.insert(out.end(), n - 125, static_cast<unsigned char>(in[at++]));
        }
    }
    return out.size() == size;
}
}  // namespace

// Floats are hashed by their bits, so the smallest change makes a bake stale. snapRadius is left
// out because queries use it on the finished mesh; geometryLayers counts only through the
// triangles it let in.
uint64_t NavBake::HashOf(const std::vector<Vec3>& verts, const std::vector<int>& tris, const NavSettings& s) {
    Fnv f;
    f.Value(kVersion);
    f.Count(verts.size());
    for (const Vec3& v : verts) f.Value(v.x), f.Value(v.y), f.Value(v.z);
    f.Count(tris.size());
    f.Bytes(tris.data(), tris.size() * sizeof(int));
    for (float v : {s.agentRadius, s.agentHeight, s.agentClimb, s.maxSlope, s.cellSize, s.cellHeight}) f.Value(v);
    f.Value(s.tileSize);
    f.Value(s.maxObstacles);
    return f.h;
}

uint64_t NavBake::Checksum() const {
    Fnv f;
    f.Value(geometryHash);
    for (const auto& l : layers) {
        f.Count(l.size());
        f.Bytes(l.data(), l.size());
    }
    return f.h;
}

std::string NavBake::PathForScene(const std::string& scenePath) {
    const std::filesystem::path p(scenePath);
    // For example "data/scenes/cave.json" gives "data/navmesh/cave.navbake".
    return (p.parent_path().parent_path() / "navmesh" / p.stem()).string() + ".navbake";
}

bool NavBake::Read(const std::string& path, NavBake& out, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("no such file");
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < sizeof kMagic || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) return fail("not a bake file");
    size_t at = sizeof kMagic;
    uint32_t version = 0, count = 0;
    NavBake b;
    if (!Get(data, at, version) || version != kVersion) return fail("another format version");
    if (!Get(data, at, b.geometryHash) || !Get(data, at, count)) return fail("truncated");
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t n = 0, packed = 0;
        // `n` is capped before Unpack reserves that much memory, and the packed bytes must lie
        // inside the file before they are read.
        if (!Get(data, at, n) || !Get(data, at, packed) || n > kMaxLayerBytes || at + packed > data.size())
            return fail("truncated");
        b.layers.emplace_back();
        if (!Unpack(data, at, packed, n, b.layers.back())) return fail("damaged (a layer does not unpack)");
        at += packed;
    }
    uint64_t sum = 0;
    if (!Get(data, at, sum) || sum != b.Checksum()) return fail("damaged (checksum)");
    if (at != data.size()) return fail("trailing bytes");
    out = std::move(b);
    return true;
}

bool NavBake::Write(const std::string& path, std::string* error) const {
    std::string data(kMagic, sizeof kMagic);
    Put<uint32_t>(data, kVersion);
    Put<uint64_t>(data, geometryHash);
    Put<uint32_t>(data, static_cast<uint32_t>(layers.size()));
    std::string packed;
    for (const auto& l : layers) {
        packed.clear();
        Pack(l, packed);
        Put<uint32_t>(data, static_cast<uint32_t>(l.size()));
        Put<uint32_t>(data, static_cast<uint32_t>(packed.size()));
        data.append(packed);
    }
    Put<uint64_t>(data, Checksum());
    std::error_code ec;
    // An error here is not reported by itself; if the folder is still missing, opening the
    // temporary file below fails and reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) {
            if (error) *error = "cannot write " + tmp;
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        if (error) *error = "cannot replace " + path + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace engine
