/*
 * Captures the main camera's picture for AI use, in coroutines that run across several frames.
 * Each one waits in Begin, has a frame drawn while a FrontImagePass is alive, and then takes the
 * picture through CameraPicture. Three of them cut it to the mask if asked, write it to the
 * request's path and answer through a callback; the lab one drops it. The pose capture draws two
 * frames and blends them, and the region capture also reports which of the given colours occur.
 * isDepthCopy is the member state that marks a depth frame while it is drawn.
 */
#include <algorithm>

#include "common/tools/utils.h"
#include "core/resources/res_com.h"
#include "platform/assets/resources.h"
#include "platform/base/scoped.h"
#include "platform/graphics/compute_program.h"
#include "platform/rendering/pipeline.h"
#include "render/ai/ai_com.h"
#include "render/capture/capture_steps.h"
#include "render/capture/shotcut.h"
#include "render/painting/painting_com.h"

namespace Kuvo3 {
namespace {

using namespace CaptureSteps;

// Throws instead of returning null, so callers use the result unchecked; the throw unwinds them
// through their scope guards, and a callback then gets false.
Shared<Texture2D> CameraPicture(bool isDepth) {
    ResCom& res = *World::Com<ResCom>();
    const Shared<RenderTarget> target = isDepth ? res.GetDepthCopyRT() : res.mainCameraRT;
    if (!target) throw Error("There is no camera picture to capture: no page has been opened");
    return Utils::CreateTex2DWithRtByHDR(target);
}

/// The picture, or its cut to the hollow-out mask when the request asks for that and the mask is on.
Shared<Texture2D> Masked(Shared<Texture2D> picture, const pb::CapturePainting& cp) {
    if (!cp.ismask()) return picture;
    Shared<Texture2D> cropped = ThePage().ShotcutMask(picture, PaintingCom::Shown::Render);
    // A null cut means that the whole picture is kept, so there is still something to write.
    return cropped ? cropped : picture;
}

// An empty path is logged and not thrown: the capture goes on and still reports success.
void WriteAIPicture(const Shared<Texture2D>& picture, const std::string& path) {
    if (path.empty()) return LogWarning("AI Pic Path is Null");
    Log("Save AI Pic: {}", path);
    Utils::TexOutput(picture, "AI", path);
}

}  // namespace

Routine Shotcut::DoCaptureAI(pb::CapturePainting cp, Done cb, std::shared_ptr<Turn> turn) {
    bool isSuccess = false;
    // Guards run in reverse order: this one, declared first, answers last, after AfterShoting. It
    // also answers false when Begin throws, before `restore` exists.
    const ScopeExit report([&cb, &isSuccess] { cb(isSuccess); });
    co_await Begin(turn, cp);
    const ScopeExit restore([this] {
        // Matters when the routine is left early, by a throw while the frame is drawn; otherwise
        // the flag is already cleared below.
        isDepthCopy = false;
        AfterShoting();
    });
    Shared<Texture2D> picture;
    {
        const FrontImagePass pass;
        isDepthCopy = cp.shottype() == pb::CapturePainting::AIDepth;
        co_await DrawnFrame();
    }
    // The flag is read and cleared before the call, so it is down even if CameraPicture throws.
    picture = CameraPicture(std::exchange(isDepthCopy, false));
    Log("Mask Before : {} : {}", picture->Size().x, picture->Size().y);
    picture = Masked(std::move(picture), cp);
    Log("Mask After : {} : {}", picture->Size().x, picture->Size().y);
    WriteAIPicture(picture, cp.path());
    isSuccess = true;
}

Routine Shotcut::DoCaptureLabAI(pb::CapturePainting cp) {
    // Taken as a guide pass would be, and dropped: as a command these shot types deliver nothing.
    std::shared_ptr<Turn> turn;
    // `turn` is a local here and declared before `restore`, so it is still held while AfterShoting
    // runs.
    co_await Begin(turn, cp);
    const ScopeExit restore([this] {
        isDepthCopy = false;
        AfterShoting();
    });
    {
        const FrontImagePass pass;
        isDepthCopy = cp.shottype() == pb::CapturePainting::AIDepth;
        co_await DrawnFrame();
    }
    CameraPicture(std::exchange(isDepthCopy, false));
}

Routine Shotcut::DoCaptureAIPose(pb::CapturePainting cp, PoseDone cb, std::shared_ptr<Turn> turn) {
    bool isSuccess = false;
    std::vector<int> faceIndice;
    const ScopeExit report([&] { cb(isSuccess, faceIndice); });
    co_await Begin(turn, cp);
    const ScopeExit restore([this] { AfterShoting(); });

    Shared<Texture2D> pose, face;
    {
        const FrontImagePass pass;
        co_await DrawnFrame();
    }
    // Must be taken before SetFace, since the second frame is drawn into the same camera target.
    pose = CameraPicture(false);
    Log("生成骨骼图");
    bool isFaceDone = false;
    World::Com<AICom>()->SetFace(isFaceDone, faceIndice);
    // SetFace is handed references to both locals; they live in the coroutine's frame, so they
    // stay valid across this wait.
    co_await Until([&isFaceDone] { return isFaceDone; });
    {
        const FrontImagePass pass;
        co_await DrawnFrame();
    }
    face = CameraPicture(false);
    Log("生成脸部图");

    // The faces are laid over the bones; black, the background of both, counts as empty.
    const Shared<RenderTarget> merged = RenderTarget::Take(
        {.size = pose->Size(), .format = PixelFormat::Half, .depth = true, .randomWrite = true}, "TextureBlend");
    const auto program = Resources::Load<ComputeProgram>("Shader/Painting/TextureBlend");
    Properties arguments;
    arguments.SetTexture("src", face);
    arguments.SetTexture("dst", pose);
    arguments.SetTexture("Result", merged);
    arguments.SetVector("bgcolor", {0, 0, 0, 1});
    program->Dispatch(program->FindKernel("TextureBlend"), arguments, merged->Size());
    Log("生成合图{}", cp.path());

    // The mask is applied once, after blending, so both layers still have the camera's full size
    // when they are combined.
    const Shared<Texture2D> picture = Masked(Utils::CreateTex2DWithRtByHDR(merged), cp);
    WriteAIPicture(picture, cp.path());
    isSuccess = true;
}

Routine Shotcut::DoCaptureAIRegion(pb::CapturePainting cp, std::vector<Color> regionColors, RegionDone cb,
                                   std::shared_ptr<Turn> turn) {
    bool isSuccess = false;
    std::vector<Color> found;
    const ScopeExit report([&] { cb(isSuccess, found); });
    co_await Begin(turn, cp);
    const ScopeExit restore([this] { AfterShoting(); });
    {
        const FrontImagePass pass;
        co_await DrawnFrame();
    }
    // With no colours given, the search is for white alone, and white is what the callback can get
    // back.
    if (regionColors.empty()) regionColors.push_back(kWhite);
    std::vector<ColorData> datas;
    datas.reserve(regionColors.size());
    for (const Color& colour : regionColors) {
        // Only red, green and blue are taken from the linear colour; alpha stays as given.
        const Color linear = colour.ToLinear();
        datas.push_back({{linear.r, linear.g, linear.b, colour.a}, 0});
    }

    const Shared<Texture2D> full = CameraPicture(false);
    Shared<Texture2D> output = full;
    if (cp.ismask()) {
        if (Shared<Texture2D> cropped = ThePage().ShotcutMask(full, PaintingCom::Shown::Render))
            output = std::move(cropped);
    }
    // The colours are looked for in the picture as it is written: a cut need not lie in the middle of the view's.
    const auto program = Resources::Load<ComputeProgram>("Shader/Painting/ColorCalculate");
    Properties arguments;
    arguments.SetTexture("src", output);
    arguments.SetInt("endIndex", static_cast<int>(datas.size()));
    arguments.SetInt("maskWidth", output->Size().x);
    arguments.SetInt("maskHeight", output->Size().y);
    // `datas` is passed as writable bytes: the colours go in, and hasColor is read back from the
    // same entries below.
    program->Dispatch(program->FindKernel("ColorCalculate"), arguments, output->Size(),
                      std::as_writable_bytes(std::span(datas)));

    for (size_t i = 0; i < datas.size(); ++i) {
        const ColorData& data = datas[i];
        Log("({}, {}, {}, {}) : {}", data.color[0], data.color[1], data.color[2], data.color[3], data.hasColor);
        // Entries match by index, so the caller gets its own colours back, not the linear ones:
        // hasColor of 1, 0, 1 returns the first and third.
        if (data.hasColor > 0) found.push_back(regionColors[i]);
    }
    Log("生成合图{}", cp.path());
    WriteAIPicture(output, cp.path());
    isSuccess = true;
}

}  // namespace Kuvo3
