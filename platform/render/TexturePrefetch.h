// TexturePrefetch.h -- procedural textures with their mip levels, made on worker threads ahead
// of the frame that first draws them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/ProceduralTexture.h"

namespace engine {

class TexturePrefetch {
public:
    TexturePrefetch();
    ~TexturePrefetch();  // drops what was not started and waits for what was
    TexturePrefetch(const TexturePrefetch&) = delete;
    TexturePrefetch& operator=(const TexturePrefetch&) = delete;

    // Queues a texture for the workers unless it is queued already or was taken before (the
    // renderer keeps what it took). The browser build has one thread: nothing is made ahead there.
    void Request(const std::string& kind, int pack, int size);
    // The texture and its mip levels (levels[0] is the full size): a requested one once it is
    // done (waiting for a worker that has it in hand), otherwise made on this thread now.
    // False, with one white texel per level, for an unknown kind.
    bool Take(const std::string& kind, int pack, int size, std::vector<TextureImage>& levels);
    // Textures queued or done and not yet taken.
    size_t pending() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
