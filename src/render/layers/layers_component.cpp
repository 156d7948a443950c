/*
 * Builds the object trees of the layer templates in code and registers them under the paths by
 * which Resources loads them. BuildLayers makes the cameras first, because the canvas needs the UI
 * camera, and then hangs the screen's elements under one full-size sheet. Siblings are drawn in
 * the order in which they are created, so the order of the calls is the order from back to front.
 * The main view and the mini view come from the same MakeView, and LayersComponent keeps the
 * references through which LayerCom later fills, moves and shows the parts.
 */
#include "render/layers/layers_component.h"

#include "platform/assets/resources.h"
#include "platform/rendering/drafts.h"
#include "scene/behaviours/test_2d_animator.h"
#include "viewport/grid/view_grid_component.h"

namespace Kuvo3 {
namespace {

constexpr Color kDeskColor = Color::FromBytes(36, 36, 39);
constexpr Color kSelectedColor = Color::FromBytes(176, 216, 255);
constexpr Color kLassoColor = Color::FromBytes(96, 190, 255, 60);
constexpr float kBorder = 2;
constexpr Vec2 kBottomLeft{0, 0}, kMiddle{0.5f, 0.5f};

/// Fills its parent.
RectTransform& AddSheet(std::string name, Component& parent) {
    RectTransform& rect = *RectTransform::Create(std::move(name), parent.GetTransform());
    // Puts the origin in the corner, so that positions inside a sheet count from its bottom left.
    rect.SetPivot(kBottomLeft);
    rect.Stretch();
    return rect;
}

/// Keeps its own size, and hangs by the point of itself that `anchor` is of its parent.
RectTransform& AddPanel(std::string name, Component& parent, Vec2 anchor) {
    RectTransform& rect = *RectTransform::Create(std::move(name), parent.GetTransform());
    // With {1, 1}, say, the panel's top right corner sits on its parent's, and a larger size makes
    // it grow to the left and downwards.
    rect.SetAnchors(anchor);
    rect.SetPivot(anchor);
    return rect;
}

// Returns its argument, so that it can be wrapped round the call that makes the element.
RectTransform& Hidden(RectTransform& rect) {
    rect.GetObject().SetActive(false);
    return rect;
}

// Touches on the views are meant for the scene, so nothing here catches a pointer.
template <class Kind>
Kind& Paint(SceneObject& object, Color color = kWhite) {
    Kind& picture = *object.AddComponent<Kind>();
    picture.color = color;
    picture.catchesPointer = false;
    return picture;
}

// Switches off the image but not its object, so children hung under it can still be seen while it
// has no texture.
RawImage& EmptyImage(RectTransform& rect) {
    RawImage& image = Paint<RawImage>(rect.GetObject());
    ShowTexture(image, nullptr);
    return image;
}

Shared<Sprite> PlainSprite(Color color) {
    // One pixel is enough for a plain colour, since the element that shows the sprite gives it its
    // size.
    return MakeShared<Sprite>(MakeShared<Texture2D>(Image(1, 1, ToColor32(color))));
}

Camera& AddCamera(std::string name, SceneObject& root, float order) {
    // Made inactive, so a camera does not draw until something turns it on; AddCameras does that
    // just for the UI camera.
    Camera& camera = *SceneObject::CreateInactive(std::move(name), root.GetTransform())->AddComponent<Camera>();
    camera.order = order;
    camera.backgroundColor = kBlack;
    camera.postProcessing = true;
    return camera;
}

void AddCameras(LayersComponent& layers) {
    SceneObject& root = layers.GetObject();
    layers.mainCamera = AddCamera("MainCamera", root, 0);
    layers.mainCamera->GetObject().tag = Camera::kMainTag;
    layers.deputyCamera = AddCamera("DeputyCamera", root, 1);
    // A person orbits and poses in these views. Their pictures are taken away by captures, which finish a draft first.
    DraftWhileMoving(*layers.deputyCamera);
    DraftWhileMoving(*layers.mainCamera);
    layers.miniCamera = AddCamera("MiniCamera", root, 2);

    Camera& screen = AddCamera("UICamera", root, 3);
    // An empty mask keeps the scene's objects out of this camera's picture. What it shows is the
    // canvas that BuildLayers attaches to it.
    screen.cullingMask = 0;
    screen.background = Camera::Background::Color;
    // AddCamera has turned post-processing on. Here it would work a second time on pictures that
    // the scene cameras have already processed.
    screen.postProcessing = screen.antiAliasing = false;
    screen.GetObject().SetActive(true);
    layers.uiCamera = screen;
}

BlendViewComponent& MakeView(RectTransform& panel) {
    BlendViewComponent& view = *panel.GetObject().AddComponent<BlendViewComponent>();
    view.defaultBgSprite = PlainSprite(kWhite);
    view.selectBgSprite = PlainSprite(kSelectedColor);

    // It stands out a little, so that it also shows as a border around an opaque render.
    RectTransform& background = AddSheet("Background", view);
    // Replaces the plain stretch from AddSheet. At 2 pixels a side, a view of 300 by 200 gets a
    // background of 304 by 204.
    background.Stretch({-kBorder, -kBorder});
    view.bgLayer = Paint<SpriteImage>(background.GetObject());
    view.bgLayer->sprite = view.defaultBgSprite;

    // From here on the order of creation is the stacking order: moving a line would put layers on
    // the wrong side of the render.
    view.bomCameraLayer = EmptyImage(AddSheet("LayersBelow", view));
    view.layerBom = AddSheet("QuadsBelow", view).GetTransform();
    view.mainCameraLayer = EmptyImage(AddSheet("Render", view));
    view.layerTop = AddSheet("QuadsAbove", view).GetTransform();
    view.topCameraLayer = EmptyImage(AddSheet("LayersAbove", view));
    view.gridLayer = EmptyImage(AddSheet("Composition", view)).GetObject().AddComponent<ViewGridComponent>();
    return view;
}

void BuildLayers(SceneObject& root) {
    LayersComponent& layers = *root.AddComponent<LayersComponent>();
    AddCameras(layers);

    layers.mainRectTrans = RectTransform::Create("Canvas", root.GetTransform());
    layers.mainCanvas = layers.mainRectTrans->GetObject().AddComponent<Canvas>();
    layers.mainCanvas->mode = Canvas::Mode::Camera;
    layers.mainCanvas->camera = layers.uiCamera;
    RectTransform& screen = AddSheet("Screen", *layers.mainRectTrans);

    // Comes first, to lie behind everything else on the screen.
    layers.mainCameraBg = Paint<SpriteImage>(AddSheet("Desk", screen).GetObject(), kDeskColor);
    layers.mangaBlack = Paint<SpriteImage>(Hidden(AddSheet("MangaBlack", screen)).GetObject(), kBlack).GetTransform();
    // Hangs from the middle of the left edge, which LoadMangaBg relies on when it works out the
    // heights of the pages.
    layers.mangaPanel = AddPanel("MangaPanel", screen, {0, 0.5f}).GetTransform();

    BlendViewComponent& view = MakeView(AddPanel("View", screen, kBottomLeft));
    layers.curView = view;
    // The masks and the cover are children of the view, so they move with it, and they come after
    // its own sheets, so they lie over the render and the grid.
    layers.gridMask = EmptyImage(Hidden(AddSheet("GridMask", view)));
    layers.hollowOutImage = EmptyImage(Hidden(AddPanel("HollowOut", view, kMiddle)));
    layers.loadingCovert = EmptyImage(Hidden(AddSheet("LoadingCover", view)));
    layers.deputyLayer = EmptyImage(Hidden(AddSheet("DeputyLayer", screen)));

    RectTransform& frame = Hidden(AddPanel("MiniFrame", screen, kBottomLeft));
    // Centred, so that the space left over by ResizeMiniView is shared equally. A picture of 1000
    // by 500 in a frame of 500 by 500 becomes 500 by 250, with 125 free above and below.
    layers.miniView = MakeView(AddPanel("MiniView", frame, kMiddle));
    layers.miniHollowOutImage = EmptyImage(Hidden(AddPanel("HollowOut", *layers.miniView, kMiddle)));

    layers.axisCube = Hidden(AddPanel("AxisCube", screen, {1, 1})).GetObject();
    layers.selectBoxRect = Hidden(AddPanel("SelectBox", screen, kBottomLeft));
    Paint<SpriteImage>(layers.selectBoxRect->GetObject(), kLassoColor);
    // Painted without ShowTexture, so the image stays enabled and draws as a patch of its colour,
    // clear to begin with. Being last, it covers all the other elements.
    layers.blackEffLayer = Paint<RawImage>(Hidden(AddSheet("Fade", screen)).GetObject(), kClear);
}

RectTransform& MakeImage(SceneObject& root) {
    root.SetLayer(kUiLayer);
    RectTransform& rect = Paint<RawImage>(root).GetRect();
    // Makes a page's local position that of its bottom left corner, as LoadMangaBg expects.
    rect.SetPivot(kBottomLeft);
    return rect;
}

/// A dot that goes round a circle.
void BuildFlipBook(SceneObject& root) {
    constexpr int kPages = 8, kSide = 64;
    constexpr float kOrbit = 20, kDot = 8;
    MakeImage(root);
    Test2DAnimator& book = *root.AddComponent<Test2DAnimator>();
    for (int page = 0; page < kPages; ++page) {
        // Steps of 45 degrees, from 0 to 315, so the jump from the last page back to the first is
        // as long as the others. Page 0 has its dot at (32, 52) and page 2 at (52, 32).
        const float angle = ToRadians(360.0f * page / kPages);
        const Vec2 dot = Vec2{kSide / 2, kSide / 2} + Vec2{std::sin(angle), std::cos(angle)} * kOrbit;
        Image image(kSide, kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // Full up to a distance of 7, then falling to 0 at 8, which softens the edge: 7.25
                // gives 0.75.
                const float coverage = Clamp01(kDot - Distance(ToVec2(Vec2Int{x, y}), dot));
                image.At(x, y) = ToColor32(kSelectedColor.WithAlpha(coverage));
            }
        }
        book.list.push_back(MakeShared<Texture2D>(std::move(image)));
    }
}

}  // namespace

// Has to run before the templates are loaded: CreateMangaItem, for one, throws if its path finds
// nothing.
void RegisterLayerResources() {
    Resources::RegisterTemplate("kuvo3/Layer/Layers", BuildLayers);
    Resources::RegisterTemplate("kuvo3/Layer/KuvoLayerTex2D", [](SceneObject& root) { MakeImage(root).Stretch(); });
    // Not stretched, unlike the one above, because CreateMangaItem gives the page its picture's
    // own size.
    Resources::RegisterTemplate("kuvo3/Layer/Manga", [](SceneObject& root) { MakeImage(root); });
    Resources::RegisterTemplate("Kuvo3Test/Test2DAnimate", BuildFlipBook);
    Resources::Register<Material>("Material/RoundAngle/RoundAngleMat",
                                  [] { return MakeShared<Material>("Kuvo/RoundCorners"); });
}

}  // namespace Kuvo3
