/*
 * Takes the index of a deleted object and only passes the method's name to NotBuilt.
 */
#include "animation/timeline/time_line_com.h"
#include "core/not_built.h"

namespace Kuvo3 {

void TimeLineCom::CheckDeleteObject(int) { NotBuilt("TimeLineCom::CheckDeleteObject"); }

}  // namespace Kuvo3
