#include "viewport/gizmo/ext_transform.h"

#include "core/not_built.h"
#include "core/preferences/preference_setting_com.h"

namespace Kuvo3::ExtTransform {

void SetKuvoScale(Transform& setTran, Vec3 scale) {
    if (PreferenceSettingCom::Values().isOnlyScaleSelf) NotBuilt("ExtTransform::SetKuvoScale with isOnlyScaleSelf");
    setTran.SetLocalScale(scale);
}

}  // namespace Kuvo3::ExtTransform
