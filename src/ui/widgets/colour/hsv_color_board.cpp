/*
 * Runs two colour boards whose parts talk through one event key. The area components turn a
 * pointer into a tagged message; the listening board recomputes its colour and posts the result on
 * the same key for whoever opened it. The result tags "color1", "color2" and "取色" have no branch
 * in the boards' own handlers, so a board is not set off by its own answers. HSVColorBoard keeps
 * hue, saturation and brightness and draws with compute kernels; ColorBoard fills one picture on
 * the CPU. Create sets either up, and both stop listening when closed or destroyed.
 */
#include "ui/widgets/colour/hsv_color_board.h"

#include <cmath>
#include <set>

#include "core/events/event_manager.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/graphics/compute_program.h"
#include "platform/graphics/properties.h"
#include "platform/graphics/render_target.h"
#include "platform/graphics/texture.h"
#include "platform/image/image.h"
#include "ui/editor_keys.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/helpers/template_parts.h"

namespace KuvoLab {

namespace {

constexpr std::string_view kBoardTemplate = "Prefab/UIPrefabs/HSVColorBoard";
constexpr std::string_view kSimpleBoardTemplate = "Prefab/UIPrefabs/ColorBoard";

/// Groups of 8 x 8 texels that cover a picture of that size; stores beyond its edges do nothing.
Vec2Int GroupsFor(int width, int height) { return {(width + 7) / 8, (height + 7) / 8}; }

/// The record of a board button that posts its own label as the tag.
ButtonParams TagButton(const std::string& tag, ButtonType type, ButtonState state) {
    ButtonParams parms;
    parms.name = tag;
    parms.type = type;
    parms.beginState = state;
    parms.eventParms = ColorBoardMessage{tag};
    parms.newEvent = std::string(UIEvent::COLOR_BOARD_OPEARATION.text);
    return parms;
}

/// The tag of a message, or none when its first element is no string; throws `std::bad_any_cast` for a message that
/// is no array.
const std::string* TagOf(const std::any& message, const ColorBoardMessage*& elements) {
    // Points into the message, so it holds only as long as the message does.
    elements = &std::any_cast<const ColorBoardMessage&>(message);
    if (elements->empty()) return nullptr;
    return std::any_cast<std::string>(&elements->front());
}

}  // namespace

void PostColorBoard(ColorBoardMessage message) {
    EventManager::Post(UIEvent::COLOR_BOARD_OPEARATION, true, std::any(std::move(message)));
}

// Yields nothing for a foreign payload instead of throwing, so a listener may hand over whatever
// arrives on the key. A second element that is no colour leaves `colour` empty: {"SetH", 0.25}
// gives the tag alone.
std::optional<ColorBoardReport> ReadColorBoard(const std::any& payload) {
    const auto* elements = std::any_cast<ColorBoardMessage>(&payload);
    if (!elements || elements->empty()) return std::nullopt;
    const auto* tag = std::any_cast<std::string>(&elements->front());
    if (!tag) return std::nullopt;
    ColorBoardReport report{*tag, std::nullopt};
    if (elements->size() > 1) {
        if (const auto* colour = std::any_cast<Color>(&(*elements)[1])) report.colour = *colour;
    }
    return report;
}

Color HsvToRgb(float h, float s, float v) { return Color::FromHsv({h, s, v}).WithAlpha(1); }

Vec3 RgbToHsv(Color color) { return color.ToHsv(); }

Vec2 LocalInArea(const RectTransform& marker, Vec2 pointer) {
    // Measured in the area's own units, which are screen pixels only on an unscaled canvas.
    if (const Ref<RectTransform> area = marker.Parent()) return PointInRect(*area, pointer);
    // Without a parent, the marker's own offset stands in for the area: a marker at (500, 300)
    // with anchored position (40, 60) and a pointer at (510, 320) give (50, 80).
    const Vec3 world = marker.GetTransform().Position();
    return pointer - Vec2{world.x, world.y} + marker.AnchoredPosition();
}

Vec2 PointInRect(const RectTransform& area, Vec2 pointer) {
    const Vec3 local = area.GetTransform().InverseTransformPoint({pointer.x, pointer.y, 0});
    // Taking off the minimum corner makes the result independent of the pivot: an area 360 tall
    // with its pivot at the top has its minimum at y = -360, so -90 becomes 270.
    return Vec2{local.x, local.y} - area.LocalRect().Min();
}

// The edges count as outside, so a picked hue lies strictly between 0 and 1, and an area of zero
// size takes no pick at all.
bool InsideArea(Vec2 local, float maxPosX, float maxPosY) {
    return local.x > 0 && local.x < maxPosX && local.y > 0 && local.y < maxPosY;
}

// ---- Markers

void ColorSelecterH::SetH(float hue) { rect->SetAnchoredPosition({rect->AnchoredPosition().x, maxPosY * hue}); }

void ColorSelecterH::Pick(Vec2 pointer) {
    // Measured before the marker moves, since the parentless case in LocalInArea reads the
    // marker's own position. Only the height follows the pointer; at 90 of 360 the message carries
    // a hue of 0.25.
    const Vec2 local = LocalInArea(*rect, pointer);
    if (!InsideArea(local, maxPosX, maxPosY)) return;
    Transform& marker = rect->GetTransform();
    const Vec3 at = marker.Position();
    marker.SetPosition({at.x, pointer.y, at.z});
    PostColorBoard({std::string("SetH"), local.y / maxPosY});
}

void ColorSelecterSV::SetSV(float s, float v) { rect->SetAnchoredPosition({maxPosX * s, maxPosY * v}); }

void ColorSelecterSV::SetColor(Color c) {
    if (bg) bg->color = c;
}

void ColorSelecterSV::Pick(Vec2 pointer) {
    const Vec2 local = LocalInArea(*rect, pointer);
    if (!InsideArea(local, maxPosX, maxPosY)) return;
    rect->GetTransform().SetPosition({pointer.x, pointer.y, 0});
    PostColorBoard({std::string("点击"), local});
}

void ColorSelecterMix::SetSelecterActive(bool isActive) {
    for (const Ref<SceneObject>& selecter : {selecter1, selecter2}) {
        if (!selecter) continue;
        if (const Ref<Transform> parent = selecter->GetTransform().Parent()) parent->GetObject().SetActive(isActive);
    }
}

void ColorSelecterMix::OnClick(const PointerEvent& event) {
    const Ref<SceneObject> hit = event.hit;
    Log("Colour board gradient tapped on {}", hit ? hit->name : std::string("nothing"));
    if (!hit) return;
    if (hit == selecter1) {
        PostColorBoard({std::string("selecter1")});
    } else if (hit == selecter2) {
        PostColorBoard({std::string("selecter2")});
    }
}

// Shifts from the rectangle's middle to the middle of the `maxPosX` by `maxPosY` area, so the two
// sizes may differ: in a rectangle 400 wide with `maxPosX` 300, the middle 200 becomes 150.
void ColorSelecter::Pick(Vec2 pointer) {
    // From the field's bottom left corner, its position being its centre.
    const Vec2 local = PointInRect(*rect, pointer) - rect->LocalRect().Size() / 2 + 0.5f * Vec2{maxPosX, maxPosY};
    if (!InsideArea(local, maxPosX, maxPosY)) return;
    PostColorBoard({std::string("点击"), local});
}

// ---- HSVColorBoard

Ref<HSVColorBoard> HSVColorBoard::Create(Ref<Transform> parent, Color beginColor, bool isPure) {
    const Ref<SceneObject> copy = Resources::Instantiate(kBoardTemplate, std::move(parent));
    const Ref<HSVColorBoard> board = copy->GetComponent<HSVColorBoard>();
    if (!board) throw Error("The template \"{}\" has no HSVColorBoard", kBoardTemplate);
    // Set before Init, which already reads the mode for its first message and for the gradient
    // strip.
    board->isPureColor = isPure;
    board->Init(beginColor);
    return board;
}

// The order counts: the targets must exist before a kernel runs, and SetSVColor, unless the mode
// is pure, stores the opening colour in the mix before SetMixColor draws from it. SetSVColor also
// posts, so a colour goes out during Init already.
void HSVColorBoard::Init(Color beginColor) {
    const Vec3 hsv = RgbToHsv(beginColor);
    h = hsv.x, s = hsv.y, v = hsv.z;
    if (cancelBtn) TemplateParts::Apply(*cancelBtn, TagButton("取消", ButtonType::SingleButton, ButtonState::Enable));
    if (closeBtn) TemplateParts::Apply(*closeBtn, TagButton("关闭", ButtonType::SingleButton, ButtonState::Enable));
    EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &HSVColorBoard::OnColorBoardOpeartion);

