#include "core/resources/res_com.h"

#include "core/scenes/scene_com.h"
#include "platform/device/screen.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"

namespace Kuvo3 {
namespace {

// A camera draws its scene on a canvas of the pipeline's own, which has the depth, and only copies the picture
// here; the copies into a layer target are not depth-tested either. So neither keeps a depth buffer, which at page
// size would cost 8 MiB each. The mini view's pair is made with the main one but drawn only once a mini view is
// chosen, so the storage of each waits for its first picture: 24 MiB at page size until then.
Shared<RenderTarget> TakeCameraTarget(Vec2Int size, std::string name) {
    return RenderTarget::TakeOnFirstUse({.size = size, .format = PixelFormat::Half}, std::move(name));
}

Shared<RenderTarget> TakeLayerTarget(Vec2Int size, std::string name) {
    return RenderTarget::TakeOnFirstUse({.size = size}, std::move(name));
}

bool HasOtherSize(const Shared<RenderTarget>& target, Vec2Int size) { return target && target->Size() != size; }

/// A mini camera that draws the free view for the mini view goes on drawing it: a turn of the mini view to a virtual
/// camera points it at that camera's picture itself.
void PointCamerasAt(Shared<RenderTarget> main, Shared<RenderTarget> mini, const Shared<RenderTarget>& freeViewMini) {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    layers->cameraMain()->target = std::move(main);
    Camera& miniCamera = *layers->cameraMini();
    if (!freeViewMini || miniCamera.target != freeViewMini) miniCamera.target = std::move(mini);
}

size_t HashOf(const Bytes& bytes) {
    return std::hash<std::string_view>()({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

}  // namespace

void ResCom::OnCreate() {
    World::Com<SceneCom>()->preLoadScene.Add(this, [this](const std::string&) {
        ReleaseRTMain();
        ReleaseRTFocus();
    });
}

// ---- Render targets

void ResCom::CreateMainCameraRT(int width, int height) {
    Log("CreateMainCameraRT : w : {} h : {}", width, height);
    const Vec2Int size{width, height};
    if (HasOtherSize(mainCameraRT, size)) {
        Log("Release MainRT");
        ReleaseRTMain();
    }
    if (!mainCameraRT) {
        mainCameraRT = TakeCameraTarget(size, "MainCameraRT");
        mainLayerRT = TakeLayerTarget(size, "MainLayerRT");
        miniCameraRT = TakeCameraTarget(size, "MiniCameraRT");
        miniLayerRT = TakeLayerTarget(size, "MiniLayerRT");
    }
    PointCamerasAt(mainCameraRT, miniCameraRT, deputyMiniCameraRT);
}

void ResCom::CreateMainCameraFocusRT(int width, int height) {
    Log("CreateMainCameraFocusRT : w : {} h : {}", width, height);
    const Vec2Int size{width, height};
    if (HasOtherSize(mainCameraForcusRT, size)) {
        Log("Release FocusRT");
        ReleaseRTFocus();
    }
    if (!mainCameraForcusRT) {
        mainCameraForcusRT = RenderTarget::Take({.size = size}, "mainCameraForcusRT");
        miniCameraForcusRT = RenderTarget::Take({.size = size}, "miniCameraForcusRT");
    }
    PointCamerasAt(mainCameraForcusRT, miniCameraForcusRT, deputyMiniCameraRT);
}

Shared<RenderTarget> ResCom::GetDepthCopyRT() {
    if (!mainCameraDepthRT && mainCameraRT) mainCameraDepthRT = TakeCameraTarget(mainCameraRT->Size(), "MainDepthRT");
    return mainCameraDepthRT;
}

void ResCom::ReleaseRTMain() { mainCameraRT = miniCameraRT = mainLayerRT = miniLayerRT = mainCameraDepthRT = nullptr; }

void ResCom::ReleaseRTFocus() { mainCameraForcusRT = miniCameraForcusRT = nullptr; }

Shared<RenderTarget> ResCom::CreateDeputyCameraRT() {
    const Vec2Int size = Screen::Get().size;
    Log("CreateDeputyCameraRT : w : {} h : {}", size.x, size.y);
    if (HasOtherSize(deputyCameraRT, size)) {
        Log("ReCreate DeputyCameraRT!!!");
        deputyCameraRT = nullptr;
    }
    if (!deputyCameraRT) deputyCameraRT = TakeCameraTarget(size, "deputyCameraRT");
    return deputyCameraRT;
}

Shared<RenderTarget> ResCom::CreateDeputyMiniCameraRT() {
    const Vec2Int size = Screen::Get().size;
    Log("CreateDeputyMiniCameraRT : w : {} h : {}", size.x, size.y);
    if (!deputyMiniCameraRT) deputyMiniCameraRT = TakeCameraTarget({size.x, size.x / 16 * 9}, "deputyMiniCameraRT");
    World::Com<LayerCom>()->cameraMini()->target = deputyMiniCameraRT;
    return deputyMiniCameraRT;
}

// ---- Textures

Shared<Texture2D> ResCom::GetTex2D(const std::string& path) {
    const auto cached = tex2dMap.find(path);
    return cached != tex2dMap.end() ? cached->second.texture : ReadPicture(path);
}

Shared<Texture2D> ResCom::RefreshTex2D(const std::string& path) {
    std::error_code unreadable;
    return std::filesystem::is_regular_file(path, unreadable) ? ReadPicture(path) : nullptr;
}

Shared<Texture2D> ResCom::ReadPicture(const std::string& path) {
    const Bytes file = ReadFile(path);
    const size_t hash = HashOf(file);
    const auto cached = tex2dMap.find(path);
    if (cached != tex2dMap.end() && cached->second.fileHash == hash) return cached->second.texture;

    Shared<Texture2D> texture;
    Guarded([&] { texture = MakeShared<Texture2D>(DecodeTexturePicture(file, path)); });
    if (texture) tex2dMap[path] = {texture, hash};
    return texture;
}

Shared<Texture2D> ResCom::GetTransNullTex() {
    if (!transNullTex) transNullTex = MakeShared<Texture2D>(Image(8, 8, {0, 0, 0, 0}));
    return transNullTex;
}

Shared<Texture> ResCom::GetDIYCommonRT(const std::string& id) const {
    const auto found = diyRT.find(id);
    return found != diyRT.end() ? found->second : nullptr;
}

void ResCom::AddDIYCommonRT(const std::string& id, Shared<Texture> tex) {
    if (!GetDIYCommonRT(id)) diyRT[id] = std::move(tex);
}

}  // namespace Kuvo3
