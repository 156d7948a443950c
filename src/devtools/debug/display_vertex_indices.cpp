/*
 * Shows which index belongs to which vertex of a mesh, by sphere markers, screen labels and a log
 * line. OnStart copies the vertices and sets the markers once; after that, LateUpdate calls
 * Labels, which reads the mesh again and yields the near vertices in camera pixels, and maps each
 * point into the screen area found by PictureOnScreen. VisibleIndices works on the same
 * `vertices`, as OnStart or the last Labels call left them.
 */
#include "devtools/debug/display_vertex_indices.h"

#include "common/models/layer_model.h"
#include "devtools/host/kuvo3_test_com.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/device/screen.h"
#include "platform/geometry/mesh.h"
#include "platform/geometry/primitives.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "ui/framework/base_view.h"

namespace Kuvo3::Test {

void DisplayVertexIndices::OnStart() {
    targetMeshObject = GetObject();
    if (const Ref<MeshRenderer> renderer = GetObject().GetComponent<MeshRenderer>()) mesh = renderer->mesh;
    if (mesh) vertices = mesh->positions;
    if (!cam) cam = Camera::Main();
    // One mesh serves all the spheres. Each is placed in world space here and not moved again by
    // this class, unlike the labels.
    const Shared<Mesh> marker = MakeSphereMesh();
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Ref<SceneObject> sphere = SceneObject::Create(std::to_string(i));
        sphere->GetTransform().SetPosition(GetTransform().TransformPoint(vertices[i]));
        sphere->GetTransform().SetLocalScale(kOne * 0.001f);
        sphere->AddComponent<MeshRenderer>()->mesh = marker;
        markers.push_back(sphere);
    }
}

void DisplayVertexIndices::OnDisable() {
    // LateUpdate switches the root on again at its next run, so the label texts are kept for reuse
    // instead of being built anew.
    if (labelRoot_) labelRoot_->GetObject().SetActive(false);
}

void DisplayVertexIndices::OnDestroy() {
    for (const Ref<SceneObject>& sphere : markers) {
        // A sphere may have been destroyed by something else before this.
        if (sphere) sphere->Destroy();
    }
    markers.clear();
    if (labelRoot_) labelRoot_->GetObject().Destroy();
}

// Needs a camera: LateUpdate calls it only when `cam` is set. A camera whose texture no active
// image shows counts as filling the screen.
Rect DisplayVertexIndices::PictureOnScreen() const {
    const Vec2 screen = ToVec2(Screen::Get().size);
    if (!cam->target) return {0, 0, screen.x, screen.y};
    // A camera that draws into a texture is seen where the interface shows that texture.
    for (const Ref<RawImage>& image : SceneObject::FindAll<RawImage>()) {
        if (image->texture == cam->target && image->GetObject().IsActiveInHierarchy()) {
            if (const Ref<RectTransform> rect = image->GetObject().GetComponent<RectTransform>())
                return rect->WorldRect();
        }
    }
    return {0, 0, screen.x, screen.y};
}

