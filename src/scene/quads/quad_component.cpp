/*
 * Puts a picture on a quad, which is either a mesh in the scene or an image in a layer over or
 * under the render, and changes one kind into the other. The ways of setting a picture meet in the
 * SetQuadTex that takes a size in pixels, which scales the quad, remembers the picture and calls
 * Show. Host requests enter through Modify. A change of kind measures the old object, removes it,
 * builds a new one under the same id, carries the uuid, path and picture over, and then reports to
 * the host.
 */
#include "scene/quads/quad_component.h"

#include <algorithm>
#include <fstream>

#include "core/bus/protocal_tools.h"
#include "core/resources/res_com.h"
#include "core/world/go_entity.h"
#include "core/world/ring.h"
#include "messages/unpack.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/image/codecs.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "scene/assets/assets_com.h"
#include "scene/quads/archive_quad.h"

namespace Kuvo3 {

// One metre for 1000 pixels, with the longer side held to 3 metres: 1200 by 800 gives 1.2 by 0.8,
// and 6000 by 4000 is cut from 6 by 4 to 3 by 2. Square pictures are exempt, so 4000 by 4000 gives
// 4 by 4.
Vec3 QuadScaleFor(Vec2Int pixels) {
    constexpr float kPixelsPerMetre = 1000, kLongestSide = 3;
    const Vec2 size = ToVec2(pixels) / kPixelsPerMetre;
    const float longer = std::max(size.x, size.y);
    const bool isCapped = pixels.x != pixels.y && longer > kLongestSide;
    return ToVec3(isCapped ? size * kLongestSide / longer : size, 1);
}

namespace {

/// The size that the picture's file states, or else the texture's own.
Vec2Int StatedSize(ByteView file, const Shared<Texture2D>& texture) {
    const auto stated = StatedImageSize(file);
    return stated ? Vec2Int{stated->first, stated->second} : texture->Size();
}

/// Enough of a picture file to hold its header, which may follow a large block of camera data.
Bytes ReadFileStart(const std::string& path) {
    constexpr size_t kHeaderRoom = 256 * 1024;
    Bytes start(kHeaderRoom);
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
    // Cuts the buffer to what was read. A file that cannot be opened yields no bytes.
    start.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return start;
}

}  // namespace

void QuadComponent::Init3D(const std::string& path) {
    SetQuadTex(path, true);
    is3D = true;
}

void QuadComponent::Init2D(const std::string& path, bool isTop, const Rect& rect) {
    SetQuadTex(path, false);
    PlaceInLayer(isTop, rect);
    is3D = false;
}

// The flag alone is not enough, since an object without a RawImage is no layer. A hidden image
// still counts.
bool QuadComponent::IsViewLayer() const {
    return !is3D && static_cast<bool>(GetComponentInChildren<RawImage>(Inactive::Include));
}

void QuadComponent::PlaceInLayer(bool isTop, const Rect& rect) {
    // The parent has to be set first, because the position below is relative to it.
    World::Com<LayerCom>()->AddToLayer(GetTransform(), isTop);
    GetTransform().SetLocalPosition(ToVec3(rect.Min()));
    if (const auto image = GetComponentInChildren<RawImage>(Inactive::Include)) {
        // The root holds the position and the image the size; LayerRect reads them back in the
        // same way.
        image->GetComponent<RectTransform>()->SetSize(rect.Size());
    }
}

bool QuadComponent::IsOverRender() const {
    const Ref<LayersComponent> layers = World::Com<LayerCom>()->layers;
    // Only the bottom layer of the current view counts as under the render; another parent, or no
    // layers at all, counts as over it.
    return !layers || GetTransform().Parent() != layers->curView->layerBom;
}

void QuadComponent::SetQuadTex(const std::string& path, bool onMesh) {
    if (const Shared<Texture2D> texture = World::Com<ResCom>()->RefreshTex2D(path)) {
        SetQuadTex(texture, onMesh, StatedSize(ReadFileStart(path), texture));
    } else {
        // A picture that fails to load clears what is shown, but picture_, the bytes and the scale
        // stay as they were.
        Show(nullptr, onMesh);
    }
}

void QuadComponent::SetQuadTex(const Shared<Texture2D>& texture, bool onMesh) {
    // An empty texture is ignored and the present picture stays, unlike a path that fails to load.
    if (texture) SetQuadTex(texture, onMesh, texture->Size());
}

void QuadComponent::SetQuadTex(const Shared<Texture2D>& texture, bool onMesh, Vec2Int pixels) {
    // The picture shapes a plane in the scene. A layer's picture fills the rectangle that it was placed in, which the
    // host gives in the layer's own units.
    const Vec3 scale = onMesh ? QuadScaleFor(pixels) : Vec3{1, 1, 1};
    GetTransform().SetLocalScale(scale);
    // A later reset of the scale must return to the shape of this picture, not to that of the one
    // before.
    if (const auto archive = GetComponent<ArchiveQuad>()) archive->originScale = scale;
    picture_ = texture;
    // The bytes belong to the former picture; GetTextureBytes makes new ones when they are needed.
    textureBytes.clear();
    Show(texture, onMesh);
}

void QuadComponent::SetQuadTexBytes(ByteView file, bool onMesh) {
    // Undo and camera switches mostly bring back the picture that is there already.
    const bool isSame = picture_ && std::ranges::equal(file, textureBytes);
    // Copied before SetQuadTex, which clears textureBytes; the file may be a view of those very
    // bytes. Only PNG is kept, so for another format the bytes stay empty until GetTextureBytes
    // encodes the picture.
    Bytes png = DetectImageFormat(file) == ImageFormat::Png ? Bytes(file.begin(), file.end()) : Bytes();
    const Shared<Texture2D> texture =
        isSame ? picture_ : MakeShared<Texture2D>(DecodeTexturePicture(file, "the quad's picture"));
    SetQuadTex(texture, onMesh, StatedSize(file, texture));
    textureBytes = std::move(png);
}

// Only the display is emptied. The picture is still remembered, so GetTextureBytes goes on
// returning it, until ForgetTexture drops it.
void QuadComponent::RemoveTexture() { Show(nullptr, is3D); }

void QuadComponent::ForgetTexture() {
    RemoveTexture();
    picture_ = nullptr;
    textureBytes.clear();
}

const Bytes& QuadComponent::GetTextureBytes() {
    // Encodes on first use and keeps the result. Without a picture the bytes are empty.
    if (picture_ && textureBytes.empty()) textureBytes = EncodePng(picture_->Pixels());
    return textureBytes;
}

void QuadComponent::Modify(const google::protobuf::Any& message) {
    const auto request = Unpack<pb::ModifyQuad>(message);
    // Requests to create a quad, and those for another quad's index, are not for this one.
    if (request.isnew() || request.index() != EntityId()) return;
    if (!request.uuid().empty()) {
        if (const auto archive = GetComponent<ArchiveQuad>()) archive->uuid = request.uuid();
    }
    // A request that brings a picture does nothing else; the layer flags below are not looked at.
    if (request.has_tex()) {
        SetQuadTex(request.tex().path(), request.is3d());
        return;
    }
    Log("isLayer : {0} is3D: {1} isTop : {2}", request.islayer(), request.is3d(), request.istop());
    // Without islayer the request only asks for the present size. With it, is3d decides between a
    // plane in the scene and a layer of the view, and istop tells over from under.
    if (!request.islayer()) {
        ToModifyTex();
    } else if (request.is3d()) {
        To3D(request.istop());
    } else {
        ToTopLayer(request.istop());
    }
}

void QuadComponent::ToTopLayer(bool top) {
    isTop = top;
    // Read before the removal, since the new object has to take over the same id.
    const int index = EntityId();
    if (is3D) {
        const auto archive = GetComponent<ArchiveQuad>();
        const std::string path = archive ? archive->textPath : std::string();
        // Measured while the mesh is still there, so that the layer covers the place that the quad
        // had on the screen.
        const Rect onScreen = ScreenRect();
        Ring::Get().RemoveGoEntity(index, true);
        const Ref<GoEntity> made = World::Com<AssetsCom>()->CreateQuad(path, isTop, onScreen, index);
        // The new quad goes on being the host's quad, with the same picture.
        if (const auto quad = made ? made->GetComponent<ArchiveQuad>() : nullptr) {
            if (archive) quad->uuid = archive->uuid;
            quad->textPath = path;
            // With a path, CreateQuad was already given the file. A picture that came as bytes has
            // none and is handed over as a texture.
            if (path.empty()) quad->GetComponent<QuadComponent>()->SetQuadTex(picture_, false);
        }
    } else {
        // It is a layer already, so the same object just moves to the other side of the render.
        World::Com<LayerCom>()->AddToLayer(GetTransform(), isTop);
    }
    // Report sends this flag, so it must be set before the call.
    is3D = false;
    Report(index, false);
}

void QuadComponent::To3D(bool top) {
    isTop = top;
    const int index = EntityId();
    if (!is3D) {
        const Camera& camera = *World::Com<LayerCom>()->mainCamera();
        // A top layer becomes a plane just behind the near plane, in front of most things, and a
        // bottom one a plane near the far end. With planes at 0.3 and 1000, the depths are 1.3 and
        // 900.
        const float depth = isTop ? camera.nearPlane + 1 : camera.farPlane - 100;
        const Rect rect = LayerRect();
        const Vec2 half = rect.Size() / 2;
        const auto toWorld = [&](Vec2 offset) { return camera.ScreenToWorldPoint(ToVec3(rect.Min() + offset, depth)); };
        const Vec3 centre = toWorld(half), lowerLeft = toWorld(-half), lowerRight = toWorld({half.x, -half.y});

        const auto archive = GetComponent<ArchiveQuad>();
        const std::string path = archive ? archive->textPath : std::string();
        Ring::Get().RemoveGoEntity(index, true);
        // The layer's width on the screen, turned into metres at the chosen depth.
        const float width = Distance(lowerLeft, lowerRight);
        const Ref<GoEntity> made =
            World::Com<AssetsCom>()->AddPlane(centre, camera.GetTransform().Rotation(), width, index);
        if (const auto quad = made ? made->GetComponent<ArchiveQuad>() : nullptr) {
            if (archive) quad->uuid = archive->uuid;
            quad->textPath = path;
            if (const auto picture = quad->GetComponent<QuadComponent>()) {
                picture->isTop = isTop;
                picture->Init3D(path);
                // A picture that came without a file goes along all the same.
                if (path.empty()) picture->SetQuadTex(picture_, true);
            }
            // The picture gives the plane its shape, and the screen its width.
            const Vec3 shape = quad->GetTransform().LocalScale();
            // A picture shape of 1.2 by 0.8 and a width of 6 give 6 by 4. The originScale is not
            // touched here, so it keeps the picture's own size.
            quad->GetTransform().SetLocalScale({width, width * shape.y / shape.x, 1});
        }
    }
    is3D = true;
    Report(index, false);
}

// Changes nothing; it only answers the host with the present state and size.
void QuadComponent::ToModifyTex() { Report(EntityId(), true); }

Rect QuadComponent::ScreenRect() const {
    const auto renderer = GetComponentInChildren<MeshRenderer>(Inactive::Include);
    // Three vertices are read below, so a missing or smaller mesh ends in an error.
    if (!renderer || !renderer->mesh || renderer->mesh->VertexCount() < 3) {
        throw Error("The quad {} has no mesh to place on the screen", GetName());
    }
    const Camera& camera = *World::Com<LayerCom>()->mainCamera();
    const auto corner = [&](int vertex) {
        return camera.WorldToScreenPoint(renderer->GetTransform().TransformPoint(renderer->mesh->positions[vertex]));
    };
    const Vec3 v0 = corner(0), v1 = corner(1), v2 = corner(2);
    // Relies on the mesh's order: vertex 0 to 1 runs along the width, and 1 to 2 up the height.
    // Corners at (100, 50), (400, 50) and (400, 250) give a rectangle at (100, 50) of 300 by 200.
    return {v0.x, v0.y, v1.x - v0.x, v2.y - v1.y};
}

// The entity's id comes first, then the archive's index, and 0 stands for neither.
int QuadComponent::EntityId() const {
    if (const auto entity = GetComponent<GoEntity>()) return entity->id;
    const auto archive = GetComponent<ArchiveQuad>();
    return archive ? archive->index : 0;
}

Rect QuadComponent::LayerRect() const {
    const auto image = GetComponentInChildren<RectTransform>(Inactive::Include);
    const Vec2 size = image ? image->Size() : Vec2{};
    return {GetTransform().LocalPosition().x, GetTransform().LocalPosition().y, size.x, size.y};
}

void QuadComponent::Report(int index, bool withSize) {
    pb::ModifyQuad message;
    message.set_index(index);
    message.set_istop(isTop);
    message.set_is3d(is3D);
    if (const auto archive = GetComponent<ArchiveQuad>()) message.set_uuid(archive->uuid);
    if (withSize) {
        const Rect rect = is3D ? ScreenRect() : LayerRect();
        // The size travels in z and w; x and y are left unset. For a quad in the scene, ScreenRect
        // throws if there is no mesh.
        message.mutable_position()->set_z(rect.width);
        message.mutable_position()->set_w(rect.height);
    }
    ProtocalTools::SendProtocal(pb::Command::ModifyQuad, message);
}

void QuadComponent::Show(const Shared<Texture2D>& texture, bool onMesh) {
    // Filtering must not blend the opposite edge into the picture's border.
    if (texture) texture->wrap = Wrap::Clamp;
    // The caller's choice counts here, not is3D, which Init3D and Init2D set only after the
    // picture. An empty texture clears the display, and without a fitting renderer or image
    // nothing happens.
    if (onMesh) {
        const auto renderer = GetComponentInChildren<MeshRenderer>(Inactive::Include);
        if (renderer) renderer->OwnMaterial()->SetTexture("_MainTex", texture);
    } else if (const auto image = GetComponentInChildren<RawImage>(Inactive::Include)) {
        image->texture = texture;
    }
}

}  // namespace Kuvo3
