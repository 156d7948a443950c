#include "viewport/input/input_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void InputCom::SetTickCounting() { NotBuilt("InputCom::SetTickCounting"); }

}  // namespace Kuvo3