// The labels are drawn after everything has moved, as the screen is drawn.
void DisplayVertexIndices::LateUpdate() {
    if (!labelRoot_) {
        Ref<Transform> parent = labelParent;
        if (!parent) parent = KuvoLab::LayerModel::Instance().GetLayer(KuvoLab::KVUILayer::UI);
        // Without a parent nothing is built, and the next frame tries again.
        if (!parent) return;
        labelRoot_ = RectTransform::Create("vertex labels", parent);
        labelRoot_->Stretch();
    }
    labelRoot_->GetObject().SetActive(true);
    const std::vector<std::pair<int, Vec2>> shown = Labels();
    const Rect picture = cam ? PictureOnScreen() : Rect{};
    const Vec2 pixels = cam ? ToVec2(cam->PixelSize()) : Vec2{1, 1};
    // `labels_` is a pool that grows to the largest number shown so far. Text i takes the i-th
    // entry of this frame, so it can stand for another vertex in the next one.
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i == labels_.size()) {
            const Ref<RectTransform> rect = RectTransform::Create("label", labelRoot_->GetTransform());
            // The pivot is the top left corner, so the text hangs to the right of and below its
            // vertex.
            rect->SetPivot({0, 1});
            rect->SetSizeDelta({100, 100});
            const Ref<Text> text = rect->GetObject().AddComponent<Text>();
            text->wrap = false;
            // Keeps the labels from taking clicks meant for the interface beneath them.
            text->catchesPointer = false;
            labels_.push_back(text);
        }
        Text& text = *labels_[i];
        text.fontSize = fontSize;
        text.color = textColor;
        const std::string index = std::to_string(shown[i].first);
        if (text.GetText() != index) text.SetText(index);
        // From the picture's top left, in its pixels, to the screen's bottom left.
        const Vec2 within{shown[i].second.x / pixels.x, 1 - shown[i].second.y / pixels.y};
        // For example, a label at (480, 270) in a 1920 by 1080 picture gives `within` = (0.25,
        // 0.75); shown in a rectangle from (100, 50) of size 960 by 540, it lands at (340, 455).
        const Vec2 onScreen = picture.Min() + within * picture.Size();
        if (const std::optional<Vec2> local = ScreenToLocalPoint(*labelRoot_, onScreen)) {
            text.GetTransform().SetLocalPosition(ToVec3(*local, 0));
        }
        text.GetObject().SetActive(true);
    }
    // Texts left over from a frame with more labels are hidden, not destroyed.
    for (size_t i = shown.size(); i < labels_.size(); ++i) labels_[i]->GetObject().SetActive(false);
}

std::vector<Ref<Text>> DisplayVertexIndices::ShownLabels() const {
    std::vector<Ref<Text>> shown;
    for (const Ref<Text>& text : labels_) {
        // Tests the whole hierarchy, so the result is empty while the label root is switched off.
        if (text && text->GetObject().IsActiveInHierarchy()) shown.push_back(text);
    }
    return shown;
}

std::vector<int> DisplayVertexIndices::VisibleIndices() const {
    std::vector<int> visible;
    if (!cam || !targetMeshObject) return visible;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3 point = cam->WorldToViewportPoint(targetMeshObject->GetTransform().TransformPoint(vertices[i]));
        // The depth test is needed because a point behind the camera can also project into the 0
        // to 1 range. Points on the edge count as in view, and vertices hidden behind other
        // surfaces are not left out.
        if (point.z > 0 && point.x >= 0 && point.x <= 1 && point.y >= 0 && point.y <= 1)
            visible.push_back(static_cast<int>(i));
    }
    return visible;
}

std::vector<std::pair<int, Vec2>> DisplayVertexIndices::Labels() {
    // The target is read again each time, so the labels follow a target or a mesh changed since the start.
    if (targetMeshObject) {
        const Ref<MeshRenderer> renderer = targetMeshObject->GetComponent<MeshRenderer>();
        // A target without a renderer clears both the mesh and the vertices, so no labels from an
        // earlier mesh remain.
        mesh = renderer ? Shared<Mesh>(renderer->mesh) : nullptr;
        vertices = mesh ? mesh->positions : std::vector<Vec3>();
    }
    std::vector<std::pair<int, Vec2>> labels;
    if (!cam || !mesh || !targetMeshObject) return labels;
    const float screenHeight = static_cast<float>(cam->PixelSize().y);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3 world = targetMeshObject->GetTransform().TransformPoint(vertices[i]);
        if (Distance(world, cam->GetTransform().Position()) > displayDistance) continue;
        const Vec3 screen = cam->WorldToScreenPoint(world);
        // Flips y from bottom up to top down: in a picture 1080 pixels high, a point at 810 comes
        // out at 270.
        labels.emplace_back(static_cast<int>(i), Vec2{screen.x, screenHeight - screen.y});
    }
    return labels;
}

void DisplayVertexIndices::Update() {
    if (!KuvoLab::Kuvo3TestCom::DebugKeyHeld(Key::Space)) return;
    std::string line = "顶点为";
    for (const int index : VisibleIndices()) line += fmt::format("{},", index);
    Log("{}", line);
}

}  // namespace Kuvo3::Test
