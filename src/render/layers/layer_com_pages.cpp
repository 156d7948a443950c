// What surrounds a comic page, the screen's orientation, and the playback of 2D animations.

#include "core/bus/protocal_tools.h"
#include "core/resources/res_com.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/device/screen.h"
#include "platform/graphics/compute_program.h"
#include "platform/ik/full_body_ik.h"
#include "platform/image/codecs.h"
#include "platform/scene/object_template.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "render/painting/painting_com.h"
#include "scene/behaviours/kuvo_player.h"
#include "scene/behaviours/test_2d_animator.h"

namespace Kuvo3 {

// The old pages go before the request is checked, so a request without an offset, or one that
// comes while no painting is open, just empties the panel and gets no answer.
void LayerCom::LoadMangaBg(const pb::LoadMangaBg& request) {
    if (!CanHandle(pb::Command::LoadMangaBg)) return;
    for (const Ref<Transform>& page : layers->mangaPanel->Children()) page->GetObject().DestroyNow();
    const std::optional<pb::OpenPainting>& open = World::Com<PaintingCom>()->GetOpenPainting();
    if (!open || !request.has_offset()) return;

    // The paths are the pages above and then as many below, each nearest first.
    const pb::Position& offset = request.offset();
    // With an odd number of paths the last one is ignored: 5 paths give 2 pages a side.
    const int pagesPerSide = request.paths_size() / 2;
    const float step = offset.z() + open->pagesize().height();
    // Local heights in the panel count from the middle of the screen, so half the screen's height
    // is taken off an offset that counts from the bottom.
    const float base = offset.y() - static_cast<float>(Screen::Get().size.y / 2);
    for (int i = 0; i < 2 * pagesPerSide; ++i) {
        // A picture that can't be had leaves a gap, and the others keep their places, since a
        // place follows from the index alone.
        const Shared<Texture2D> picture = World::Com<ResCom>()->RefreshTex2D(request.paths(i));
        if (!picture) continue;
        // Place 0 is the open page itself and is skipped. With 4 paths, the indices 0, 1, 2, 3
        // give the places 1, 2, -1, -2.
        const int place = i < pagesPerSide ? i + 1 : pagesPerSide - i - 1;
        CreateMangaItem(picture)->GetTransform().SetLocalPosition({offset.x(), base + step * place, 0});
    }
    ProtocalTools::SendProtocal(pb::Command::LoadMangaBg);
}

Ref<RawImage> LayerCom::CreateMangaItem(Shared<Texture> tex) {
    if (!pfbManga) pfbManga = Resources::Load<ObjectTemplate>("kuvo3/Layer/Manga");
    if (!pfbManga) throw Error("There is no object template at \"kuvo3/Layer/Manga\"");
    const auto page = pfbManga->Instantiate(layers->mangaPanel)->GetComponent<RawImage>();
    page->texture = std::move(tex);
    // Must follow the assignment of the texture, from which the size is taken.
    page->SetNativeSize();
    return page;
}

void LayerCom::SetMangaPanel(bool b) { layers->mangaPanel->GetObject().SetActive(b); }
void LayerCom::SetMangaBlack(bool b) { layers->mangaBlack->GetObject().SetActive(b); }

void LayerCom::CreateWhiteFrame(int w, int h, float bias) {
    const Vec2 size = ToVec2(Vec2Int{w, h});
    // The margin is a share of the width, used on all four sides and rounded up to a whole pixel:
    // a width of 1000 and a bias of 0.0333 give 34.
    const float margin = std::ceil(size.x * bias);
    rtWF = RenderTarget::Take({.size = {w, h}, .randomWrite = true}, "WhiteFrame");

    Properties arguments;
    // The inner rectangle's corners, two to a vector, in order round it. For 1000 by 1500 and a
    // margin of 34 they are (34, 34), (966, 34), (966, 1466) and (34, 1466).
    arguments.SetVector("ab", {margin, margin, size.x - margin, margin});
    arguments.SetVector("cd", {size.x - margin, size.y - margin, margin, size.y - margin});
    arguments.SetVector("bgColor", kWhite.RGBA());
    arguments.SetTexture("Result", rtWF);
    if (!createWFShader) {
        createWFShader = Resources::Load<ComputeProgram>("Shader/Painting/CreateWhiteFrame");
        if (!createWFShader) throw Error("The compute program \"Shader/Painting/CreateWhiteFrame\" is missing");
        // The kernel is looked up just once, together with the load, so the two fields have to be
        // set together.
        createWFKernel = createWFShader->FindKernel("CreateWhiteFrame");
    }
    createWFShader->Dispatch(createWFKernel, arguments, {w, h});
}

Shared<Texture2D> LayerCom::LoadSaveFilePic(const std::string& path) {
    // With an error code to fill, a failed check of the path counts as "no file" and gives null
    // instead of throwing.
    std::error_code unreadable;
    return std::filesystem::is_regular_file(path, unreadable) ? MakeShared<Texture2D>(LoadTexturePicture(path))
                                                              : nullptr;
}

void LayerCom::SetOrientation(const pb::SetScreenOrientation& request) {
    using enum ScreenOrientation;
    constexpr ScreenOrientation kByType[] = {Portrait, LandscapeLeft, LandscapeLeft, LandscapeRight,
                                             PortraitUpsideDown};
    // Has to come before the table is indexed by the request's number; an unlisted number leaves
    // the orientation as it was.
    if (!pb::SetScreenOrientation::OrientationType_IsValid(request.oritype())) return;
    Screen::Get().requestedOrientation = At(kByType, static_cast<int>(request.oritype()));
}

// Start also switches the body solvers off, and Pause does not switch them on again. Other request
// types change nothing.
void LayerCom::WorldCtrl(const pb::WorldlineCtrl& request) {
    Ring& ring = Ring::Get();
    if (request.type() == pb::WorldlineCtrl::Start) {
        ring.Execute<KuvoPlayer, FullBodyIk>([](KuvoPlayer& player, FullBodyIk& solver) {
            player.Play();
            solver.SetEnabled(false);
        });
        ring.Execute<Test2DAnimator>([](Test2DAnimator& book) { book.Resume(); });
    } else if (request.type() == pb::WorldlineCtrl::Pause) {
        ring.Execute<KuvoPlayer, FullBodyIk>([](KuvoPlayer& player, FullBodyIk&) { player.Pause(); });
        ring.Execute<Test2DAnimator>([](Test2DAnimator& book) { book.Pause(); });
    }
}

}  // namespace Kuvo3
