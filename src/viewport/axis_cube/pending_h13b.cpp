/*
 * Answers a request to switch the cube's mode with a `NotBuilt` report.
 */
#include "core/not_built.h"
#include "viewport/axis_cube/camera_axis_cube.h"

namespace Kuvo3 {

void CameraAxisCube::SwitchMode(Ref<ArchiveCamera>, AxisCubeMode) { NotBuilt("CameraAxisCube::SwitchMode"); }

}  // namespace Kuvo3
