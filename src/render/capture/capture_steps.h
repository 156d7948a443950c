#pragma once

#include "platform/rendering/pipeline.h"
#include "platform/runtime/routine.h"
#include "render/capture/shotcut.h"
#include "render/painting/painting_com.h"

/// Steps that the capture routines share.
namespace Kuvo3::CaptureSteps {

inline PaintingCom& ThePage() { return *World::Com<PaintingCom>(); }

/// The end of a frame in which every camera has drawn: a camera whose picture would not change is not drawn again,
/// and a capture needs the picture made.
inline Wait DrawnFrame() {
    Pipeline::Get().Invalidate();
    return EndOfFrame();
}

/// The front image pass is on for the capture, and afterwards as the open page needs it.
struct FrontImagePass {
    FrontImagePass() { Shotcut::SetFrontImgEnable(true); }
    ~FrontImagePass() { Shotcut::SetFrontImgEnable(ThePage().IsDepthCut()); }
    FrontImagePass(const FrontImagePass&) = delete;
    FrontImagePass& operator=(const FrontImagePass&) = delete;
};

}  // namespace Kuvo3::CaptureSteps
