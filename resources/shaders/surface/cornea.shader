// An eye: the matt iris of the base map under a clear, wet coat. Where the base is transparent only the coat's
// highlights and reflections remain, so it also serves as a shell over an eyeball of another material.
@shader Kuvo/Cornea
@queue 2900
@float _Smoothness 0.9
@float _DstBlend 5
@float _ZWrite 1

#include "../include/surface.glsl"

@pass Forward
@vertex
void main() { PlaceSurface(); }

@fragment
#include "../include/pbr.glsl"

// The dome bends light onto the iris even from the side.
vec3 Shade(Finish finish, Incoming light) {
    vec3 body = finish.diffuse * Saturate(dot(finish.normal, light.direction) * 0.8 + 0.2);
    return light.radiance * light.shadow * (body + Highlight(finish, light.direction));
}

void main() {
    vec4 base = BaseColor();
    float coverage = Coverage(base.a);
    vec3 normal = MeshNormal();
    Finish finish = MakeFinish(base.rgb * coverage, 0.0, _Smoothness, MappedNormal(normal), TowardsEye(vPosition));

    vec3 color = finish.diffuse * AmbientLight(finish.normal) + Reflection(finish) + Emission();
    color += Shade(finish, Sun(vPosition, normal));
    FOR_OTHER_LIGHTS(light) color += Shade(finish, OtherLight(light, vPosition, normal));
    outColor = vec4(color, coverage);
}
