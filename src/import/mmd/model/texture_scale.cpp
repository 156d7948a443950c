/*
 * Resizes a picture by blending the four nearest source pixels for each target pixel, with the
 * target's rows shared among threads. Bilinear makes the target, has Slices cut its rows into
 * ranges, and runs one Scaling object over them from several threads at once. The threads read the
 * same source and write separate rows, so pixels need no lock; the mutex guards only the tally of
 * finished slices. The caller's picture is replaced after the join, and only if the tally is
 * complete.
 */
#include "import/mmd/model/texture_scale.h"

#include <cmath>
#include <mutex>
#include <thread>

namespace Kuvo3 {
namespace {

struct Scaling {
    const Image& source;
    Image& destination;
    float _ratioX, _ratioY;
    int _finishCount = 0;  // Slices done; counted under the mutex.
    std::mutex _mutex;

    // Clamping repeats the border, which the +1 neighbours in Rows rely on: in a source one pixel
    // high, row 1 reads as row 0.
    Vec4 At(int x, int y) const {
        const Color32 c = source.At(std::clamp(x, 0, source.width - 1), std::clamp(y, 0, source.height - 1));
        return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), static_cast<float>(c.a)};
    }

    /// Scales the rows, and counts them done unless they failed; a failure stays inside its thread.
    void Slice(TextureScale::ThreadData rows) {
        try {
            Rows(rows);
        } catch (const std::exception&) {
            return;
        }
        // A slice that failed has already returned, so the tally stays short and Bilinear throws
        // on the calling thread.
        const std::lock_guard lock(_mutex);
        ++_finishCount;
    }

    void Rows(TextureScale::ThreadData rows) const {
        for (int y = rows.Start; y < rows.End; ++y) {
            // With a source 5 high and a target 2 high, the ratio is 4 / 2 = 2, so target rows 0
            // and 1 sample source rows 0 and 2.
            const float yL = static_cast<float>(y) * _ratioY;
            const int yF = static_cast<int>(std::floor(yL));
            const float fy = yL - static_cast<float>(yF);
            for (int x = 0; x < destination.width; ++x) {
                const float xL = static_cast<float>(x) * _ratioX;
                const int xF = static_cast<int>(std::floor(xL));
                const float fx = xL - static_cast<float>(xF);
                const Vec4 top = Lerp(At(xF, yF), At(xF + 1, yF), fx);
                const Vec4 bottom = Lerp(At(xF, yF + 1), At(xF + 1, yF + 1), fx);
                const Vec4 v = Lerp(top, bottom, fy);
                destination.At(x, y) = {ToInt<uint8_t>(v.x), ToInt<uint8_t>(v.y), ToInt<uint8_t>(v.z),
                                        ToInt<uint8_t>(v.w)};
            }
        }
    }
};

}  // namespace

// 10 rows on 4 cores give 0-2, 2-4, 4-6 and 6-10. Clamping the cores to the height keeps a slice
// from being empty when there are fewer rows than cores.
std::vector<TextureScale::ThreadData> TextureScale::Slices(int newHeight, int cores) {
    cores = std::clamp(cores, 1, std::max(newHeight, 1));
    const int slice = newHeight / cores;
    std::vector<ThreadData> slices;
    for (int i = 0; i < cores - 1; ++i) slices.push_back({slice * i, slice * (i + 1)});
    slices.push_back({slice * (cores - 1), newHeight});
    return slices;
}

void TextureScale::Bilinear(Image& image, int newWidth, int newHeight) {
    if (newWidth < 1 || newHeight < 1) throw Error("A picture cannot be scaled to {} by {}", newWidth, newHeight);
    Image scaled(newWidth, newHeight);
    Scaling scaling{image, scaled, static_cast<float>(image.width - 1) / static_cast<float>(newWidth),
                    static_cast<float>(image.height - 1) / static_cast<float>(newHeight)};
    const std::vector<ThreadData> slices =
        Slices(newHeight, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    {
        // The caller takes the last slice; the threads are joined before the picture is replaced.
        std::vector<std::jthread> workers;
        // Each worker copies its range when it is created, because `i` moves on while the thread
        // runs.
        for (size_t i = 0; i + 1 < slices.size(); ++i)
            workers.emplace_back([&, rows = slices[i]] { scaling.Slice(rows); });
        scaling.Slice(slices.back());
    }
    // A picture with rows that no thread made would be kept as if it had scaled.
    if (scaling._finishCount != std::ssize(slices))
        throw Error("Only {} of {} slices were scaled", scaling._finishCount, slices.size());
    image = std::move(scaled);
}

}  // namespace Kuvo3
