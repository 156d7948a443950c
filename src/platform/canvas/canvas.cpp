/*
 * Lists, lays out, hit-tests and draws trees of canvas elements. An outermost canvas flattens its
 * active subtree into nodes, with the elements and graphics found on them, while a canvas below
 * another lists nothing and leaves its content to the outer one. `ListContent` rebuilds these
 * lists when the transform structure has changed, and the other steps rely on it having run.
 * Hashes from `State` decide whether layouts and batches are made again, and drawing always
 * refreshes both first.
 */
#include "platform/canvas/canvas.h"

#include <ranges>

#include "platform/base/engine_local.h"
#include "platform/canvas/canvas_batches.h"
#include "platform/canvas/layout.h"
#include "platform/device/screen.h"
#include "platform/rendering/camera.h"
#include "platform/scene/fields.h"
#include "platform/text/glyph_atlas.h"

namespace platform {
namespace {

/// After every other late update, any of which may still move things.
constexpr int kRefreshOrder = 10000;

/// A canvas in the world is seen from any distance, so its lettering and curves are made finer than its units.
constexpr float kWorldPixelsPerUnit = 2;

// `All` refills `outermost` at each call and returns a view of it, so a span from an earlier call
// does not keep its content.
struct Canvases {
    std::vector<Ref<Canvas>> running, outermost;
};

/// Lower ranks lie beneath higher ones.
auto RankOf(const Canvas& canvas) {
    // Tuples compare from the left: the kind of canvas, the camera's order, the canvas's own
    // order, then age. Instance identifiers count downwards, so the negated one is larger for a
    // newer canvas, which therefore lies on top among equals.
    if (canvas.mode == Canvas::Mode::World) return std::tuple(0, 0.0f, canvas.order, -canvas.InstanceId());
    const bool throughCamera = canvas.mode == Canvas::Mode::Camera && canvas.camera;
    return std::tuple(throughCamera ? 1 : 2, throughCamera ? canvas.camera->order : 0.0f, canvas.order,
                      -canvas.InstanceId());
}

std::optional<Vec2> ToLocalPoint(const Canvas* canvas, const Transform& transform, Vec2 screenPoint) {
    const bool inWorld = canvas && canvas->mode == Canvas::Mode::World;
    if (inWorld && !canvas->camera) return std::nullopt;
    // Outside the world mode, screen pixels serve as world coordinates, so the ray starts at the
    // point itself.
    const Ray ray = inWorld ? canvas->camera->ScreenPointToRay(screenPoint) : Ray{ToVec3(screenPoint), kForward};
    const Vec3 normal = transform.Forward();
    const float distance = Dot(transform.Position() - ray.origin, normal) / Dot(ray.direction, normal);
    const Vec3 scale = transform.WorldScale();
    // A ray parallel to the rectangle's plane gives a distance that is not finite. A negative one
    // lies behind the camera in the world, but is accepted on a flat canvas, whose elements may
    // lie on either side of the ray's start. A zero scale could not be inverted.
    if (!IsFinite(distance) || (inWorld && distance < 0) || scale.x == 0 || scale.y == 0) return std::nullopt;
    return transform.InverseTransformPoint(ray.PointAt(distance)).XY();
}

bool Covers(const Canvas& canvas, const RectTransform& rect, Vec2 screenPoint) {
    const std::optional<Vec2> point = ToLocalPoint(&canvas, rect.GetTransform(), screenPoint);
    return point && rect.LocalRect().Contains(*point);
}

/// Whether a mask lets a point through: inside its rectangle, or only within its height when it leaves the sides.
bool Passes(const Canvas& canvas, const RectTransform& rect, const RectMask& mask, Vec2 screenPoint) {
    if (mask.clipsSides) return Covers(canvas, rect, screenPoint);
    const std::optional<Vec2> point = ToLocalPoint(&canvas, rect.GetTransform(), screenPoint);
    const Rect local = rect.LocalRect();
    return point && point->y >= local.y && point->y < local.Max().y;
}

}  // namespace

float CanvasScaler::ScaleFor(Vec2 pixels) const {
    const Vec2 ratio = pixels / referenceResolution;
    // A weighted geometric mean of the two ratios. With ratios of 2 and 1, a weight of 0 gives 2,
    // a weight of 1 gives 1, and 0.5 gives about 1.41.
    const float scale = std::pow(ratio.x, 1 - Clamp01(heightWeight)) * std::pow(ratio.y, Clamp01(heightWeight));
    // The result is above zero in both cases, which matters because `CoverPixels` divides by it.
    return IsFinite(scale) && scale > 0 ? std::max(scale, minScale) : std::max(1.0f, minScale);
}

void CanvasScaler::Describe(Fields& fields) {
    fields("referenceResolution", referenceResolution);
    fields("heightWeight", heightWeight);
    fields("minScale", minScale);
}

Canvas::Canvas() : batches_(std::make_unique<CanvasBatches>()) {}
Canvas::~Canvas() = default;

Ref<Canvas> Canvas::Of(const Component& component) {
    Ref<Canvas> outermost;
    // Climbs on past the first canvas it meets, since the last one found is the outermost.
    for (Ref<Transform> at = component.GetTransform(); at; at = at->Parent()) {
        if (const Ref<Canvas> canvas = at->GetComponent<Canvas>()) outermost = canvas;
    }
    return outermost;
}

std::span<const Ref<Canvas>> Canvas::All() {
    auto& [running, outermost] = EngineLocal<Canvases>();
    outermost.clear();
    for (const Ref<Canvas>& canvas : running) {
        // Must come before `nested_` is read, which is only brought up to date there.
        canvas->ListContent();
        if (!canvas->nested_) outermost.push_back(canvas);
    }
    std::ranges::sort(outermost, {}, [](const Ref<Canvas>& canvas) { return RankOf(*canvas); });
    return outermost;
}

void Canvas::OnCreate() { RunIn(Phase::LateUpdate, &Canvas::Refresh, kRefreshOrder); }

void Canvas::OnEnable() {
    EngineLocal<Canvases>().running.emplace_back(this);
    Refresh();
}

void Canvas::OnDisable() {
    std::erase(EngineLocal<Canvases>().running, Ref(this));
    // Lets go of the textures, which may be large pooled targets.
    *batches_ = {};
    // Forgets the hash of the dropped batches, so that the next drawing builds them again.
    batchedState_ = 0;
}

Vec2 Canvas::PixelSize() const {
    return ToVec2(mode == Mode::Camera && camera ? camera->PixelSize() : Screen::Get().size);
}

float Canvas::ScaleFactor() const { return scaler && mode != Mode::World ? scaler->ScaleFor(PixelSize()) : 1; }

void Canvas::Refresh() {
    ListContent();
    if (nested_) return;
    // Comes before the states are compared, so that a new screen size shows in the root's
    // rectangle and sets off the layouts.
    if (mode != Mode::World) CoverPixels();
    if (!hasLayouts_ || State() == laidOutState_) return;
    UpdateLayouts(GetRect());
    // Hashed again, because the layouts may have changed the rectangles. The hash from before them
    // would not match at the next refresh, and they would run once more.
    laidOutState_ = State();
}

void Canvas::CoverPixels() {
    // The root is the first node, because `List` adds a node before its children. A nested canvas
    // has no nodes, so `Refresh` must return before this call.
    RectTransform& rect = *nodes_.front().rect;
    Transform& transform = GetTransform();
    const Vec3 outerScale = transform.Parent() ? transform.Parent()->WorldScale() : kOne;
    const Vec2 pixels = PixelSize();
    const float scale = ScaleFactor();
    // With 1600 x 900 pixels and a scale of 2, the rectangle measures 800 x 450 units and is drawn
    // twice as large. A pivot of (0.5, 0.5) then sits at (800, 450). The reciprocal below cancels
    // the scale of the parents.
    rect.SetSize(pixels / scale);
    transform.SetWorldPose({ToVec3(pixels * rect.Pivot()), {}});
    transform.SetLocalScale(SafeReciprocal(outerScale) * scale);
}

void Canvas::ListContent() {
    if (listedAt_ == Transform::StructureChangeCount()) return;
    nodes_.clear();
    elements_.clear();
    graphics_.clear();
    hasLayouts_ = false;
    nested_ = Of(*this) != Ref(this);
    GetRect();
    if (!nested_) List(GetTransform(), -1);
    // Read at the end, so that structure changes made while listing do not cause another listing.
    listedAt_ = Transform::StructureChangeCount();
}

// Goes depth first, so a parent's index is lower than its children's and `graphics_` runs from the
// back to the front. `Rebatch` walks it in that order and `Raycast` in reverse.
void Canvas::List(Transform& transform, int parent) {
    const int index = static_cast<int>(nodes_.size());
    Node node{.parent = parent};
    for (const Ref<CanvasElement>& element : transform.GetComponents<CanvasElement>()) {
        // A mask, group or layout that is not running has no effect, as it never reaches the
        // lists.
        if (!element->IsRunning()) continue;
        element->GetRect();
        elements_.push_back(element);
        if (const auto graphic = element.As<Graphic>()) graphics_.push_back({index, graphic});
        if (const auto mask = element.As<RectMask>()) node.mask = mask;
        if (const auto group = element.As<CanvasGroup>()) node.group = group;
        if (element.As<Layout>()) hasLayouts_ = true;
    }
    node.rect = transform.GetComponent<RectTransform>();
    nodes_.push_back(node);
    for (int i = 0; i < transform.ChildCount(); ++i) {
        if (transform.Child(i).GetObject().IsActiveInHierarchy()) List(transform.Child(i), index);
    }
}

uint64_t Canvas::State() const {
    Hasher state;
    state.Add(mode);
    for (const Node& node : nodes_) {
        if (!node.rect) continue;
        state.Add(node.rect.InstanceId(), node.rect->GetTransform().Version(), node.rect->LocalRect());
    }
    for (const Ref<CanvasElement>& element : elements_) element->AddState(state.Add(element.InstanceId()));
    return state.Value();
}

// Appends the hits of this canvas from front to back and keeps what `hits` already holds.
void Canvas::Raycast(Vec2 screenPoint, std::vector<UiHit>& hits) {
    if (mode == Mode::Camera && camera && (!camera->IsRunning() || camera->target)) return;
    ListContent();
    for (const auto& [node, graphic] : graphics_ | std::views::reverse) {
        if (graphic->catchesPointer && Covers(*this, graphic->GetRect(), screenPoint) &&
            LetsPointerReach(node, screenPoint)) {
            hits.push_back({graphic->GetObject(), graphic});
        }
    }
}

// Starts at the graphic's own node, so a mask there limits the pointer too, although `Rebatch`
// does not let it clip that graphic. One refusal on the way to the root is enough.
bool Canvas::LetsPointerReach(int node, Vec2 screenPoint) const {
    for (; node >= 0; node = nodes_[node].parent) {
        const Node& outer = nodes_[node];
        if (outer.group && !outer.group->catchesPointer) return false;
        if (outer.mask && !Passes(*this, *outer.rect, *outer.mask, screenPoint)) return false;
    }
    return true;
}

uint64_t Canvas::Fingerprint() {
    RefreshBatches();
    return Hasher().Add(batchedState_, batches_->Fingerprint()).Value();
}

void Canvas::Draw() {
    RefreshBatches();
    if (mode == Mode::World) {
        batches_->Draw(GetTransform().LocalToWorld(), true);
    } else {
        batches_->DrawFlat();
    }
}

void Canvas::RefreshBatches() {
    Refresh();
    // Glyphs that overflow the atlas empty it, which changes the state again and voids what was built before them.
    constexpr int kMaxAttempts = 5;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const uint64_t state = State();
        if (std::exchange(batchedState_, state) == state) return;
        const uint64_t generation = GlyphAtlas::Get().Generation();
        Rebatch();
        // Lists again in case building changed the structure, since the next `State` walks these
        // lists.
        ListContent();
        // The same generation means that the atlas was not emptied during this pass, so its glyphs
        // are still in place. The limit on attempts stops text that never fits from looping for
        // ever.
        if (generation == GlyphAtlas::Get().Generation()) return;
    }
}

