/*
 * Answers the capture entry points of the shot component and the painting service by passing each
 * one's name to `NotBuilt`, while the two state queries read the flags of `shotcut`.
 */
#include "core/not_built.h"
#include "render/capture/shotcut.h"
#include "render/painting/painting_com.h"

namespace Kuvo3 {

Shared<RenderTarget> Shotcut::GetShotCutRT() {
    NotBuilt("Shotcut::GetShotCutRT");
    return nullptr;
}
void Shotcut::Init(int, int) { NotBuilt("Shotcut::Init"); }

void PaintingCom::InitCapture() { NotBuilt("PaintingCom::InitCapture"); }
void PaintingCom::CapturePainting(const pb::CapturePainting&) { NotBuilt("PaintingCom::CapturePainting"); }
// The null test comes first, so without a `shotcut` the answer is false and nothing is
// dereferenced.
bool PaintingCom::IsShoting() const { return shotcut && shotcut->IsShoting(); }
// Independent of `IsShoting`: either flag can be set without the other.
bool PaintingCom::IsDepthCopy() const { return shotcut && shotcut->IsDepthCopy(); }
Shared<Texture2D> PaintingCom::ShotcutMask(const Shared<Texture>&) const {
    NotBuilt("PaintingCom::ShotcutMask");
    return nullptr;
}
Shared<RenderTarget> PaintingCom::ShotcutMaskRT(const Shared<RenderTarget>&) const {
    NotBuilt("PaintingCom::ShotcutMaskRT");
    return nullptr;
}
void PaintingCom::ShotCutPng(std::function<void(Shared<Texture2D>)>) { NotBuilt("PaintingCom::ShotCutPng"); }

}  // namespace Kuvo3
