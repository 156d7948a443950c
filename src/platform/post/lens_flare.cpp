/*
 * Lists the settings of the flare component, its shared look and that look's elements under fixed
 * names; a new member takes part only once it has a line here.
 */
#include "platform/post/lens_flare.h"

#include "platform/scene/fields.h"

namespace platform {

void LensFlareData::Element::Describe(Fields& fields) {
    fields("shape", shape);
    fields("position", position);
    fields("size", size);
    fields("rotation", rotation);
    fields("points", points);
    fields("color", color);
}

void LensFlareData::Describe(Fields& fields) { fields("elements", elements); }

void LensFlare::Describe(Fields& fields) {
    fields("data", data);
    fields("intensity", intensity);
    fields("scale", scale);
}

}  // namespace platform
