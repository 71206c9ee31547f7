// NavSettings.h -- the walkable-mesh build parameters a scene sets under settings "navigation".
#pragma once

#include <cstdint>

#include "platform/core/Json.h"

namespace engine {

struct NavSettings {
    float agentRadius = 0.4f;   // metres kept clear of walls
    float agentHeight = 1.8f;   // clearance needed under ceilings
    float agentClimb = 0.4f;    // highest step an agent walks up
    float maxSlope = 45.0f;     // degrees; steeper triangles are not walkable
    float cellSize = 0.2f;      // horizontal voxel size
    float cellHeight = 0.1f;    // vertical voxel size
    int tileSize = 48;          // cells per tile side; a tile is rebuilt when an obstacle changes
    float snapRadius = 2.0f;    // how far off the mesh a destination or agent may be and still snap
    int maxObstacles = 256;
    // Layers gathered as static geometry. All of them: the ray-ignoring layer 2 holds solid things
    // too, and triggers and moving colliders are left out whatever their layer.
    uint32_t geometryLayers = 0xFFFFFFFFu;

    // Reads the "navigation" object of a scene's settings; absent members keep their defaults,
    // bad values log a warning and keep the default.
    static NavSettings FromJson(const Json& navigation);
};

}  // namespace engine
