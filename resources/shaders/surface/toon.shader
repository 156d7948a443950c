// Cel shading for characters: one lit tone, one shaded tone, a rim of light and an inked outline. Under a white sun
// of intensity 1, the lit tone is the base colour itself.
@shader Kuvo/Toon
@queue 2450
@float _SurfaceTypePreset 5
@float _AlphaClip 1

@color _ShadowTintColor 0.72 0.7 0.8 1
@color _SkinShadowTintColor 0.92 0.76 0.75 1
@float _IsSkin 0
@float _IsFace 0
@float _ShadowEdge 0.05
@float _ShadowSoftness 0.02

@color _DepthTexRimLightTintColor 1 1 1 1
@float _PerMaterialEnableDepthTextureRimLightAndShadow 1
@float _RimWidth 0.22

@color _SpecularColor 0 0 0 1
@float _SpecularSwitch 1
// The highlight has this exponent at a smoothness of 0.5, and shrinks as the product of the other two grows.
@float _Shininess 50
@float _Smoothness 0.5
@float _SmoothnessScale 1
@float _EnvironmentReflections 0

// A width of 1 is about two and a half pixels in a picture 1000 pixels high. Thinner lines look beaded.
// A material without _Outline never has one; the switch lets a renderer take it off those that do.
@float _Outline 1
@float _OutlineSwitch 1
@float _OutlineWidth 1
@color _OutlineColor 0.25 0.2 0.22 1

#include "../include/surface.glsl"
#include "../include/lights.glsl"
#include "../include/sphere_map.glsl"
#include "../include/outline_hull.glsl"

// The colour and the strength of the light that falls on the figure as a whole. Past 1 it rises ever more slowly, so
// that a strong light does not wash the flat colours out.
vec3 Exposure(vec3 sun, vec3 indirect) {
    vec3 light = max(sun, indirect);
    return light * pow(max(max(light.r, light.g), max(light.b, 1.0)), -0.7);
}

vec3 IndirectLight() { return max(AverageAmbientLight() * _ToonIndirect.a, _ToonIndirect.rgb); }

// A see-through surface that writes no depth is drawn far to near by its parts; where it is solid it writes its depth
// first all the same, so that it hides its own far side and the parts behind it, as a solid surface would.
@pass SolidDepth
@blend off
@depthWrite on
@colorMask none
@vertex
void main() { PlaceSurface(); }

@fragment
void main() {
    // Solid to within the last bytes of a picture's alpha.
    if (Coverage(BaseColor().a) < 0.99) discard;
    outColor = vec4(0.0);
}

@pass Forward
@vertex
void main() { PlaceSurface(); }

@fragment
// A step that is never sharper than a pixel, so that the border between two tones is smooth at any size.
float Band(float value, float edge, float softness) {
    float width = softness + 0.7 * fwidth(value) + 1e-4;
    return smoothstep(edge - width, edge + width, value);
}

// A face stays lit much further round, since a shadow across it reads as a blemish.
float LitShare(Incoming light, vec3 normal) {
    return Band(dot(normal, light.direction), _ShadowEdge - 0.35 * _IsFace + ShadeGrowth(), _ShadowSoftness) * light.shadow;
}

// The lookup of a face's shadow is moved towards the light, past its own nose and brow.
vec3 ShadowReceiver() { return vPosition - _LightAxes[0].xyz * (0.06 * _IsFace); }

void main() {
    vec4 base = BaseColor() * vec4(_ToonBase, 1.0);
    float coverage = Coverage(base.a);
    vec3 meshNormal = MeshNormal(), normal = MappedNormal(meshNormal), toEye = TowardsEye(vPosition);
    base.rgb = WithSphereMaps(base.rgb, normal);

    Incoming sun = Sun(ShadowReceiver(), meshNormal);
    sun.radiance *= _ToonMainLight;
    vec3 indirect = IndirectLight();
    float lit = LitShare(sun, normal);
    vec3 shadowTint = mix(_ShadowTintColor.rgb, _SkinShadowTintColor.rgb, max(_IsSkin, _IsFace));
    shadowTint = ControlShade(shadowTint);
    // As the sun sinks below the ambient light, the shade that it draws fades with it.
    float contrast = Saturate(2.0 * Luminance(sun.radiance) / (Luminance(indirect) + 1e-4));
    vec3 light = Exposure(sun.radiance, indirect) * mix(shadowTint, vec3(1.0), mix(1.0, lit, contrast));
#ifdef TOON_CHARACTER
    // Indirect light is what fills the shade, so any that is added or taken away shows there.
    light *= mix(Exposure(vec3(0.0), (indirect + 0.2) / (AverageAmbientLight() + 0.2)), vec3(1.0), lit * contrast);
    light *= 1.0 - 0.45 * _ToonOcclusion * Band(-normal.y, 0.45, _ShadowSoftness);
#endif

    vec3 others = vec3(0.0);
    FOR_OTHER_LIGHTS(index) {
        Incoming other = OtherLight(index, vPosition, meshNormal);
        others += other.radiance * _ToonOtherLights * LitShare(other, normal);
    }
    light += others / (1.0 + Luminance(others));

    float edge = 1.0 - dot(normal, toEye);
    float rim = Band(edge, 1.0 - RimWidth(_RimWidth), 0.02) * _PerMaterialEnableDepthTextureRimLightAndShadow;
    vec3 rimLight = _DepthTexRimLightTintColor.rgb * _ToonRim * (base.rgb * 0.3 + 0.08) * rim;
    float tightness = max(_Shininess * exp2(4.0 * min(_Smoothness * _SmoothnessScale, 2.0) - 2.0), 1.0);
    float glint = pow(max(dot(normal, normalize(sun.direction + toEye + normal * 1e-5)), 1e-4), tightness);
    vec3 highlight = _SpecularColor.rgb * _ToonSpecular * (_SpecularSwitch * Band(glint, 0.5, 0.05));

    vec3 color = base.rgb * light + (rimLight + highlight) * min(sun.radiance, 1.0) * lit + Emission();
    if (_EnvironmentReflections > 0.0) color += AmbientLight(reflect(-toEye, normal)) * _Smoothness * (0.1 + edge * edge);
    outColor = vec4(ControlCharacter(color), 1.0) * coverage;
}

// The back of a slightly swollen copy of the mesh shows around it as a line.
@pass Outline
@cull front
@vertex
void main() {
    PlaceSurface();
    vec3 swollen = OutlineHull(vPosition, vNormal, TowardsEye(vPosition), _OutlineWidth * _ToonOutline.a);
    gl_Position = _OutlineSwitch > 0.0 ? uViewProjection * vec4(swollen, 1.0) : vec4(0.0, 0.0, 2.0, 1.0);
}

@fragment
void main() {
    float coverage = Coverage(BaseColor().a);
    vec3 light = Exposure(_LightColors[0].rgb * _ToonMainLight * float(_LightMask & _HasSun), IndirectLight());
    outColor = vec4(ControlCharacter(_OutlineColor.rgb * _ToonOutline.rgb * min(light, 1.0)), 1.0) * coverage;
}

#include "../include/shadow_pass.glsl"
