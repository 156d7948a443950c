#pragma once

#include "core/prelude.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/rendering/camera.h"

namespace Kuvo3 {

class ViewGridComponent;

/// One panel that shows a view. From back to front: background, 2D layers below, the 3D render, 2D layers above, and
/// the composition aids. Positions inside it are pixels from its bottom-left corner.
class BlendViewComponent final : public CanvasElement {
public:
    Shared<Sprite> defaultBgSprite, selectBgSprite;  ///< The second shows while the view's camera is selected.
    Ref<SpriteImage> bgLayer;
    Ref<RawImage> bomCameraLayer;  ///< The parent of one image for each 2D layer below the render.
    Ref<RawImage> mainCameraLayer;
    Ref<RawImage> topCameraLayer;
    Ref<Transform> layerBom, layerTop;  ///< The parents of the image quads below and above the render.
    Ref<ViewGridComponent> gridLayer;
};

/// The render cameras and the screen elements of "kuvo3/Layer/Layers". The three scene cameras draw into textures,
/// and the UI camera alone draws the screen, on which a unit of the canvas is a pixel.
class LayersComponent final : public Component {
public:
    Ref<RawImage> blackEffLayer;    ///< The fade between view modes.
    Ref<SpriteImage> mainCameraBg;  ///< What surrounds a view that does not fill the screen.
    Ref<Camera> mainCamera;         ///< Looks through the current virtual camera.
    Ref<Camera> deputyCamera;       ///< Shows the free view.
    Ref<Camera> uiCamera, miniCamera;
    Ref<RectTransform> selectBoxRect;  ///< The rubber band of a lasso, placed from the bottom left of the screen.
    Ref<RawImage> deputyLayer;
    Ref<Transform> mangaPanel, mangaBlack;
    Ref<BlendViewComponent> miniView;  ///< Its parent is the mini view's frame.
    Ref<BlendViewComponent> curView;
    Ref<RawImage> hollowOutImage, miniHollowOutImage;
    Ref<SceneObject> axisCube;  ///< The place of the orientation cube.
    Ref<RawImage> gridMask, loadingCovert;
    Ref<Canvas> mainCanvas;
    Ref<RectTransform> mainRectTrans;
};

/// Gives one of these images its texture. Without one it is not drawn, where it would otherwise be a white patch.
inline void ShowTexture(RawImage& image, Shared<Texture> texture) {
    image.SetEnabled(texture != nullptr);
    image.texture = std::move(texture);
}

/// Registers the layer template and the smaller templates and materials that go with it.
void RegisterLayerResources();

}  // namespace Kuvo3
