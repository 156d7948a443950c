#pragma once

namespace Kuvo3 {

/// Offers the built-in skies under "kuvo3/skybox/":
///
/// - For each name from "white" to "skylight", a `Material`, its panorama as a `Texture2D`, a thumbnail with "_p" after
///   the name and, but for "white" and "pink", a `Cubemap` to reflect.
/// - The materials "None", which is black, "solidColorSk", "PictureHdrSk" and "PictureTexSk".
/// - The material "sky_default", which shows the panorama of a new scene's sky.
///
/// The panoramas come from the starter library, each when it is first needed. A material that is loaded while drawing
/// is switched off goes without.
void RegisterSkies();

}  // namespace Kuvo3
