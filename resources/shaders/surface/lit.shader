@shader Kuvo/Lit
@float _Metallic 0
@float _Smoothness 0.5
// With its keyword, red takes the place of _Metallic and alpha scales _Smoothness.
@texture _MetallicGlossMap white

#include "../include/surface.glsl"

@pass Forward
@vertex
void main() { PlaceSurface(); }

@fragment
#include "../include/dither.glsl"
#include "../include/pbr.glsl"

vec3 Shade(Finish finish, Incoming light) {
    vec3 body = finish.diffuse * Saturate(dot(finish.normal, light.direction));
    return light.radiance * light.shadow * (body + Highlight(finish, light.direction));
}

void main() {
    vec4 base = BaseColor();
    float coverage = Coverage(base.a);
#ifdef _METALLICSPECGLOSSMAP
    vec2 gloss = texture(_MetallicGlossMap, vUv).ra * vec2(1.0, _Smoothness);
#else
    vec2 gloss = vec2(_Metallic, _Smoothness);
#endif
    vec3 normal = MeshNormal();
    Finish finish = MakeFinish(base.rgb, Saturate(gloss.x), gloss.y, MappedNormal(normal), TowardsEye(vPosition));

    vec3 color = finish.diffuse * AmbientLight(finish.normal) + Reflection(finish) + Emission();
    color += Shade(finish, Sun(vPosition, normal));
    FOR_OTHER_LIGHTS(light) color += Shade(finish, OtherLight(light, vPosition, normal));
    outColor = vec4(Dither(color), 1.0) * coverage;
}

#include "../include/shadow_pass.glsl"
