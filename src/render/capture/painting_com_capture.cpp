#include <algorithm>

#include "common/tools/utils.h"
#include "core/bus/native_bridge_com.h"
#include "core/bus/protocal_tools.h"
#include "core/resources/res_com.h"
#include "platform/assets/resources.h"
#include "platform/graphics/compute_program.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/drafts.h"
#include "render/capture/shotcut.h"
#include "render/layers/layer_com.h"
#include "render/painting/painting_com.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {

std::optional<PixelRect> HollowOutCrop(Vec2Int picture, int w, int h, std::optional<Vec2> centre) {
    if (w <= 0 || h <= 0 || picture.x <= 0 || picture.y <= 0) return std::nullopt;
    // The menus give proportions such as 1 by 1 or 4 by 3; pixels are never that small.
    constexpr int kLargestRatioTerm = 32;
    Vec2Int size{w, h};
    if (w <= kLargestRatioTerm && h <= kLargestRatioTerm) {
        const double scale = std::min(double(picture.x) / w, double(picture.y) / h);
        size = {ToInt(w * scale), ToInt(h * scale)};
    }
    size = {std::min(size.x, picture.x), std::min(size.y, picture.y)};
    if (size.x <= 0 || size.y <= 0) return std::nullopt;
    if (!centre) return PixelRect{(picture.x - size.x) / 2, (picture.y - size.y) / 2, size.x, size.y};
    const auto corner = [](float middle, int side, int whole) {
        return std::clamp(RoundToInt(middle - static_cast<float>(side) / 2), 0, whole - side);
    };
    return PixelRect{corner(centre->x, size.x, picture.x), corner(centre->y, size.y, picture.y), size.x, size.y};
}

namespace {

/// The current camera's mask as a cut of that picture; empty when the mask is off or keeps nothing.
std::optional<PixelRect> CurrentCrop(Vec2Int picture, std::optional<Vec2> centre = std::nullopt) {
    const auto [w, h, opacity, isOn] = World::Com<CameraCom>()->GetHollowOutMaskByIndex(-1);
    Log("ShotcutMask w : {} h : {} : isOn : {}", w, h, isOn);
    if (!isOn) return std::nullopt;
    const std::optional<PixelRect> crop = HollowOutCrop(picture, w, h, centre);
    if (!crop) return std::nullopt;
    Log("ShotcutMask ND  A: ({}, {})  C: ({}, {})", crop->x, crop->y, crop->x + crop->width, crop->y + crop->height);
    Log("ShotcutMask rect : ({}, {}, {}, {})", crop->x, crop->y, crop->width, crop->height);
    return crop;
}

void NotifyWritten() { ProtocalTools::SendProtocal(pb::Command::UpdateGrid3D); }

/// Runs a picture written at once, answering its failure.
void Answered(const std::function<void()>& capture) {
    try {
        capture();
    } catch (const std::exception& failure) {
        Shotcut::AnswerFailure(failure.what());
        throw;
    }
}

/// What the main camera draws into: its own target, which for a comic panel in focus mode has the focus view's size.
Shared<RenderTarget> MainCameraPicture() {
    const Ref<Camera> main = World::Com<LayerCom>()->cameraMain();
    return main && main->target ? main->target : World::Com<ResCom>()->mainCameraRT;
}

void WriteMainPicture(const pb::CapturePainting& request) {
    const Shared<RenderTarget> picture = MainCameraPicture();
    if (!picture) throw Error("CapturePainting: the main camera has no picture before a page is opened");
    if (const Ref<Camera> main = World::Com<LayerCom>()->cameraMain()) FinishDraft(*main);
    Utils::TexOutput(Utils::CreateTex2DWithRT(*picture, true), "MainRT", request.path());
    NotifyWritten();
}

void WriteViewPicture(const PaintingCom& page, const pb::CapturePainting& request) {
    const ResCom& res = *World::Com<ResCom>();
    const LayerCom& layers = *World::Com<LayerCom>();
    // The picture on show: in the modes that only move the view, that of the view they came from.
    const Ref<Camera> shown = layers.ShownCamera();
    const Shared<RenderTarget> camera = shown == layers.cameraMain() ? MainCameraPicture() : res.deputyCameraRT;
    if (!camera) throw Error("CapturePainting: the view has no picture to capture");
    if (shown) FinishDraft(*shown);
    Shared<Texture2D> image = Utils::CreateTex2DWithRtByHDR(camera);
    if (request.ismask()) {
        if (Shared<Texture2D> cropped = page.ShotcutMask(image)) image = std::move(cropped);
    }
    Utils::TexOutput(image, "Shotcut", request.path());
    NotifyWritten();
}

}  // namespace

void PaintingCom::InitCapture() {
    shotcut = GetObject().AddComponent<Shotcut>();
    Listen(pb::Command::CapturePainting, &PaintingCom::CapturePainting);
}

bool PaintingCom::IsShoting() const { return shotcut && shotcut->IsShoting(); }
bool PaintingCom::IsDepthCopy() const { return shotcut && shotcut->IsDepthCopy(); }

