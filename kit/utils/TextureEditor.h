// TextureEditor.h -- resizes a texture in place (nearest or bilinear, rows spread over worker
// threads) and crops the centred square.
#pragma once

#include <mutex>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture2D.h"

namespace BrennoUtils::Texture2DUtils {

// The working state is static: one resize at a time, from any thread. Workers touch only the
// two colour arrays and finishCount.
class TextureEditor {
public:
    // Half-open range of result rows one worker fills.
    struct ThreadData {
        int start = 0, end = 0;
        ThreadData() = default;
        ThreadData(int s, int e) : start(s), end(e) {}
        bool operator==(const ThreadData&) const = default;
    };

    // A size below 1 or an empty texture: a warning and no change.
    static void Point(engine::Texture2D& tex, int newWidth, int newHeight);
    static void Bilinear(engine::Texture2D& tex, int newWidth, int newHeight);
    static void ThreadedScale(engine::Texture2D& tex, int newWidth, int newHeight, bool useBilinear);
    static void PointScale(const ThreadData& obj);
    static void BilinearScale(const ThreadData& obj);
    static engine::Color ColorLerpUnclamped(const engine::Color& c1, const engine::Color& c2, float value);
    static engine::Texture2D CropSqauredTexture(const engine::Texture2D& texToCrop);

    // How the rows of a result `newHeight` high are shared by `processors`: one range per
    // thread, the last the caller's own. A single range means no thread is started.
    static std::vector<ThreadData> RowRanges(int newHeight, int processors);
    // Threads to use: engine::App's processor count unless overridden (tests; 0 clears).
    static void SetProcessorCountOverride(int count) { processorOverride = count; }
    static int ProcessorCount();

    // Taken from the texture and handed back to it, never copied.
    static inline engine::Texture2D::PixelBuffer texColors;
    static inline engine::Texture2D::PixelBuffer newColors;
    static inline int w = 0;
    static inline int w2 = 0;
    static inline float ratioX = 0, ratioY = 0;
    static inline int finishCount = 0;
    // Threads used by the last resize, the caller included.
    static inline int lastThreadCount = 0;

private:
    static void Finished();
    // Per result column, computed once per resize: the source column(s) and the weight.
    static inline std::vector<int> colFrom, colTo;
    static inline std::vector<float> colT;
    static inline int h = 0;  // source height, so neighbours of a one-pixel-high source stay inside
    static inline int processorOverride = 0;
    static inline std::mutex mutex;
};

}  // namespace BrennoUtils::Texture2DUtils