void Canvas::Rebatch() {
    const bool inWorld = mode == Mode::World;
    const Mat4 worldToBatch = inWorld ? GetTransform().WorldToLocal() : Mat4{};
    batches_->Clear();
    for (const auto& [node, graphic] : graphics_) {
        if (!graphic) continue;
        GraphicPlacement placement{.matrix = worldToBatch * graphic->GetTransform().LocalToWorld()};
        for (int at = node; at >= 0; at = nodes_[at].parent) {
            const Node& outer = nodes_[at];
            // Nested groups multiply: 0.5 inside 0.5 draws at 0.25.
            if (outer.group) placement.alpha *= Clamp01(outer.group->alpha);
            // A mask clips what is below its object, not the graphics on the object itself.
            if (!outer.mask || at == node) continue;
            Rect window = outer.rect->RectIn(worldToBatch);
            if (!outer.mask->clipsSides) {
                constexpr float kFar = 1e7f;
                // Widened far beyond any content, so that the intersection below limits only the
                // height.
                window.x = -kFar;
                window.width = 2 * kFar;
            }
            placement.clip = placement.clip ? placement.clip->Intersection(window) : window;
        }
        // Rounded, so that the noise of a turning matrix does not rebuild meshes.
        const float scale = Round(Length(placement.matrix[1].XYZ()) * 0x10000) / 0x10000;
        // A scale below half of 1/65536 has been rounded to 0 and is left out as well.
        if (scale <= 0 || placement.alpha * graphic->color.a <= 0) continue;
        placement.pixelsPerUnit = inWorld ? scale * kWorldPixelsPerUnit : scale;
        // On a flat canvas batch units are pixels, so an origin at 10.4 moves to 10 and the glyphs
        // line up with the pixel grid.
        if (graphic->IsLettering() && !inWorld) {
            placement.matrix[3].x = Round(placement.matrix[3].x);
            placement.matrix[3].y = Round(placement.matrix[3].y);
        }
        batches_->Add(*graphic, placement);
    }
    GlyphAtlas::Get().Flush();
}

void Canvas::Describe(Fields& fields) {
    fields("mode", mode);
    fields("camera", camera);
    fields("order", order);
    fields("scaler", scaler);
}

// Also works without a canvas: the pointer is then null, and the point is treated as on a flat
// one.
std::optional<Vec2> ScreenToLocalPoint(const RectTransform& rect, Vec2 screenPoint) {
    return ToLocalPoint(Canvas::Of(rect).Get(), rect.GetTransform(), screenPoint);
}

}  // namespace platform
