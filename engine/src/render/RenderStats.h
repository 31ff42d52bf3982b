#pragma once

namespace engine {

// What one frame cost the GPU side; the upload counts show that unchanged meshes stay put.
struct RenderStats {
    int drawCalls = 0;
    int meshUploads = 0;
    int batchUploads = 0;   // batches of small meshes rebuilt because a member moved or changed
    int batchedMeshes = 0;  // sub-meshes drawn as part of a batch
    int textureUploads = 0;
    int culled = 0;
};

}  // namespace engine