    cs = Resources::Load<ComputeProgram>("Shader/Painting/HSVColor");
    if (!cs) throw Error("The colour board's kernels \"Shader/Painting/HSVColor\" are missing");
    const auto target = [](int width, int height) {
        return RenderTarget::Take({.size = {width, height}, .format = PixelFormat::Srgb8, .randomWrite = true},
                                  "HSVColorBoard");
    };
    hTex = target(kHTexWidth, kHTexHeight);
    svTex = target(kSvTexWidth, kSvTexHeight);
    mixTex = target(kHTexWidth, kHTexHeight);
    if (hImage) hImage->texture = hTex;
    if (svImage) svImage->texture = svTex;
    if (mixImage) mixImage->texture = mixTex;

    // The hue strip is drawn this once; later changes of colour only move its marker.
    RunKernel("ColorCalculateH", hTex, GroupsFor(kHTexWidth, kHTexHeight));
    if (colorSelecterH) colorSelecterH->SetH(h);
    SetSVColor();
    opening_ = {HsvToRgb(h, s, v), mixColor2, isPureColor};
    SetMixColor();

    PlacePanel();
}

HSVColorBoard::KeepClear& HSVColorBoard::keepClear() { return EngineLocal<KeepClear>(); }

void HSVColorBoard::PlacePanel() {
    const Ref<Transform> main = GetTransform().Find("ColorBoardMain");
    const Ref<RectTransform> mainRect = main ? main->GetObject().GetComponent<RectTransform>() : nullptr;
    const Ref<RectTransform> boardRect = GetObject().GetComponent<RectTransform>();
    if (!mainRect || !boardRect || boardRect->Size().x <= 0) return;
    // The panel hangs from the board's top left corner. In the middle of the board when nothing else fits.
    const Vec2 spare = boardRect->Size() - mainRect->Size();
    mainRect->SetAnchoredPosition({spare.x * 0.5f, -spare.y * 0.5f});

    // The view looks at what is being coloured, in its middle, which stays in sight. On a wide screen the panel goes
    // low at the right, clear of the bar there; on a tall one low in the middle, or high when the rows climb too far.
    // It never covers a button of the rows.
    const Rect board = boardRect->WorldRect();
    const float scale = board.width / boardRect->Size().x;
    const Vec2 size = mainRect->Size() * scale;
    const float margin = 16 * scale;
    const bool wide = board.width > board.height;
    const KeepClear& keep = keepClear();
    const std::vector<Rect> menus = keep ? keep(wide) : std::vector<Rect>{};
    const float x = wide ? board.Max().x - margin - size.x : board.x + (board.width - size.x) * 0.5f;
    // Just above the bottom rows that cross it, and just below the top rows.
    float low = board.y + margin, high = board.Max().y - margin - size.y;
    // Both bounds are for the panel's lower edge. At scale 1, a bottom menu that ends at y = 120
    // lifts `low` to 136, and a top one that starts at 1000 brings `high` for a 500 tall panel
    // down to 484.
    for (const Rect& menu : menus) {
        if (menu.x >= x + size.x || menu.Max().x <= x) continue;
        if (menu.Center().y < board.Center().y) {
            low = std::max(low, menu.Max().y + margin);
        } else {
            high = std::min(high, menu.y - margin - size.y);
        }
    }
    const auto fits = [&](const Rect& placed) {
        if (placed.y < board.y || placed.Max().y > board.Max().y || placed.Contains(board.Center())) return false;
        return std::ranges::none_of(menus, [&placed](const Rect& menu) {
            const Rect common = placed.Intersection(menu);
            return common.width > 0 && common.height > 0;
        });
    };
    // Low is preferred and high comes second; when both fail, the centred position set above
    // remains.
    for (const float y : {low, high}) {
        const Rect placed{x, y, size.x, size.y};
        if (!fits(placed)) continue;
        // Back from world to panel units, counted from the board's top left corner, where down is
        // negative.
        mainRect->SetAnchoredPosition({(x - board.x) / scale, -(board.Max().y - placed.Max().y) / scale});
        return;
    }
}

