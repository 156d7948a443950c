#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "devtools/debug/test_dolls.h"
#include "platform/math/color.h"
#include "platform/math/shapes.h"
#include "platform/runtime/routine.h"
#include "ui/widgets/buttons/button_params.h"

namespace platform {
class Camera;
class ComputeProgram;
class ImmediateBatch;
class Material;
class Mesh;
class Picture;
class RawImage;
class RectTransform;
class RenderTarget;
class Text;
class Texture;
class Texture2D;
}  // namespace platform

namespace KuvoLab {
class HSVColorBoard;
}

// Small scripts of developers, each trying one feature of the engine on objects of a test scene.
namespace Kuvo3::Test {

/// Key A captures the main camera at a fixed size into a picture, optionally through the depth-cut pass.
class TestWF final : public Component {
public:
    Shared<Material> material;
    int width = 4096, height = 4096;
    std::string name = "Output4k";
    Shared<RenderTarget> mainRT, outputRT;
    Ref<RawImage> image;
    Shared<Texture2D> tex2d;
    bool isDepthCut = false;

    Routine Capture();

private:
    void OnStart() override;
    void Update() override;
};

/// Compute tests of the page's blending and masks, and a background bundle's volume profile and sky.
class Test final : public Component {
public:
    Ref<SceneObject> redPointBtn, rightBar;
    Ref<RawImage> img;
    Shared<Texture> a, b;
    int blendMode = 0;
    int rpState = 0;
    Shared<ComputeProgram> blendModeShader, createMaskShader;
    // The modes, as the page's blending numbers them; the tests take theirs from `blendMode`.
    int kNormal = 0, kDarken = 1, kMultiply = 2, kColorBurn = 3, kLinearBurn = 4, kDarkerColor = 5, kLighten = 6,
        kScreen = 7, kColorDodge = 8, kLinearDodge = 9, kLighterColor = 10, kOverlay = 11, kSoftLight = 12,
        kHardLight = 13, kVividLight = 14, kLinearLight = 15, kPinLight = 16, kHardMix = 17, kDifference = 18,
        kExclusion = 19, kSubtract = 20, kDivide = 21, kHue = 22, kSaturation = 23, kColor = 24, kLuminosity = 25;

    /// The background bundle of the developer's build folder, or else the starter library's copy of it: its volume
    /// profile on this object's volume, and a sky.
    void LoadAB();
    void AddDefaultSkybox(const std::string& skyName);
    /// A quad mask of 1024 by 1024, shown in `img`.
    void CreateMask();
    /// `a` laid over `b` in `blendMode`, shown in `img`.
    void BlendMode();
    void BtnRedPoint();

private:
    void OnStart() override;
    /// Puts back the sky that the test replaced.
    void OnDestroy() override;

    std::optional<Shared<Material>> replacedSky_;
};

/// Marks each vertex of its object's mesh with a tiny sphere, labels those near the camera with their indices on the
/// screen, and lists the indices of those in view while Space is held. The spheres and labels go with the script.
class DisplayVertexIndices final : public Component {
public:
    /// Where the labels are drawn: a rectangle on a canvas; the editor's top layer when there is none.
    Ref<Transform> labelParent;
    Ref<SceneObject> targetMeshObject;
    float displayDistance = 1;
    int fontSize = 12;
    Color textColor{1, 0, 0, 1};
    Shared<Mesh> mesh;
    std::vector<Vec3> vertices;
    Ref<Camera> cam;
    std::vector<int> objList;
    std::vector<Ref<SceneObject>> markers;

    /// The indices of the vertices that lie in the camera's view, in order.
    std::vector<int> VisibleIndices() const;
    /// The labels that the screen shows: each vertex near the camera, at its point in the camera's picture, in pixels
    /// from the top left.
    std::vector<std::pair<int, Vec2>> Labels();
    /// The labels as they are shown, one text each.
    std::vector<Ref<Text>> ShownLabels() const;

private:
    void OnStart() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Where the camera's picture lies on the screen.
    Rect PictureOnScreen() const;

    Ref<RectTransform> labelRoot_;
    std::vector<Ref<Text>> labels_;
};

/// A skeleton's bones, root first, drawn over the view of every render camera: a green cube at the root, a blue line
/// from each other bone to its parent and a small blue cube at the bone.
class ViewSkeleton final : public Component {
public:
    Ref<Transform> rootNode;
    std::vector<Ref<Transform>> childNodes;

    void PopulateChildren();
    /// The lines of the overlay: from each bone but the root to its parent.
    std::vector<std::pair<Vec3, Vec3>> Lines();
    /// Adds the overlay's shapes to a camera's batch.
    void Draw(ImmediateBatch& batch);

private:
    void OnEnable() override;
    void OnDisable() override;
    void DrawFor(Camera& camera, ImmediateBatch& batch);
};

/// Holds an object's Euler angles in ranges that may wrap through 0.
class LimitTest final : public Component {
public:
    float curX = 0, curY = 0, curZ = 0;
    float curX2 = 0, curY2 = 0, curZ2 = 0;
    bool IsCheck = false, IsUpdate = false;
    float minX = 0, maxX = 360, midX = 0;
    float minY = 0, maxY = 360, midY = 0;
    float minZ = 0, maxZ = 360, midZ = 0;

    /// The middle of the forbidden arc between `max` and `min`.
    static float Conculat(float min, float max);
    /// Moves an angle in the forbidden arc to the nearer end of the range.
    static void CheckAxisEulers(float& cur, float min, float max, float mid);
    void Check(float x, float y, float z);

    void Update() override;
};

/// Gizmos of every kind on named objects; Space takes the move gizmos away, A adds two more.
class Demo final : public Component {
public:
    std::vector<Shared<HandleGizmo>> gizmos;

private:
    void OnStart() override;
    void Update() override;
    /// Every gizmo it made goes with it.
    void OnDestroy() override;
    void AddMoveGizmos();
    Shared<HandleGizmo> Make(HandleGizmo::Kind kind, const char* name, bool snapToVertices = false);

    std::vector<Shared<HandleGizmo>> made_;
};

/// A button group of random buttons under `father`.
class CommandTest final : public Component {
public:
    Ref<Transform> father;
    Ref<SceneObject> btn1;

    void CreateGroup();
    static std::vector<KuvoLab::ButtonParams> GetButtonsParams(int n);
    static KuvoLab::ButtonParams GetButtonParams();
    void Test1() {}
};

/// An HSV colour board beside its image, whose picked colour the image takes.
class UITest final : public Component {
public:
    Ref<KuvoLab::HSVColorBoard> board;
    Ref<platform::Picture> image;

    void OnColorBoardOpeartion(bool isOn, const std::any& message);

private:
    void OnCreate() override;
    void OnDestroy() override;
    bool listening_ = false;
};

/// Destroys its own object as it starts.
class TestDelCompnent final : public Component {
public:
    void OnChangeOrientation(bool) {}

private:
    void OnStart() override;
};

/// Loads the first scene of the build as it starts.
class UITestRun final : public Component {
private:
    void OnStart() override;
};

}  // namespace Kuvo3::Test
