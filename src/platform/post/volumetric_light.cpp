/*
 * Hands the four haze settings to `Fields`, each under the name of its member.
 */
#include "platform/post/volumetric_light.h"

#include "platform/scene/fields.h"

namespace platform {

void VolumetricLight::Describe(Fields& fields) {
    fields("brightness", brightness);
    fields("rangeFalloff", rangeFalloff);
    fields("noise", noise);
    fields("shadows", shadows);
}

}  // namespace platform
