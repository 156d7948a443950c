#pragma once

#include <string>
#include <unordered_map>

#include "core/world/com_singleton.h"
#include "platform/graphics/render_target.h"

namespace Kuvo3 {

/// Keeps the render targets of the views, and the textures that are shared by path or by id. A scene load releases the
/// main and the focus set; everything else outlasts it. A target returns to the pool when its last holder lets go.
class ResCom final : public ComSingleton<ResCom> {
public:
    // The main set
    Shared<RenderTarget> mainCameraRT, mainLayerRT, mainCameraDepthRT, miniCameraRT, miniLayerRT;
    // The focus set. The camera draws a comic page's panel alone at the size of the view, and its picture is kept at
    // that size in the layer pair, beside the one at the panel's size on the page in the main set.
    Shared<RenderTarget> mainCameraForcusRT, miniCameraForcusRT, mainLayerFocusRT, miniLayerFocusRT;
    Shared<RenderTarget> deputyCameraRT, deputyMiniCameraRT;

    /// Makes the set unless it has that size already, and points the main and the mini camera at it.
    void CreateMainCameraRT(int width, int height);
    void CreateMainCameraFocusRT(int width, int height);
    void ReleaseRTMain();
    void ReleaseRTFocus();

    /// As large as the screen is now.
    Shared<RenderTarget> CreateDeputyCameraRT();
    /// 16 by 9, as wide as the screen was at the first call. Points the mini camera at it.
    Shared<RenderTarget> CreateDeputyMiniCameraRT();

    Shared<RenderTarget> GetMainCameraRT() const { return mainCameraRT; }
    Shared<RenderTarget> GetMiniCameraRT() const { return miniCameraRT; }
    Shared<RenderTarget> GetMainLayerRT() const { return mainLayerRT; }
    Shared<RenderTarget> GetMiniLayerRT() const { return miniLayerRT; }
    /// The target that a depth shot copies the main camera's depth into, as large as the main camera's picture. It is
    /// made at the first call, since only depth shots need it; empty while there is no main set.
    Shared<RenderTarget> GetDepthCopyRT();
    Shared<RenderTarget> GetDefaultCameraRT() const { return deputyCameraRT; }

    /// The picture in a file, as it was when that path was first asked for. Empty for a file that is no picture;
    /// throws for one that cannot be read.
    Shared<Texture2D> GetTex2D(const std::string& path);
    /// The picture that is in the file now; whoever holds an earlier one keeps it. Empty too for a missing file.
    Shared<Texture2D> RefreshTex2D(const std::string& path);

    /// 8 by 8 pixels of transparent black.
    Shared<Texture2D> GetTransNullTex();

    /// The textures of customised actors' materials. The first one added under an id stays.
    Shared<Texture> GetDIYCommonRT(const std::string& id) const;
    void AddDIYCommonRT(const std::string& id, Shared<Texture> tex);
    void DIYCommonRTGC() { diyRT.clear(); }

private:
    struct CachedPicture {
        Shared<Texture2D> texture;
        size_t fileHash = 0;
    };

    void OnCreate() override;
    Shared<Texture2D> ReadPicture(const std::string& path);

    std::unordered_map<std::string, CachedPicture> tex2dMap;
    Shared<Texture2D> transNullTex;
    std::unordered_map<std::string, Shared<Texture>> diyRT;
};

}  // namespace Kuvo3
