// TiledNavMesh.cpp -- Recast voxelisation per tile into compressed layers, Detour mesh upkeep.
#include "platform/navigation/TiledNavMesh.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include "platform/core/DataLimits.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

// Turns a triangle soup into a Detour navigation mesh by way of compressed tile layers, so that a
// box obstacle later costs a rebuild of the tiles it touches and not of the whole scene. Build
// sizes the grid, fills the tile cache from a matching bake or by voxelising tile by tile, and
// then has the cache produce the mesh tiles. Cache, mesh and query are created in Build and
// released together in Clear. Adding or removing an obstacle only queues a request; the mesh
// changes when UpdateObstacles runs. Without a mesh the obstacle calls and FindNearest do nothing
// and report failure.
constexpr int kMaxLayersPerTile = 32;
// An average for sizing, not a limit for one tile: a 10 x 10 grid gets 400 slots, and a tile with
// six storeys may use slots that flat tiles leave over.
constexpr int kExpectedLayersPerTile = 4;
constexpr unsigned short kWalkFlag = 0x01;  // non-zero: the default filter rejects flag 0
constexpr int kMaxUpdateCalls = 4096;
// 65536 grid cells, for example 256 x 256. Times the expected layers this is 262144, so the int
// products in Build cannot overflow.
constexpr int64_t kMaxTiles = 1 << 16;

// Layers are small and rebuilt often; plain copies beat the cost of real compression here.
struct CopyCompressor final : dtTileCacheCompressor {
    // The tile cache builder sizes its output buffer from this; a plain copy never needs more than
    // its input.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Every walkable polygon gets area 0 and the walk flag.
struct WalkFlagProcess final : dtTileCacheMeshProcess {
    // Called by the tile cache for the polygons of each tile it builds, also after carving. From
    // here on the flag carries walkability and the area is just Detour's cost index, which is why
    // the null test has to come before the area is overwritten.
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            if (polyAreas[i] != DT_TILECACHE_NULL_AREA) {
                polyAreas[i] = 0;
                polyFlags[i] = kWalkFlag;
            }
        }
    }
};

// Forwards Recast's errors alone, as warnings, because a tile that fails does not end the build.
// Progress and warning messages are dropped and the timers stay off.
struct RecastLog final : rcContext {
    RecastLog() : rcContext(true) { enableTimer(false); }
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) Log::Warning("navigation build: " + std::string(msg, static_cast<size_t>(len)));
    }
};

// Smallest power of two that is at least v: 400 gives 512, and anything up to 1 gives 1. The
// doubling needs v to be at most 2^30, which the tile limit in Build ensures.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}
// Logarithm rounded down: 512 gives 9, 511 gives 8, and values below 1 give 0.
int Log2(int v) {
    int r = 0;
    while ((1 << (r + 1)) <= v) ++r;
    return r;
}

// A validated triangle: indices into the caller's vertices, its bounds on the ground plane for the
// test against tiles, and whether its slope makes it floor.
struct Triangle {
    int v[3];
    float minX, maxX, minZ, maxZ;
    unsigned char area;
};

}  // namespace

// The tile cache keeps pointers to these three, so they have to outlive it. The destructor calls
// Clear before parts_ is destroyed, which keeps that order.
struct TiledNavMesh::Parts {
    CopyCompressor compressor;
    WalkFlagProcess process;
    dtTileCacheAlloc alloc;
};

TiledNavMesh::TiledNavMesh() : parts_(std::make_unique<Parts>()) {
    // Detour accepts a polygon when its flags share a bit with the include mask, so with all bits
    // included a polygon needs only some non-zero flag.
    filter_.setIncludeFlags(0xFFFF);
    filter_.setExcludeFlags(0);
}

TiledNavMesh::~TiledNavMesh() { Clear(); }

void TiledNavMesh::Clear() {
    // The tile cache and query refer to the mesh: release them first.
    if (tileCache_) dtFreeTileCache(tileCache_);
    if (query_) dtFreeNavMeshQuery(query_);
    if (navMesh_) dtFreeNavMesh(navMesh_);
    // Null pointers make valid() false and a second Clear harmless. The settings and the geometry
    // hash keep their last values.
    tileCache_ = nullptr;
    query_ = nullptr;
    navMesh_ = nullptr;
}

