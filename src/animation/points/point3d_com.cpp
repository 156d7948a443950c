#include "animation/points/point3d_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void Point3DCom::LoadContent(const std::string&) { NotBuilt("Point3DCom::LoadContent"); }

std::vector<pb::KuvoContent> Point3DCom::GetContentDatas() const {
    NotBuilt("Point3DCom::GetContentDatas");
    return {};
}

void Point3DCom::LoadContents(const std::vector<pb::KuvoContent>&) { NotBuilt("Point3DCom::LoadContents"); }

void Point3DCom::ReBindPoints() { NotBuilt("Point3DCom::ReBindPoints"); }

}  // namespace Kuvo3
