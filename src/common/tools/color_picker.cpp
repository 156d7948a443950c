/*
 * Turns a point on the screen into a pixel of the picture and remembers its colour. OnStart swaps
 * the sprite for a resized copy, and from then on PickAt reads whatever texture the image shows,
 * both for the marker's first position and for clicks.
 */
#include "common/tools/color_picker.h"

#include "common/tools/texture_tools.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/slider.h"
#include "platform/input/input.h"
#include "platform/scene/fields.h"

namespace KuvoLab {

void ColorPicker::OnStart() {
    const Ref<SpriteImage> image = GetObject().GetComponent<SpriteImage>();
    const Ref<RectTransform> rect = GetObject().GetComponent<RectTransform>();
    if (!image || !rect || !image->sprite) throw Error("The colour picker needs a sprite image with a picture");
    const Shared<Texture2D> source = image->sprite->texture.As<Texture2D>();
    if (!source) throw Error("The colour picker's picture must be readable");
    // One pixel per unit of the rectangle, so that a point on the screen names its pixel. The atlas keeps its own.
    const Rect area = rect->LocalRect();
    const Shared<Texture2D> scaled = MakeShared<Texture2D>(*source);
    TextureTools::Bilinear(*scaled, ToInt(area.width), ToInt(area.height));
    image->sprite = MakeShared<Sprite>(scaled);
    // Comes after the swap, because PickAt takes its bounds from the texture that is on the image
    // at that moment.
    if (pickerObj) PickAt({pickerObj->Position().x, pickerObj->Position().y});
}

void ColorPicker::OnClick() {
    if (!isDraggable) return;
    const Vec2 pointer = Input::PointerPosition();
    // The marker moves only when a colour was taken, so it never stands on a point that was
    // refused.
    if (PickAt(pointer) && pickerObj) pickerObj->SetPosition({pointer.x, pointer.y, pickerObj->Position().z});
}

bool ColorPicker::PickAt(Vec2 screenPoint) {
    const Ref<SpriteImage> image = GetObject().GetComponent<SpriteImage>();
    const Shared<Texture2D> texture = image && image->sprite ? image->sprite->texture.As<Texture2D>() : nullptr;
    if (!texture) return false;
    const Ref<Canvas> canvas = Canvas::Of(*this);
    const float scaleFactor = canvas ? canvas->ScaleFactor() : 1;
    // Both scales are divided out: at a canvas factor of 2 and a local scale of 1, a point 200
    // screen pixels to the right is column 100.
    const Vec3 origin = GetTransform().Position(), scale = GetTransform().LocalScale();
    // From the pivot at the top-left corner: dy runs from 0 down to minus the height.
    const int dx = RoundToInt((screenPoint.x - origin.x) * (1 / scale.x) * (1 / scaleFactor));
    const int dy = RoundToInt((screenPoint.y - origin.y) * (1 / scale.y) * (1 / scaleFactor));
    // Rows count from the bottom. With a height of 100, a dy of -1 is row 99 and a dy of -100 is
    // row 0.
    const int row = dy + texture->Height();
    if (dx < 0 || dx >= texture->Width() || row < 0 || row >= texture->Height()) return false;
    const Color pixel = texture->GetPixel(dx, row);
    // A tolerance of 0 accepts only opaque pixels, and 55 accepts alpha from 200/255. On refusal
    // the last colour stays.
    if (pixel.a < (255 - alphaTolerancy) / 255.0f) return false;
    pickedColor = pixel;
    return true;
}

void ColorPicker::Describe(Fields& fields) {
    fields("pickedColor", pickedColor);
    fields("pickerObj", pickerObj);
    fields("slider", slider);
    fields("alphaTolerancy", alphaTolerancy);
}

}  // namespace KuvoLab