// The old mesh goes first, so a failed build leaves none, and polygon and obstacle references from
// before the call are void. Each failure after the cache is allocated goes through Clear, so
// callers never see a half-built mesh.
bool TiledNavMesh::Build(const std::vector<Vec3>& verts, const std::vector<int>& tris, const NavSettings& s,
                         BuildStats& stats, const NavBake* bake) {
    const auto t0 = std::chrono::steady_clock::now();
    Clear();
    stats = {};
    settings_ = s;
    // Hashed from the input as given, before bad triangles are dropped. Bake hands the same value
    // out again, so a later build with equal input recognises its layers.
    stats.geometryHash = geometryHash_ = NavBake::HashOf(verts, tris, s);
    stats.fromBake = bake && bake->geometryHash == stats.geometryHash;

    // Validate the soup: drop triangles with bad indices, non-finite corners or no area.
    const int nverts = static_cast<int>(verts.size());
    if (tris.size() % 3 != 0)
        Log::Warning("navigation build: triangle index count " + std::to_string(tris.size()) +
                     " is not a multiple of 3; ignoring the remainder");
    // For a slope limit of 45 degrees this is about 0.707; a face is floor when the vertical part
    // of its unit normal is larger.
    const float walkableCos = std::cos(s.maxSlope * kDeg2Rad);
    std::vector<Triangle> triangles;
    triangles.reserve(tris.size() / 3);
    // The bounds start inverted so that the first accepted triangle sets both ends. Only accepted
    // triangles widen them, so one bad vertex cannot blow up the grid.
    float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        Triangle t{};
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            t.v[k] = tris[i + static_cast<size_t>(k)];
            if (t.v[k] < 0 || t.v[k] >= nverts || !verts[static_cast<size_t>(t.v[k])].IsFinite()) ok = false;
        }
        if (!ok) {
            ++stats.trianglesSkipped;
            continue;
        }
        const Vec3 &a = verts[static_cast<size_t>(t.v[0])], &b = verts[static_cast<size_t>(t.v[1])],
                   &c = verts[static_cast<size_t>(t.v[2])];
        Vec3 n = Cross(b - a, c - a);
        float len = n.Length();
        // The cross product's length is twice the triangle's area. Written as a negated
        // comparison, the test also rejects a NaN length, which would slip through "len <= 1e-9f".
        if (!(len > 1e-9f)) {
            ++stats.trianglesSkipped;
            continue;
        }
        // Colliders give no reliable winding, so a face counts as floor by its slope alone.
        t.area = std::fabs(n.y / len) > walkableCos ? RC_WALKABLE_AREA : RC_NULL_AREA;
        // No height bounds are needed here: tiles divide the ground plane, and each spans the full
        // height of the scene.
        t.minX = std::min({a.x, b.x, c.x});
        t.maxX = std::max({a.x, b.x, c.x});
        t.minZ = std::min({a.z, b.z, c.z});
        t.maxZ = std::max({a.z, b.z, c.z});
        for (const Vec3* p : {&a, &b, &c})
            for (int k = 0; k < 3; ++k) {
                bmin[k] = std::min(bmin[k], (*p)[k]);
                bmax[k] = std::max(bmax[k], (*p)[k]);
            }
        triangles.push_back(t);
    }
    if (stats.trianglesSkipped > 0)
        Log::Warning("navigation build: skipped " + std::to_string(stats.trianglesSkipped) +
                     " degenerate or invalid triangles");
    stats.trianglesUsed = static_cast<int>(triangles.size());
    if (triangles.empty()) {
        Log::Warning("navigation build: no usable triangles; no walkable mesh");
        return false;
    }
    // The grid is counted in ints and every tile costs memory: far-off geometry (a typo in a
    // position) must fail the build, not overflow it or fill the memory.
    const float extent = DataLimits::Current().worldExtent;
    for (int k = 0; k < 3; ++k)
        if (std::fabs(bmin[k]) > extent || std::fabs(bmax[k]) > extent) {
            Log::Error("navigation build: static geometry reaches (" + std::to_string(bmin[0]) + ", " +
                       std::to_string(bmin[1]) + ", " + std::to_string(bmin[2]) + ") to (" + std::to_string(bmax[0]) +
                       ", " + std::to_string(bmax[1]) + ", " + std::to_string(bmax[2]) + "), beyond " +
                       std::to_string(static_cast<int>(extent)) + " m from the origin (limits.worldExtent); no walkable mesh");
            return false;
        }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Sizes become cell counts, rounded to the cautious side: with cells 0.2 high, a height of 1.9
    // needs 10 cells, while a climb of 0.5 allows only 2. The radius is rounded up as well, so
    // agents keep at least their radius from walls.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    // Each tile is voxelised with this margin of its neighbours' geometry. Erosion by the radius
    // then sees walls just across the border, and adjoining tiles agree along their shared edge.
    cfg.borderSize = cfg.walkableRadius + 3;
    // Layer dimensions are stored in a byte.
    cfg.tileSize = std::min(s.tileSize, 255 - 2 * cfg.borderSize);
    // A border of 5 cells leaves room for tiles of up to 245; a border of 124 leaves 7, which is
    // refused here.
    if (cfg.tileSize < 8) {
        Log::Warning("navigation build: agent radius " + std::to_string(s.agentRadius) +
                     " is too large for cell size " + std::to_string(s.cellSize));
        return false;
    }
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    // A little headroom so agents standing on the highest floor still have a cell above them.
    bmax[1] += s.agentHeight;

    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
    const int ts = cfg.tileSize;
    // Rounds up so that a partly filled last tile still counts: 100 cells in tiles of 48 give (100
    // + 47) / 48 = 3.
    const int tw = (gw + ts - 1) / ts, th = (gh + ts - 1) / ts;
    stats.tilesX = tw;
    stats.tilesZ = th;
    if (static_cast<int64_t>(tw) * th > kMaxTiles) {
        Log::Error("navigation build: the static geometry needs " + std::to_string(tw) + " x " + std::to_string(th) +
                   " tiles, more than " + std::to_string(kMaxTiles) + "; no walkable mesh");
        return false;
    }
    const float tcs = static_cast<float>(ts) * cfg.cs;

    // The cache takes agent sizes in world units, unlike the cell counts in cfg. Its origin and
    // tile size must equal those of the mesh parameters below, or tile coordinates would mean
    // different places in the two.
    dtTileCacheParams tcp{};
    dtVcopy(tcp.orig, bmin);
    tcp.cs = cfg.cs;
    tcp.ch = cfg.ch;
    tcp.width = ts;
    tcp.height = ts;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentClimb;
    tcp.maxSimplificationError = cfg.maxSimplificationError;
    tcp.maxTiles = tw * th * kExpectedLayersPerTile;
    tcp.maxObstacles = s.maxObstacles;

    tileCache_ = dtAllocTileCache();
    if (!tileCache_ || dtStatusFailed(tileCache_->init(&tcp, &parts_->alloc, &parts_->compressor, &parts_->process))) {
        Log::Warning("navigation build: tile cache refused the parameters");
        Clear();
        return false;
    }

    dtNavMeshParams nmp{};
    dtVcopy(nmp.orig, bmin);
    nmp.tileWidth = tcs;
    nmp.tileHeight = tcs;
    // A 32-bit polygon reference leaves 22 bits for tile and polygon index together. 100 grid
    // cells expect 400 layers, rounded to 512: 9 bits for tiles and 13 for polygons, so 8192 in
    // each tile. The cap of 14 keeps at least 256 polygons a tile.
    const int tileBits = std::min(Log2(NextPow2(tw * th * kExpectedLayersPerTile)), 14);
    nmp.maxTiles = 1 << tileBits;
    nmp.maxPolys = 1 << (22 - tileBits);
    navMesh_ = dtAllocNavMesh();
    query_ = dtAllocNavMeshQuery();
    // The order of these tests matters: the query is attached to the mesh only after the mesh has
    // been initialised.
    if (!navMesh_ || !query_ || dtStatusFailed(navMesh_->init(&nmp)) || dtStatusFailed(query_->init(navMesh_, 4096))) {
        Log::Warning("navigation build: Detour refused the mesh parameters");
        Clear();
        return false;
    }

    RecastLog ctx;
    std::vector<const Triangle*> inTile;
    inTile.reserve(triangles.size());
    if (stats.fromBake) {
        for (const auto& layer : bake->layers) {
            // The cache releases accepted data with dtFree, so each layer of the bake is copied
            // into memory from dtAlloc.
            auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(layer.size()), DT_ALLOC_PERM));
            if (!data) break;
            std::memcpy(data, layer.data(), layer.size());
            // Ownership passes to the cache only on success; a refused buffer is still ours to
            // free. The same holds for the freshly built layers below.
            if (dtStatusFailed(tileCache_->addTile(data, static_cast<int>(layer.size()), DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                dtFree(data);
                Log::Warning("navigation build: the bake holds a layer the tile cache refuses");
                continue;
            }
            ++stats.layers;
        }
    }
    for (int ty = 0; !stats.fromBake && ty < th; ++ty) {
        for (int tx = 0; tx < tw; ++tx) {
            rcConfig tcfg = cfg;
            // Tile bounds plus the border on both sides. With cells of 0.3, tiles of 48 cells and
            // a border of 5, tile 1 reaches from 12.9 to 30.3 past the origin, around its own 14.4
            // to 28.8.
            tcfg.bmin[0] = bmin[0] + static_cast<float>(tx) * tcs - static_cast<float>(cfg.borderSize) * cfg.cs;
            tcfg.bmin[1] = bmin[1];
            tcfg.bmin[2] = bmin[2] + static_cast<float>(ty) * tcs - static_cast<float>(cfg.borderSize) * cfg.cs;
            tcfg.bmax[0] = bmin[0] + static_cast<float>(tx + 1) * tcs + static_cast<float>(cfg.borderSize) * cfg.cs;
            tcfg.bmax[1] = bmax[1];
            tcfg.bmax[2] = bmin[2] + static_cast<float>(ty + 1) * tcs + static_cast<float>(cfg.borderSize) * cfg.cs;

            inTile.clear();
            // A triangle that crosses tile borders is listed in every tile it touches, border
            // margin included.
            for (const Triangle& t : triangles)
                if (t.maxX >= tcfg.bmin[0] && t.minX <= tcfg.bmax[0] && t.maxZ >= tcfg.bmin[2] && t.minZ <= tcfg.bmax[2])
                    inTile.push_back(&t);
            if (inTile.empty()) continue;

            rcHeightfield* solid = rcAllocHeightfield();
            rcCompactHeightfield* chf = nullptr;
            rcHeightfieldLayerSet* lset = nullptr;
            bool ok = solid && rcCreateHeightfield(&ctx, *solid, tcfg.width, tcfg.height, tcfg.bmin, tcfg.bmax,
                                                    tcfg.cs, tcfg.ch);
            for (size_t i = 0; ok && i < inTile.size(); ++i) {
                const Triangle& t = *inTile[i];
                ok = rcRasterizeTriangle(&ctx, &verts[static_cast<size_t>(t.v[0])].x,
                                         &verts[static_cast<size_t>(t.v[1])].x, &verts[static_cast<size_t>(t.v[2])].x,
                                         t.area, *solid, tcfg.walkableClimb);
            }
            if (ok) {
                // This filter can only make spans walkable, the next two only remove them. Run
                // later, it could bring back spans that they had rejected.
                rcFilterLowHangingWalkableObstacles(&ctx, tcfg.walkableClimb, *solid);
                rcFilterLedgeSpans(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid);
                rcFilterWalkableLowHeightSpans(&ctx, tcfg.walkableHeight, *solid);
                chf = rcAllocCompactHeightfield();
                ok = chf && rcBuildCompactHeightfield(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid, *chf);
            }
            // Freed on success and failure alike: the compact field holds all that the later steps
            // read.
            rcFreeHeightField(solid);
            // Shrinks the floor by the agent's radius, so that paths for the agent's centre keep
            // its body clear of walls.
            if (ok) ok = rcErodeWalkableArea(&ctx, tcfg.walkableRadius, *chf);
            if (ok) {
                lset = rcAllocHeightfieldLayerSet();
                // Splits storeys that overlap in height into flat layers, since a cache layer
                // holds one height for each cell.
                ok = lset && rcBuildHeightfieldLayers(&ctx, *chf, tcfg.borderSize, tcfg.walkableHeight, *lset);
            }
            rcFreeCompactHeightfield(chf);
            if (ok) {
                const int n = std::min(lset->nlayers, kMaxLayersPerTile);
                for (int i = 0; i < n; ++i) {
                    const rcHeightfieldLayer& layer = lset->layers[i];
                    dtTileCacheLayerHeader header{};
                    header.magic = DT_TILECACHE_MAGIC;
                    header.version = DT_TILECACHE_VERSION;
                    header.tx = tx;
                    header.ty = ty;
                    header.tlayer = i;
                    dtVcopy(header.bmin, layer.bmin);
                    dtVcopy(header.bmax, layer.bmax);
                    // The narrowing casts hold because tileSize was capped so that a tile with
                    // both borders fits in 255 cells.
                    header.width = static_cast<unsigned char>(layer.width);
                    header.height = static_cast<unsigned char>(layer.height);
                    header.minx = static_cast<unsigned char>(layer.minx);
                    header.maxx = static_cast<unsigned char>(layer.maxx);
                    header.miny = static_cast<unsigned char>(layer.miny);
                    header.maxy = static_cast<unsigned char>(layer.maxy);
                    header.hmin = static_cast<unsigned short>(layer.hmin);
                    header.hmax = static_cast<unsigned short>(layer.hmax);
                    unsigned char* data = nullptr;
                    int dataSize = 0;
                    if (dtStatusFailed(dtBuildTileCacheLayer(&parts_->compressor, &header, layer.heights, layer.areas,
                                                             layer.cons, &data, &dataSize)))
                        continue;
                    if (dtStatusFailed(tileCache_->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                        dtFree(data);
                        Log::Warning("navigation build: tile cache full at tile " + std::to_string(tx) + "," +
                                     std::to_string(ty));
                        continue;
                    }
                    ++stats.layers;
                }
            }
            rcFreeHeightfieldLayerSet(lset);
            // A failed tile leaves a gap in the mesh while the others are still built.
            if (!ok) Log::Warning("navigation build: tile " + std::to_string(tx) + "," + std::to_string(ty) + " failed");
        }
    }

    // Runs after all layers are in the cache and serves both sources, so baked and voxelised
    // layers become mesh tiles in the same way.
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) tileCache_->buildNavMeshTilesAt(tx, ty, navMesh_);

    // The const pointer selects the public getTile; Detour's non-const overload is private.
    const dtNavMesh* cmesh = navMesh_;
    for (int i = 0; i < cmesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = cmesh->getTile(i);
        if (tile && tile->header) stats.polygons += tile->header->polyCount;
    }
    stats.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (stats.polygons == 0) {
        Log::Warning("navigation build: the geometry has no walkable surface");
        Clear();
        return false;
    }
    return true;
}

