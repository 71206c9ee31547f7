// StaticBatcher.h -- merges static renderers into world-space meshes, per material and area.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshRenderer;

// Members of a batch in one kChunkSize square and size class, drawn or dropped together by
// distance. Index ranges are into the batch mesh: the full-detail triangles, and the same
// members with their coarse meshes.
struct StaticChunk {
    Bounds bounds;
    float size = 0;  // largest member's VisibleSize, metres
    // The middle of a box's three extents: what decides how much of the screen it covers from
    // most angles (a plank lying flat counts as its width, a wall as its height).
    static float VisibleSize(const Bounds& b);
    uint32_t first = 0, count = 0;
    uint32_t coarseFirst = 0, coarseCount = 0;
};

struct StaticBatch {
    std::shared_ptr<Material> material;
    bool castShadows = true;
    Mesh mesh;  // world space; indices [0, fullCount) are every chunk's full detail in order
    uint32_t fullCount = 0;
    std::vector<StaticChunk> chunks;
    std::vector<MeshRenderer*> members;
};

// Batches are per material and per kCellSize square of the XZ plane (by member centre).
// Rebuilt only when the static set changes (MeshRenderer::staticEpoch) or a member moved.
class StaticBatcher {
public:
    static constexpr float kCellSize = 32.0f;  // metres
    static constexpr float kChunkSize = 4.0f;
    // True when the batches were rebuilt by this call.
    bool Update();
    const std::vector<std::unique_ptr<StaticBatch>>& batches() const { return batches_; }
    // Increments on every rebuild (the GPU copies follow it).
    uint64_t generation() const { return generation_; }
    size_t memberCount() const { return members_.size(); }
    // Triangles of the last rebuild left out because they lie against or inside a static
    // opaque box (full detail and coarse forms counted alike).
    size_t hiddenTriangles() const { return hidden_; }

private:
    bool Stale() const;
    void Rebuild();

    std::vector<std::unique_ptr<StaticBatch>> batches_;
    std::vector<std::pair<MeshRenderer*, uint64_t>> members_;  // with their transform version
    uint64_t epoch_ = 0;
    uint64_t generation_ = 0;
    size_t hidden_ = 0;
};

}  // namespace engine
