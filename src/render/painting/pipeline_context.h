#pragma once

#include <memory>
#include <string>

#include "core/prelude.h"
#include "platform/base/ordered_map.h"
#include "platform/graphics/render_target.h"

namespace Kuvo3::Painting {

/// The pictures of a page's layers, by the path of their file.
using ImageTable = OrderedMap<std::string, Shared<Texture2D>>;

/// The working set of one chain of page blends: four float targets of one size that the blend steps read and write,
/// two targets that the caller lends, and the table from which layer pictures are taken.
///
/// The context owns the four targets from `CreateRT` until `ReleaseRT`; it never releases the lent ones, nor the
/// pictures of the table, which the owner of the table keeps.
class PipelineContext {
public:
    Shared<RenderTarget> rtMask;       ///< The mask of the node being blended.
    Shared<RenderTarget> rtDstBlend;   ///< The newest composite.
    Shared<RenderTarget> rtSrcBlend;   ///< The layers above the render.
    Shared<RenderTarget> rtTempBlend;  ///< Scratch, exchanged with `rtDstBlend` by `SwitchRT`.
    Shared<Texture> rtCamera;          ///< Lent: the render to blend in.
    Shared<RenderTarget> rtTemp;       ///< Lent: an extra output, the view of focus mode.

    int activeIndex = 0;  ///< Among the page root's children, the one that holds the render.
    bool isFlipX = false, isFlipY = false;
    bool isInit = false;  ///< False for copies, which start with nothing.
    std::shared_ptr<ImageTable> tmpData = std::make_shared<ImageTable>();  ///< Shared with whoever gave it.
    int width = 0, height = 0;

    /// Sets the size, makes the targets unless they have it already, and takes the table, which may be empty.
    void Init(int w, int h, std::shared_ptr<ImageTable> data, bool init);
    /// Makes the four owned targets at `width` by `height`, unless they have that size.
    void CreateRT();
    /// A float target with random writes, transparent, for the caller to give back with `ReleaseRT(texture)`.
    static Shared<RenderTarget> CreateRT(int w, int h);
    static void ReleaseRT(Shared<RenderTarget>& texture) { texture = nullptr; }
    /// Releases the four owned targets; the lent ones stay.
    void ReleaseRT();
    void Release() { ReleaseRT(); }

    /// A context of the same size and table, with targets of its own and nothing in them.
    std::unique_ptr<PipelineContext> Copy() const;
    void SwitchRT() { std::swap(rtDstBlend, rtTempBlend); }

    /// The picture of a layer file. Empty for an empty path, and, with an error in the log, for one that is not there.
    Shared<Texture2D> GetTex(const std::string& path) const;
};

}  // namespace Kuvo3::Painting
