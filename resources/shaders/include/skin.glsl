// Skin: light that enters it comes out a little way off and tinted, which softens and warms the edge of a shadow.
@color _SpecularColor 1 1 1 1

#include "surface.glsl"

@pass Forward
@vertex
void main() { PlaceSurface(); }

@fragment
#include "dither.glsl"
#include "pbr.glsl"

vec3 Shade(Finish finish, Incoming light) {
    float facing = dot(finish.normal, light.direction);
    vec3 spread = _ScatterColor.rgb * _Scatter;
    vec3 wrapped = max(facing + spread, 0.0) / (1.0 + spread);
    // Easing the foot of the ramp keeps the terminator from showing as a line.
    wrapped *= smoothstep(vec3(0.0), spread * 0.6 + 1e-3, wrapped);
    vec3 shadow = light.shadow * (1.0 + (1.0 - light.shadow) * spread);
    vec3 highlight = _SpecularColor.rgb * Highlight(finish, light.direction);
    return light.radiance * (finish.diffuse * wrapped * shadow + highlight * light.shadow);
}

void main() {
    vec4 base = BaseColor();
    float coverage = Coverage(base.a);
    vec3 normal = MeshNormal();
    Finish finish = MakeFinish(base.rgb, 0.0, _Smoothness, MappedNormal(normal), TowardsEye(vPosition));

    vec3 color = finish.diffuse * AmbientLight(finish.normal) + Reflection(finish) + Emission();
    color += Shade(finish, Sun(vPosition, normal));
    FOR_OTHER_LIGHTS(light) color += Shade(finish, OtherLight(light, vPosition, normal));
    outColor = vec4(Dither(color), 1.0) * coverage;
}
