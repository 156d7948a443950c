// An eye: the matt iris of the base map under a clear, wet coat. Where the base is transparent only the coat's
// highlights and reflections remain, so it also serves as a shell over an eyeball of another material.
@shader Kuvo/Cornea
@queue 2900
@float _Smoothness 0.9
@float _DstBlend 5
@float _ZWrite 1

// Where the base map has them, around its middle.
@float _IrisRadius 0.25
@float _PupilRadius 0.08

// What the user makes of that. The hue is a share of a whole turn.
@float _IrisScale 1
@float _PupilScale 1
@float _IrisHue 0
@float _IrisSaturation 1
@float _IrisBrightness 1
@color _IrisColor 1 1 1 1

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

// The radius in the base map that is shown at this one. Pupil, iris and white each stretch to their new widths.
float MapRadius(float radius) {
    float iris = clamp(_IrisRadius * _IrisScale, 2e-3, 0.499);
    float pupil = clamp(_PupilRadius * _IrisScale * _PupilScale, 1e-3, iris * 0.95);
    if (radius < pupil) return radius / pupil * _PupilRadius;
    if (radius < iris) return mix(_PupilRadius, _IrisRadius, (radius - pupil) / (iris - pupil));
    return radius < 0.5 ? mix(_IrisRadius, 0.5, (radius - iris) / (0.5 - iris)) : radius;
}

vec3 Recoloured(vec3 color) {
    const vec3 kGrey = vec3(0.57735);
    float turn = _IrisHue * 6.28319;
    color = mix(kGrey * dot(kGrey, color), color, cos(turn)) + cross(kGrey, color) * sin(turn);
    return max(mix(vec3(Luminance(color)), color, _IrisSaturation), 0.0) * _IrisBrightness * _IrisColor.rgb;
}

vec4 EyeColor() {
    vec2 fromMiddle = vUv - 0.5;
    float radius = max(length(fromMiddle), 1e-5), inMap = MapRadius(radius);
    vec4 base = _BaseColor;
#ifndef NO_BASE_MAP
    base *= texture(_BaseMap, 0.5 + fromMiddle * (inMap / radius));
#endif
    return vec4(mix(Recoloured(base.rgb), base.rgb, smoothstep(0.95, 1.05, inMap / _IrisRadius)), base.a);
}

void main() {
    vec4 base = EyeColor();
    float coverage = Coverage(base.a);
    vec3 normal = MeshNormal();
    Finish finish = MakeFinish(base.rgb * coverage, 0.0, _Smoothness, MappedNormal(normal), TowardsEye(vPosition));

    vec3 color = finish.diffuse * AmbientLight(finish.normal) + Reflection(finish) + Emission();
    color += Shade(finish, Sun(vPosition, normal));
    FOR_OTHER_LIGHTS(light) color += Shade(finish, OtherLight(light, vPosition, normal));
    outColor = vec4(color, coverage);
}
