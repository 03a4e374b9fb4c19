#pragma once
// Big meshes (the land, a road, a batch of combined scenery) reach far beyond what the camera
// sees. Their triangles are grouped by where they lie, so that the groups out of view or lost
// in the fog are left out of the draw, and the groups in view go in as few draws as possible.
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

namespace kv {

struct MeshCluster {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
    Bounds bounds;  // of the cluster's vertices, in the mesh's space
};

struct ClusteredMesh {
    // The mesh's triangles reordered cluster by cluster, each submesh's still within its
    // own range, so its index ranges stay as they were.
    std::vector<std::uint32_t> indices;
    std::vector<MeshCluster> clusters;
    // Clusters [first[s], first[s + 1]) make up submesh s.
    std::vector<std::uint32_t> first;
};

// Submeshes of more than twice `trianglesPerCluster` are cut on a grid across their widest
// two axes; neighbouring cells stay neighbours in the order, so clusters in view next to each
// other tend to make one run. A triangle goes to the cell of its centre, and keeps its winding.
ClusteredMesh ClusterMesh(const Mesh& mesh, int trianglesPerCluster = 512);

// The index ranges of the clusters [first, last) that pass `keep`, runs of neighbours in the
// buffer joined into one range.
template <typename Keep>
void CollectRuns(const std::vector<MeshCluster>& clusters, std::uint32_t first, std::uint32_t last, Keep keep,
                 std::vector<SubMesh>& runs)
{
    runs.clear();
    for (std::uint32_t c = first; c < last; ++c) {
        const MeshCluster& cl = clusters[c];
        if (!keep(cl)) continue;
        if (!runs.empty() && runs.back().indexStart + runs.back().indexCount == cl.indexStart) runs.back().indexCount += cl.indexCount;
        else runs.push_back({cl.indexStart, cl.indexCount});
    }
}

}  // namespace kv
