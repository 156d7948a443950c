/*
 * Loads two compute programs on start, then opens an asset package and gives its volume profile to
 * the volume on the same object, followed by a new sky. The sky found before the first replacement
 * is kept until the component is destroyed, which puts it back and refreshes the lighting.
 * Blending and mask drawing run only when called, after the start has loaded their programs; each
 * renders into a target of its own and hands it to the same image, so the later result replaces
 * the earlier one.
 */
#include "devtools/debug/test.h"

#include "platform/assets/package.h"
#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/device/folders.h"
#include "platform/graphics/compute_program.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/material.h"
#include "platform/graphics/render_target.h"
#include "platform/graphics/texture.h"
#include "platform/post/volume.h"
#include "platform/rendering/environment.h"
#include "render/pipelines/pipeline_base.h"

namespace Kuvo3::Test {

void Test::OnStart() {
    blendModeShader = Resources::Load<ComputeProgram>("Shader/Painting/BlendMode");
    createMaskShader = Resources::Load<ComputeProgram>("Shader/Painting/CreateMask");
    LoadAB();
}

void Test::LoadAB() {
    // A developer's own build of the bundle comes first; the starter library keeps one for everybody else.
    std::filesystem::path path = DataFolder().string() + "/../BundleBuild/android/bg/bg_default.kvb";
    if (!std::filesystem::exists(path)) path = Resources::InstallFolder() / "library/engine/bg_default.kvb";
    Log("{}", path.string());
    // Optional, so that the package can be opened inside the try block and still be read after it.
    std::optional<Package> bundle;
    try {
        bundle.emplace(path);
    } catch (const std::exception&) {
        LogError("Cant Load Ab!!");
        return;
    }
    for (const std::string& item : bundle->ItemNames()) Log("{}", item);
    const Ref<Volume> volume = GetObject().GetComponent<Volume>();
    // Without a volume the method ends here, so the sky is left alone too.
    if (!volume) {
        LogError("Cant find Volume");
        return;
    }
    volume->profile = bundle->Load<VolumeProfile>("global volume profile.asset");
    AddDefaultSkybox("sky_default");
}

void Test::AddDefaultSkybox(const std::string& skyName) {
    const Shared<Material> sky = Resources::Load<Material>("kuvo3/skybox/" + skyName);
    if (!sky) throw Error("There is no sky \"{}\"", skyName);
    // Only the first call stores the sky; a second would otherwise keep the test's own sky as the
    // one to restore.
    if (!replacedSky_) replacedSky_ = Environment::Get().sky;
    Environment::Get().sky = sky;
    Environment::Get().RefreshLighting();
}

void Test::OnDestroy() {
    // Empty means that no sky was replaced, while a stored null is still put back.
    if (!replacedSky_) return;
    Environment::Get().sky = *replacedSky_;
    Environment::Get().RefreshLighting();
}

void Test::CreateMask() {
    if (!createMaskShader) throw Error("The mask test has no program");
    const Shared<RenderTarget> target = RenderTarget::Take(
        {.size = {1024, 1024}, .format = PixelFormat::Float, .depth = true, .randomWrite = true}, "Test mask");
    Properties arguments;
    arguments.SetTexture("Result", target);
    arguments.SetVector("ab", {0, 0, 512, 0});
    arguments.SetVector("cd", {200, 512, 0, 512});
    createMaskShader->Dispatch(createMaskShader->FindKernel("Quad"), arguments, {1024, 1024});
    if (img) img->texture = target;
}

void Test::BlendMode() {
    if (!blendModeShader || !a || !b) throw Error("The blend test needs its program and both pictures");
    const Shared<RenderTarget> target =
        RenderTarget::Take({.size = {1024, 1024}, .depth = true, .randomWrite = true}, "Test blend");
    // The target is bound below as both `dst` and `Result`, so it has to hold `b` before the
    // dispatch.
    Gpu::Blit(b, target);
    Properties arguments;
    // The program takes the mode as a number and as the keyword of its formula; `a` is laid over all of `b`, both at
    // their full weight.
    if (const std::string_view keyword = Painting::BlendModeKeyword(blendMode); !keyword.empty())
        arguments.SetKeyword(keyword, true);
    arguments.SetKeyword("MASK_WHOLE", true);
    arguments.SetTexture("src", a);
    arguments.SetTexture("dst", target);
    arguments.SetTexture("Result", target);
    arguments.SetInt("blendMode", blendMode);
    arguments.SetVector("opacity", {1, 1, 1, 1});
    blendModeShader->Dispatch(blendModeShader->FindKernel("Blend"), arguments, {1024, 1024});
    if (img) img->texture = target;
}

// The state flips between 0 and 1 even without a bar; any other value does nothing.
void Test::BtnRedPoint() {
    if (rpState == 0) {
        if (rightBar) rightBar->SetActive(true);
        rpState = 1;
    } else if (rpState == 1) {
        if (rightBar) rightBar->SetActive(false);
        rpState = 0;
    }
}

}  // namespace Kuvo3::Test
