#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/canvas/graphic.h"

namespace platform {

class Camera;
class CanvasBatches;

/// Sizes a canvas so that a design made for one resolution fills any other.
struct CanvasScaler {
    Vec2 referenceResolution{800, 600};
    /// 0 keeps the reference width and 1 the reference height; values between blend the two.
    float heightWeight = 0;
    /// Pixels per canvas unit never fall below this, so that text stays readable on a screen that is large in pixels
    /// or small; the canvas then holds less of the design. 0 for no floor.
    float minScale = 0;

    /// Pixels per canvas unit.
    float ScaleFor(Vec2 pixels) const;
    void Describe(Fields& fields);
};

/// A graphic under a screen point.
struct UiHit {
    Ref<SceneObject> object;
    Ref<Graphic> graphic;
};

/// The root of a user interface: lays out, draws and hit-tests the graphics below it. A canvas inside another does
/// nothing of its own. While nothing on it changes, nothing is rebuilt and no camera is drawn again for its sake.
class Canvas final : public Component {
public:
    /// In the first two modes the canvas sizes and places itself so that world positions on it are pixels.
    enum class Mode {
        Screen,  ///< Covers the screen, over all that cameras draw there.
        Camera,  ///< Covers the finished picture of `camera`, on the screen or in a texture. Without one, as `Screen`.
        World,   ///< Stands in the scene, for every camera that sees its layer. Pointers reach it through `camera`.
    };

    Canvas();
    ~Canvas() override;

    Mode mode = Mode::Screen;
    Ref<Camera> camera;
    /// Among canvases of one mode, higher orders lie on top.
    int order = 0;
    /// Without one, a unit is a pixel. Not for the world.
    std::optional<CanvasScaler> scaler;

    /// The outermost canvas at or above a component, active or not.
    static Ref<Canvas> Of(const Component& component);

    /// The running outermost canvases, bottom-most first.
    static std::span<const Ref<Canvas>> All();

    RectTransform& GetRect() const { return *GetObject().GetOrAddComponent<RectTransform>(); }

    /// Pixels per unit; 1 in the world.
    float ScaleFactor() const;

    /// Takes the size of the screen or the camera and carries out the layouts. This happens at the end of every frame;
    /// call it to read sizes that depend on a change made just now.
    void Refresh();

    /// Appends the graphics that catch a pointer at a screen point, top-most first.
    void Raycast(Vec2 screenPoint, std::vector<UiHit>& hits);

    /// Differs whenever `Draw` would give another picture.
    uint64_t Fingerprint();
    /// Into the current target, whose view and projection must suit the mode.
    void Draw();

    void Describe(Fields& fields) override;

private:
    /// An object below the canvas. Parents come before their children.
    struct Node {
        int parent = -1;
        Ref<RectTransform> rect;
        Ref<RectMask> mask;
        Ref<CanvasGroup> group;
    };
    struct Drawn {
        int node;
        Ref<Graphic> graphic;
    };

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    Vec2 PixelSize() const;
    void CoverPixels();
    void ListContent();
    void List(Transform& transform, int parent);
    uint64_t State() const;
    bool LetsPointerReach(int node, Vec2 screenPoint) const;
    void RefreshBatches();
    void Rebatch();

    std::vector<Node> nodes_;
    std::vector<Ref<CanvasElement>> elements_;
    std::vector<Drawn> graphics_;
    bool hasLayouts_ = false;
    bool nested_ = false;
    uint64_t listedAt_ = 0, laidOutState_ = 0, batchedState_ = 0;
    std::unique_ptr<CanvasBatches> batches_;
};

/// Where a screen point falls in the space of a rectangle; nothing when it misses the rectangle's plane.
std::optional<Vec2> ScreenToLocalPoint(const RectTransform& rect, Vec2 screenPoint);

}  // namespace platform