void HSVColorBoard::RunKernel(std::string_view kernel, const Shared<RenderTarget>& target, Vec2Int groups) {
    // Each kernel gets the full set of arguments, so `h` and both mix colours have to be current
    // before the call.
    Properties arguments;
    arguments.SetTexture("dst", target);
    arguments.SetFloat("hue", h);
    arguments.SetVector("color1", mixColor1.RGBA());
    arguments.SetVector("color2", mixColor2.RGBA());
    // Eight by eight pixels to a group.
    cs->Dispatch(cs->FindKernel(kernel), arguments, {groups.x * 8, groups.y * 8});
}

// Stores the colour as well as naming its tag, so it has to run before SetMixColor draws from the
// mix colours. In pure mode it touches neither, and picks made there leave the mix alone.
std::string HSVColorBoard::TakeColor(Color c) {
    if (isPureColor) return "取色";
    if (isColor1) {
        mixColor1 = c;
        return "color1";
    }
    mixColor2 = c;
    return "color2";
}

// Redraws the field for the current hue, puts the marker back on it and reports the colour. The
// gradient is left to the caller.
void HSVColorBoard::SetSVColor() {
    RunKernel("ColorCalculateSV", svTex, GroupsFor(kSvTexWidth, kSvTexHeight));
    const Color c = HsvToRgb(h, s, v);
    if (colorSelecterSV) {
        colorSelecterSV->SetColor(c);
        colorSelecterSV->SetSV(s, v);
    }
    PostColorBoard({TakeColor(c), c});
}

