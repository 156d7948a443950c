/*
 * Removes the whole object, other components included, once it starts.
 */
#include "devtools/debug/test_del_compnent.h"

namespace Kuvo3::Test {

void TestDelCompnent::OnStart() { GetObject().Destroy(); }

}  // namespace Kuvo3::Test
