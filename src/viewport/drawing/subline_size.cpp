/*
 * Turns the size setting into a factor that lineLength() and extRingRadius() apply when read: for
 * Big, 0.1 becomes 0.15.
 */
#include "viewport/drawing/subline_size.h"

namespace Kuvo3 {

void SublineSize::SetScale(pb::OptSublineSizeType::SublineSizeType _sizeType) {
    switch (_sizeType) {
        case pb::OptSublineSizeType::Big: sizeScale = 1.5f; break;
        case pb::OptSublineSizeType::Centre: sizeScale = 1; break;
        case pb::OptSublineSizeType::Little: sizeScale = 0.5f; break;
        default: break;
    }
    sizeType = _sizeType;
}

}  // namespace Kuvo3
