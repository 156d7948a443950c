@shader Post/Finish
#include "common.glsl"

@pass Finish
@fragment
uniform sampler2D _MainTex;
uniform vec4 _Distortion;  // The scale that puts the corners at distance 1, the bend in radians, the zoom.
uniform float _DistortionFit;
uniform float _Fringe;
uniform sampler2D _Spill;
uniform vec4 _SpillColor;
uniform mat4 _ColorMatrix;
uniform float _Contrast;
uniform vec4 _Shadows, _Midtones, _Highlights;
uniform vec4 _Lift, _Gamma, _Gain;
uniform sampler2D _Lookup;
uniform vec4 _LookupUse;      // The contribution, and 1 when the table is read without being decoded.
uniform vec4 _VignetteShape;  // The centre, and the scale of distances from it.
uniform vec4 _VignetteRamp;
uniform vec4 _VignetteColor;
uniform vec4 _Grain;  // The intensity, and the grains per pixel.

const float kMiddleGray = 0.18;

vec2 Distort(vec2 at) {
    vec2 offset = (at - 0.5) * _Distortion.w;
    float angle = max(length(offset * _Distortion.xy), 1e-4) * abs(_Distortion.z);
    float bent = _Distortion.z > 0.0 ? tan(min(angle, 1.5)) : atan(angle);
    return 0.5 + offset * (bent / angle * _DistortionFit);
}

// Red is imaged largest and blue smallest, the more so towards the corners.
vec4 SampleWithFringes(vec2 at) {
    vec2 offset = at - 0.5;
    vec2 shift = offset * length(offset) * _Fringe;
    vec4 red = textureLod(_MainTex, at - shift, 0.0), yellow = textureLod(_MainTex, at - shift / 3.0, 0.0);
    vec4 cyan = textureLod(_MainTex, at + shift / 3.0, 0.0), blue = textureLod(_MainTex, at + shift, 0.0);
    return 0.5 * vec4(red.r + yellow.r, yellow.g + cyan.g, cyan.b + blue.b, yellow.a + cyan.a);
}

vec3 GradeBands(vec3 color) {
    float tone = sqrt(Brightness(color));
    vec3 gain = mix(_Shadows.rgb, _Midtones.rgb, smoothstep(0.15, 0.45, tone));
    return color * mix(gain, _Highlights.rgb, smoothstep(0.6, 0.9, tone));
}

// On the square root, which is near enough to how brightness is perceived.
vec3 GradeWheels(vec3 color) {
    vec3 tone = sqrt(color);
    tone = pow(max(tone * _Gain.rgb + _Lift.rgb * max(1.0 - tone, 0.0), 0.0), _Gamma.rgb);
    return tone * tone;
}

// Leaves all below one half alone and rolls off the rest with its hue intact.
vec3 NeutralCurve(vec3 color) {
    float peak = max(Peak(color), 0.5);
    float rolled = 1.0 - 0.25 / peak;
    return mix(color * (rolled / peak), vec3(rolled), (peak - rolled) / (peak + 6.0));
}

// An S-curve through middle grey. The channels bleed into each other as film layers do, so bright colours burn to white.
vec3 FilmicCurve(vec3 color) {
    vec3 exposed = pow(mix(color, vec3(Brightness(color)), 0.1), vec3(1.55));
    return exposed / (exposed + 0.28);
}

// Interpolates by hand, so that the table's own filter and wrap modes do not matter.
vec3 LookUp(vec3 color) {
    int size = textureSize(_Lookup, 0).y;
    vec3 position = LinearToSrgb(min(color, 1.0)) * float(size - 1);
    ivec3 low = min(ivec3(position), size - 2);
    vec3 f = position - vec3(low), sum = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        ivec3 corner = ivec3(i & 1, i >> 1 & 1, i >> 2), cell = low + corner;
        vec3 weight = mix(1.0 - f, f, vec3(corner));
        vec3 entry = texelFetch(_Lookup, ivec2(cell.b * size + cell.r, cell.g), 0).rgb;
        sum += (_LookupUse.y > 0.0 ? entry : sqrt(entry)) * (weight.x * weight.y * weight.z);
    }
    return mix(color, _LookupUse.y > 0.0 ? SrgbToLinear(sum) : sum * sum, _LookupUse.x);
}

vec3 Vignette(vec3 color, vec2 at) {
    float cover = smoothstep(_VignetteRamp.x, _VignetteRamp.y, length((at - _VignetteShape.xy) * _VignetteShape.zw));
    float clear = 1.0 - cover * _VignetteColor.a;
    return mix(_VignetteColor.rgb, color, clear * clear);
}

// Shifts the perceived brightness.
vec3 Nudge(vec3 color, float amount) {
    vec3 tone = max(sqrt(color) + amount, 0.0);
    return tone * tone;
}

vec3 Grain(vec3 color) {
    ivec2 cell = ivec2(gl_FragCoord.xy * _Grain.y);
    float noise = WhiteNoise(ivec3(cell, 1)) + WhiteNoise(ivec3(cell, 2)) - 1.0;
    float tone = min(sqrt(Brightness(color)), 1.0);
    return Nudge(color, noise * _Grain.x * (0.04 + 0.6 * tone * (1.0 - tone)));
}

void main() {
    vec2 at = vUv;
#ifdef DISTORTION
    at = Distort(at);
#endif
#if defined(FRINGES)
    vec4 scene = SampleWithFringes(at);
#elif defined(DISTORTION)
    vec4 scene = textureLod(_MainTex, at, 0.0);
#else
    vec4 scene = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0);
#endif
    vec3 color = clamp(scene.rgb, 0.0, kMaxRadiance);
#ifdef BLOOM
    color += textureLod(_Spill, at, 0.0).rgb * _SpillColor.rgb;
#endif
#ifdef COLOR_MATRIX
    color = max(mat3(_ColorMatrix) * color, 0.0);
#endif
#ifdef CONTRAST
    color = kMiddleGray * pow(color / kMiddleGray + 1e-5, vec3(_Contrast));
#endif
#ifdef BANDS
    color = GradeBands(color);
#endif
#ifdef WHEELS
    color = GradeWheels(color);
#endif
#if defined(TONE_NEUTRAL)
    color = NeutralCurve(min(color, kMaxRadiance));
#elif defined(TONE_FILMIC)
    color = FilmicCurve(min(color, kMaxRadiance));
#endif
#ifdef LOOKUP
    color = LookUp(color);
#endif
    color = min(color, 1.0);
#ifdef VIGNETTE
    color = Vignette(color, vUv);
#endif
#if defined(GRAIN)
    color = Grain(color);
#elif defined(VIGNETTE) || defined(BLOOM)
    color = Nudge(color, (BlockNoise(gl_FragCoord.xy) - 0.5) / 300.0);  // Their long gradients would band.
#endif
    outColor = vec4(color, scene.a);
}
