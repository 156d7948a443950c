#include "ui/pages/appreciation/appreciation_preposign_view.h"

#include "ui/not_built.h"

namespace KuvoLab {

AppreciationPreposignView::AppreciationPreposignView() {
    NotBuilt("AppreciationPreposignView::AppreciationPreposignView");
}

}  // namespace KuvoLab