// Copies every occupied cache slot, header included, so the result stays valid after Clear.
// Obstacles are not part of it: the cache carves them while building mesh tiles and leaves the
// stored layers alone.
NavBake TiledNavMesh::Bake() const {
    NavBake b;
    if (!tileCache_) return b;
    b.geometryHash = geometryHash_;
    for (int i = 0; i < tileCache_->getTileCount(); ++i) {
        const dtCompressedTile* t = tileCache_->getTile(i);
        if (!t || !t->header || !t->data) continue;
        b.layers.emplace_back(t->data, t->data + t->dataSize);
    }
    return b;
}

// Passes the address of x as an array of three floats, so Vec3 must keep x, y and z adjacent. The
// hole appears at the next UpdateObstacles.
dtObstacleRef TiledNavMesh::AddBox(Vec3 bmin, Vec3 bmax) {
    if (!tileCache_) return 0;
    dtObstacleRef ref = 0;
    if (dtStatusFailed(tileCache_->addBoxObstacle(&bmin.x, &bmax.x, &ref))) return 0;
    return ref;
}

// Picks the overload that takes centre, half extents and a turn, where AddBox passes two corners.
dtObstacleRef TiledNavMesh::AddOrientedBox(Vec3 center, Vec3 halfExtents, float yawRadians) {
    if (!tileCache_) return 0;
    dtObstacleRef ref = 0;
    if (dtStatusFailed(tileCache_->addBoxObstacle(&center.x, &halfExtents.x, yawRadians, &ref))) return 0;
    return ref;
}

// A zero reference is ignored, so the result of a failed add can be handed back here. The floor
// returns at the next UpdateObstacles.
void TiledNavMesh::RemoveObstacle(dtObstacleRef ref) {
    if (tileCache_ && ref) tileCache_->removeObstacle(ref);
}

void TiledNavMesh::UpdateObstacles() {
    if (!tileCache_) return;
    bool upToDate = false;
    // The time step is 0 because nothing here depends on time. An obstacle over four tiles needs
    // several calls, and a failed update ends the loop early.
    for (int i = 0; i < kMaxUpdateCalls && !upToDate; ++i)
        if (dtStatusFailed(tileCache_->update(0.0f, navMesh_, &upToDate))) break;
}

bool TiledNavMesh::FindNearest(Vec3 p, Vec3 halfExtents, dtPolyRef& ref, Vec3& nearest) const {
    ref = 0;
    if (!query_ || !p.IsFinite()) return false;
    float pt[3];
    // Detour reports success even when the box holds no polygon and then leaves ref at 0, so both
    // are checked. On failure `nearest` keeps the caller's value.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, &filter_, &ref, pt)) || !ref) return false;
    nearest = {pt[0], pt[1], pt[2]};
    return true;
}

}  // namespace engine