void HSVColorBoard::SetMixColor() {
    if (isPureColor) {
        if (mixImage) {
            mixImage->texture = nullptr;
            mixImage->color = HsvToRgb(h, s, v);
        }
        if (colorSelecterMix) colorSelecterMix->SetSelecterActive(false);
        return;
    }
    if (mixImage) {
        mixImage->color = kWhite;
        mixImage->texture = mixTex;
    }
    // The mix kernel is dispatched over the field's groups, more than the strip needs; stores beyond it do nothing.
    RunKernel("ColorCalculateMix", mixTex, {kSvTexWidth / 8, kSvTexHeight / 8});
    if (colorSelecterMix) colorSelecterMix->SetSelecterActive(true);
}

// The hue stays, so the field needs no redraw, and the marker has already moved itself. In a field
// of 600 x 400, (150, 300) gives s = 0.25 and v = 0.75.
void HSVColorBoard::Pick(Vec2 local) {
    s = local.x / svWidth;
    v = local.y / svHeight;
    const Color c = HsvToRgb(h, s, v);
    PostColorBoard({TakeColor(c), c});
    if (colorSelecterSV) colorSelecterSV->SetColor(c);
    SetMixColor();
}

void HSVColorBoard::ChooseMixColor(bool first) {
    const Vec3 hsv = RgbToHsv(first ? mixColor1 : mixColor2);
    h = hsv.x, s = hsv.y, v = hsv.z;
    // Switched before SetSVColor, whose TakeColor writes to the chosen slot; the other order would
    // overwrite the colour being left.
    isColor1 = first;
    SetSVColor();
    if (colorSelecterH) colorSelecterH->SetH(h);
    if (colorSelecterSV) colorSelecterSV->SetSV(s, v);
}

void HSVColorBoard::SwitchMode() {
    isPureColor = !isPureColor;
    if (pureColorBtn) {
        // Only the label changes. The handler knows this button by "纯色" in both modes, so its tag
        // must not follow the label.
        ButtonParams label;
        label.name = isPureColor ? "纯色" : "混色";
        pureColorBtn->Refesh(label);
    }
    SetMixColor();
    if (colorSelecterSV) colorSelecterSV->SetColor(HsvToRgb(h, s, v));
}

void HSVColorBoard::OnColorBoardOpeartion(bool, const std::any& message) {
    const ColorBoardMessage* elements = nullptr;
    const std::string* tag = TagOf(message, elements);
    if (!tag) return;
    // Tags that mark the board as edited. The board's own colour reports are not among them, so
    // the post during Init does not count as an edit.
    static const std::set<std::string_view> kEdits{"纯色", "点击", "SetH", "selecter1", "selecter2"};
    edited_ = edited_ || kEdits.contains(*tag);
    if (*tag == "纯色") {
        SwitchMode();
    } else if (*tag == "关闭") {
        CloseView();
    } else if (*tag == "取消") {
        Cancel();
    } else if (*tag == "点击") {
        Pick(std::any_cast<Vec2>(elements->at(1)));
    } else if (*tag == "SetH") {
        h = std::any_cast<float>(elements->at(1));
        SetSVColor();
        SetMixColor();
    } else if (*tag == "selecter1" || *tag == "selecter2") {
        ChooseMixColor(*tag == "selecter1");
    } else if (*tag == "Color1" || *tag == "Color2") {
        // Capitalised tags bring colours in from the opener, lower case ones carry them out. The
        // colour is the third element here, and h, s and v stay as they are.
        const Color given = std::any_cast<Color>(elements->at(2));
        (*tag == "Color1" ? mixColor1 : mixColor2) = given;
        // The opener tells the gradient that it has before anything is edited.
        if (!edited_) (*tag == "Color1" ? opening_.first : opening_.second) = given;
        SetMixColor();
    }
}

