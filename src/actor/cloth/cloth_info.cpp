/*
 * Formats the id, name, part, path and mesh as labelled lines for logging, without `replace`.
 */
#include "actor/cloth/cloth_info.h"

#include <fmt/format.h>

namespace Kuvo3 {

std::string ClothInfo::ToString() const {
    return fmt::format("Cloth ID : {} \n Cloth Name : {} \nCloth Part : {} \nCloth Path : {} \n Mesh Path : {} \n ", id,
                       name, part, path, rendererName);
}

}  // namespace Kuvo3
