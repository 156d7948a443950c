// Hair whose strands run along v. It has two bands of sheen: a pale one off the outside of the strands, and a wider
// one, in the hair's own colour, that has been through them.
@float _Smoothness 0.6
@color _SpecularColor 0.45 0.45 0.45 1
@float _DiffuseStrength 1
@float _SpecularStrength 1
@float _HighlightShift 0.1
@float _Cull 0

#define NEEDS_TANGENT
#include "surface.glsl"

#ifdef FRAGMENT
#include "dither.glsl"
#include "lights.glsl"

float Sheen(vec3 strand, vec3 normal, vec3 halfway, float shift, float tightness) {
    float along = dot(normalize(strand + normal * shift), halfway);
    return exp2(-along * along * tightness);
}

vec3 Shade(vec3 base, vec3 normal, vec3 strand, vec3 toEye, Incoming light) {
    vec3 halfway = normalize(light.direction + toEye + normal * 1e-5);
    float facing = dot(normal, light.direction), tightness = exp2(3.0 + 6.0 * _Smoothness);
    vec3 sheen = _SpecularColor.rgb * Sheen(strand, normal, halfway, -_HighlightShift, tightness) +
                 base * (0.5 * Sheen(strand, normal, halfway, _HighlightShift, tightness / 4.0));
    vec3 body = base * (_DiffuseStrength * Saturate(facing * 0.8 + 0.2));
    return light.radiance * light.shadow * (body + sheen * (_SpecularStrength * smoothstep(0.0, 0.6, facing)));
}

vec3 HairColor(vec3 base) {
    vec3 meshNormal = MeshNormal(), normal = MappedNormal(meshNormal), toEye = TowardsEye(vPosition);
    vec3 strand = normalize(cross(vNormal, vTangent.xyz) * vTangent.w + 1e-6);
    vec3 color = base * _DiffuseStrength * AmbientLight(normal) + Emission();
    color += Shade(base, normal, strand, toEye, Sun(vPosition, meshNormal));
    FOR_OTHER_LIGHTS(light) color += Shade(base, normal, strand, toEye, OtherLight(light, vPosition, meshNormal));
    return Dither(color);
}
#endif