void HSVColorBoard::Cancel() {
    // An untouched board has nothing to take back and only closes. The mode at opening decides
    // which tags go out, not the present one, which SwitchMode may have changed.
    if (edited_) {
        if (opening_.pure) {
            PostColorBoard({std::string("取色"), opening_.first});
        } else {
            PostColorBoard({std::string("color1"), opening_.first});
            PostColorBoard({std::string("color2"), opening_.second});
        }
    }
    // Closed as its close button closes it, so that the opener stops listening too.
    PostColorBoard({std::string("关闭")});
}

void HSVColorBoard::CloseView() {
    EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &HSVColorBoard::OnColorBoardOpeartion);
    GetObject().Destroy();
    RaiseClosed();
}

// Both CloseView and OnDestroy come here, and the flag lets `closed` go out once. A board
// destroyed without its close message still reports its closing.
void HSVColorBoard::RaiseClosed() {
    if (closedRaised_) return;
    closedRaised_ = true;
    closed.Raise();
}

void HSVColorBoard::OnDestroy() {
    EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &HSVColorBoard::OnColorBoardOpeartion);
    RaiseClosed();
    // The pictures let go of the targets before the board gives up its own hold on them.
    if (hImage) hImage->texture = nullptr;
    if (svImage) svImage->texture = nullptr;
    if (mixImage) mixImage->texture = nullptr;
    hTex = svTex = mixTex = nullptr;
}

void ColorBoardModeButton::OnCreate() {
    if (const Ref<CommonButton> button = GetComponent<CommonButton>()) {
        button->Init(TagButton("纯色", ButtonType::SingleButton, ButtonState::Enable));
    }
}

// ---- ColorBoard

Ref<ColorBoard> ColorBoard::Create(Ref<Transform> parent) {
    const Ref<SceneObject> copy = Resources::Instantiate(kSimpleBoardTemplate, std::move(parent));
    const Ref<ColorBoard> board = copy->GetComponent<ColorBoard>();
    if (!board) throw Error("The template \"{}\" has no ColorBoard", kSimpleBoardTemplate);
    board->SetUp();
    return board;
}

void ColorBoard::SetUp() {
    // A toggle, unlike on the other board: its state arrives as `isOn` and sets the mode.
    if (pureColorBtn)
        TemplateParts::Apply(*pureColorBtn, TagButton("纯色", ButtonType::SingleToggle, ButtonState::UnSelected));
    if (cancelBtn) TemplateParts::Apply(*cancelBtn, TagButton("取消", ButtonType::SingleButton, ButtonState::Enable));
    if (closeBtn) TemplateParts::Apply(*closeBtn, TagButton("关闭", ButtonType::SingleButton, ButtonState::Enable));
    EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &ColorBoard::OnColorBoardOpeartion);
    DrawField();
}

Color ColorBoard::ColorAt(Vec2 local) const {
    const float hue = local.x / width;
    if (isPureColor) return HsvToRgb(hue, 1, 1);
    // At a height of 400, y = 100 gives a = 0.25 and brightness 0.5, and y = 300 gives a = 0.75
    // and saturation 0.5. Both branches meet in the full hue at a = 0.5.
    const float a = local.y / height;
    // Black at the bottom, the full hue half way up, white at the top.
    return a < 0.5f ? HsvToRgb(hue, 1, 2 * a) : HsvToRgb(hue, 1 - 2 * (a - 0.5f), 1);
}

void ColorBoard::DrawField() {
    const int w = static_cast<int>(width), hgt = static_cast<int>(height);
    Image pixels(w, hgt);
    // Pixel (i, j) holds ColorAt of the same coordinates, so the field shows what a pick there
    // returns; this needs row 0 to be the bottom one.
    for (int j = 0; j < hgt; ++j) {
        for (int i = 0; i < w; ++i)
            pixels.At(i, j) = ToColor32(ColorAt({static_cast<float>(i), static_cast<float>(j)}));
    }
    field_ = MakeShared<Texture2D>(std::move(pixels));
    if (image) image->texture = field_;
}

void ColorBoard::OnColorBoardOpeartion(bool isOn, const std::any& message) {
    const ColorBoardMessage* elements = nullptr;
    const std::string* tag = TagOf(message, elements);
    if (!tag) return;
    if (*tag == "纯色") {
        isPureColor = isOn;
        DrawField();
    } else if (*tag == "关闭") {
        EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &ColorBoard::OnColorBoardOpeartion);
        GetObject().Destroy();
    } else if (*tag == "点击") {
        PostColorBoard({std::string("取色"), ColorAt(std::any_cast<Vec2>(elements->at(1)))});
    }
}

void ColorBoard::OnDestroy() {
    EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &ColorBoard::OnColorBoardOpeartion);
    if (image) image->texture = nullptr;
}

}  // namespace KuvoLab
