/*
 * Builds the golden-hour preset as nested protobuf messages: the preset holds one frame, and the
 * frame holds a light node for each row of the lamp table, followed by the ambient settings.
 * DirectionalLight turns a Lamp into an archive node, with the light's own settings packed into
 * the extension and its position, rotation and scale in the root. The Write helpers copy vectors
 * and colours into their stored messages field by field.
 */
#include "content/presets/global_colors.h"

#include "content/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/math/color.h"
#include "platform/math/quat.h"

namespace content {
namespace {

struct Lamp {
    const char* name;
    Vec3 position;  ///< It shines at the chest of a figure at the origin.
    Color32 color;
    float intensity;  ///< A slider position.
    pb::LightNode::KVLightShadows shadows;
};

void Write(Vec4 value, pb::Position& stored) {
    stored.set_x(value.x);
    stored.set_y(value.y);
    stored.set_z(value.z);
    stored.set_w(value.w);
}

void Write(Color32 color, pb::Color256& stored) {
    stored.set_r(color.r);
    stored.set_g(color.g);
    stored.set_b(color.b);
    stored.set_a(color.a);
}

pb::ArchiveNode DirectionalLight(const Lamp& lamp) {
    pb::LightExt ext;
    ext.set_ltype(pb::Directional);
    pb::LightNode& light = *ext.mutable_node();
    light.set_ltype(pb::Directional);
    light.set_name(lamp.name);
    light.set_active(true);
    Write(lamp.color, *light.mutable_color());
    light.set_intensity(lamp.intensity);
    light.set_shadows(lamp.shadows);
    light.set_shadowstrength(100);
    light.set_spotangle(30);
    light.set_innerspotangle(20);
    light.set_cookiesize(50);
    light.set_isshowrangesubline(true);

    pb::ArchiveNode node;
    node.set_type(pb::Light);
    // PackFrom serialises ext as it stands now, so a setting made on the light after this line
    // would be lost.
    node.mutable_ext()->PackFrom(ext);
    Write({lamp.position.x, lamp.position.y, lamp.position.z, 0}, *node.mutable_root()->mutable_position());
    // Aims the lamp at the point 1.2 up the y axis. For the first lamp the direction is (0, 1.2,
    // 0) - (-2.8, 2.1, -1.3) = (2.8, -0.9, 1.3), so it shines slightly downward.
    Write(Quat::Look(Vec3{0, 1.2f, 0} - lamp.position).XYZW(), *node.mutable_root()->mutable_rotation());
    Write({1, 1, 1, 0}, *node.mutable_root()->mutable_scale());
    return node;
}

}  // namespace

pb::DIYPreposing MakeGoldenHour() {
    constexpr Lamp kLamps[] = {
        {"夕阳", {-2.8f, 2.1f, -1.3f}, {255, 168, 92, 255}, 65, pb::LightNode::Soft},
        {"天光", {2.4f, 1.6f, 1.2f}, {130, 150, 255, 255}, 6, pb::LightNode::None},
    };
    pb::DIYPreposing preset;
    preset.set_pid("globalcolor_golden_hour");
    preset.set_pname("黄昏逆光");
    pb::DIYFrame& frame = *preset.add_frames();
    frame.set_fname(preset.pname());
    for (const Lamp& lamp : kLamps) *frame.add_nodes() = DirectionalLight(lamp);

    pb::AmbientLightNode& ambient = *frame.mutable_ambinfo();
    ambient.set_hdrname("dusk");
    ambient.set_hdrscale(20);
    ambient.set_isshowpicture(true);
    Write(Color32{255, 190, 140, 255}, *ambient.mutable_fillcolor());
    ambient.set_maxshadowdis(15);
    return preset;
}

}  // namespace content