void PaintingCom::CapturePainting(const pb::CapturePainting& request) {
    using Shot = pb::CapturePainting;
    // `cp` is the request of the capture that is being shot: a routine sets it when its turn comes, so that a request
    // which arrives meanwhile cannot take over its path.
    const LayerCom& view = *World::Com<LayerCom>();
    const bool isBlended = tempPaintingMsg && tempPaintingMsg->isneedblend();
    switch (request.shottype()) {
        // The routine marks the capture into 2D while it runs, so that one which waits for its turn does not.
        case Shot::To2D: return shotcut->CaptureTo2D(IsManga(), request);
        case Shot::MainRT:
            if (view.IsViewModeDefault()) return shotcut->CaptureMainRT(request);
            // Written at once, unless another capture has the scene prepared for its own picture.
            return shotcut->InTurn([request] { Answered([&] { WriteMainPicture(request); }); });
        case Shot::FinPage:
            if (!view.IsViewModeCamera()) return;
            if (!IsManga()) return shotcut->CaptureFinPage(request);
            // A comic page's finished picture is its final composite.
            if (isBlended) ForceStop();
            return shotcut->CaptureFinPageWithoutUI(request);
        case Shot::Shotcut: {
            if (!tempPaintingMsg) return;
            // A final page is made only in the page's own view; the free view is shot as it shows.
            if (isBlended && view.IsViewModeCamera()) {
                ForceStop();
                return shotcut->CaptureFinPageWithoutUI(request);
            }
            return shotcut->InTurn([this, request] { Answered([&] { WriteViewPicture(*this, request); }); });
        }
        case Shot::ShotcutPNG: return shotcut->CapturePNG(request);
        case Shot::AINormal:
        case Shot::AIDepth:
        case Shot::AILabel:
            if (tempPaintingMsg && !view.IsViewModeDefault() && !isBlended) shotcut->CaptureAI(request, nullptr);
            return;
        default: {
            // A host that waits for the picture is told that none comes.
            const std::string why = fmt::format("CapturePainting: unknown shot type {}", int(request.shottype()));
            Shotcut::AnswerFailure(why);
            throw Error("{}", why);
        }
    }
}

std::optional<Vec2> PaintingCom::MaskCentreOn(Vec2Int size, Shown shown) const {
    if (shown == Shown::View || !tempPaintingMsg) return std::nullopt;
    const Vec2 middle = ShownPageRect().Center();
    if (shown == Shown::WholePage) {
        // A comic page in focus mode shows its panel alone, and the mask in the middle of what the view shows of it.
        if (!IsManga() || !isFocusMode) return std::nullopt;
        const pb::Size& page = tempPaintingMsg->pagesize();
        return middle * ToVec2(size) / Vec2{page.width(), page.height()};
    }
    // The camera view lays the render in its panel, which need not lie in the middle of the page: the mask stands over
    // the part of the panel that lies in the middle of the page. A page without layers is the render alone, and a
    // focus view shows the camera's picture whole, its middle in the middle of the view.
    const bool isPanelOfPage =
        World::Com<LayerCom>()->IsViewModeCamera() && tempPaintingMsg->isneedblend() && !(IsManga() && isFocusMode);
    if (!isPanelOfPage || !(curGridRect.width >= 1 && curGridRect.height >= 1)) return std::nullopt;
    return (middle - curGridRect.Min()) * ToVec2(size) / curGridRect.Size();
}

Shared<Texture2D> PaintingCom::ShotcutMask(const Shared<Texture>& image, Shown shown) const {
    const Shared<Texture2D> source = Utils::AsBytes(image);
    const Image& pixels = source->Pixels();
    const std::optional<Vec2> centre = MaskCentreOn({pixels.width, pixels.height}, shown);
    const std::optional<PixelRect> crop = CurrentCrop({pixels.width, pixels.height}, centre);
    if (!crop) return nullptr;
    Image cut(crop->width, crop->height);
    for (int j = 0; j < crop->height; ++j) {
        const auto row = pixels.pixels.begin() + static_cast<ptrdiff_t>(j + crop->y) * pixels.width + crop->x;
        std::copy(row, row + crop->width, cut.pixels.begin() + static_cast<ptrdiff_t>(j) * crop->width);
    }
    return MakeShared<Texture2D>(std::move(cut));
}

Shared<RenderTarget> PaintingCom::ShotcutMaskRT(const Shared<RenderTarget>& texture) const {
    const std::optional<PixelRect> crop = CurrentCrop(texture->Size());
    if (!crop) return texture;
    TargetDescription description = texture->Description();
    description.size = {crop->width, crop->height};
    description.randomWrite = true;
    description.samples = 1;
    const Shared<RenderTarget> cut = RenderTarget::Take(description, "ShotcutMask");
    const auto program = Resources::Load<ComputeProgram>("Shader/Painting/ShotcutMask");
    Properties arguments;
    arguments.SetTexture("src", texture);
    arguments.SetTexture("dst", cut);
    arguments.SetVector("offset", {float(crop->x), float(crop->y), 0, 0});
    program->Dispatch(program->FindKernel("ShotcutMask"), arguments, cut->Size());
    return cut;
}

void PaintingCom::ShotCutPng(std::function<void(Shared<Texture2D>)> callback) {
    shotcut->ShotCutPngInside(std::move(callback));
}

}  // namespace Kuvo3
