#include "viewport/ar/ar_subline_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void ARSublineCom::CheckIsAddToArRoot(Transform&) { NotBuilt("ARSublineCom::CheckIsAddToArRoot"); }

}  // namespace Kuvo3
