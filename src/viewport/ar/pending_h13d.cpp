/*
 * Answers calls to the AR control with a `NotBuilt` report; `canOpt` reports only in AR mode, and
 * both queries return false.
 */
#include "core/not_built.h"
#include "viewport/ar/ar_subline_com.h"

namespace Kuvo3 {

bool ARSublineCom::canOpt() const {
    if (isArModel) NotBuilt("ARSublineCom::canOpt");
    return false;
}

bool ARSublineCom::IsSelect(Vec3) {
    NotBuilt("ARSublineCom::IsSelect");
    return false;
}

void ARSublineCom::ArRenderObject(ImmediateBatch&) { NotBuilt("ARSublineCom::ArRenderObject"); }

void ARSublineCom::StartOpt(Camera&) { NotBuilt("ARSublineCom::StartOpt"); }

}  // namespace Kuvo3
