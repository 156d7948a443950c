#include "scene/quads/quad_component.h"

#include <algorithm>

#include "core/resources/res_com.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/image/codecs.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/quads/archive_quad.h"

namespace Kuvo3 {

Vec3 QuadScaleFor(Vec2Int pixels) {
    constexpr float kPixelsPerMetre = 1000, kLongestSide = 3;
    const Vec2 size = ToVec2(pixels) / kPixelsPerMetre;
    const float longer = std::max(size.x, size.y);
    const bool isCapped = pixels.x != pixels.y && longer > kLongestSide;
    return ToVec3(isCapped ? size * kLongestSide / longer : size, 1);
}

void QuadComponent::Init3D(const std::string& path) {
    SetQuadTex(path, true);
    is3D = true;
}

void QuadComponent::Init2D(const std::string& path, bool isTop, const Rect& rect) {
    SetQuadTex(path, false);
    World::Com<LayerCom>()->AddToLayer(GetTransform(), isTop);
    GetTransform().SetLocalPosition(ToVec3(rect.Min()));
    if (const auto image = GetComponentInChildren<RawImage>(Inactive::Include)) {
        image->GetComponent<RectTransform>()->SetSize(rect.Size());
    }
    is3D = false;
}

void QuadComponent::SetQuadTex(const std::string& path, bool onMesh) {
    if (const Shared<Texture2D> texture = World::Com<ResCom>()->RefreshTex2D(path)) {
        SetQuadTex(texture, onMesh);
    } else {
        Show(nullptr, onMesh);
    }
}

void QuadComponent::SetQuadTex(const Shared<Texture2D>& texture, bool onMesh) {
    if (!texture) return;
    const Vec3 scale = QuadScaleFor(texture->Size());
    GetTransform().SetLocalScale(scale);
    if (const auto archive = GetComponent<ArchiveQuad>()) archive->originScale = scale;
    picture_ = texture;
    textureBytes.clear();
    Show(texture, onMesh);
}

void QuadComponent::SetQuadTexBytes(ByteView file) {
    // Undo and camera switches mostly bring back the picture that is there already.
    const bool isSame = picture_ && std::ranges::equal(file, textureBytes);
    Bytes png = DetectImageFormat(file) == ImageFormat::Png ? Bytes(file.begin(), file.end()) : Bytes();
    SetQuadTex(isSame ? picture_ : MakeShared<Texture2D>(DecodeImage(file, "the quad's picture")), true);
    textureBytes = std::move(png);
}

void QuadComponent::RemoveTexture() { Show(nullptr, is3D); }

void QuadComponent::ForgetTexture() {
    RemoveTexture();
    picture_ = nullptr;
    textureBytes.clear();
}

const Bytes& QuadComponent::GetTextureBytes() {
    if (picture_ && textureBytes.empty()) textureBytes = EncodePng(picture_->Pixels());
    return textureBytes;
}

void QuadComponent::Show(const Shared<Texture2D>& texture, bool onMesh) {
    // Filtering must not blend the opposite edge into the picture's border.
    if (texture) texture->wrap = Wrap::Clamp;
    if (onMesh) {
        const auto renderer = GetComponentInChildren<MeshRenderer>(Inactive::Include);
        if (renderer) renderer->OwnMaterial()->SetTexture("_MainTex", texture);
    } else if (const auto image = GetComponentInChildren<RawImage>(Inactive::Include)) {
        image->texture = texture;
    }
}

}  // namespace Kuvo3
