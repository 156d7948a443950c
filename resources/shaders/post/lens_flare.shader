@shader Post/LensFlare
#include "common.glsl"
#include "depth.glsl"

// The share of a small disc around the light that nothing covers.
@pass Visibility
@fragment
uniform vec4 _Light;  // Its place from -1 to 1, the depth before which things hide it, the aspect ratio.

const int kTaps = 32;
const float kRadius = 0.012;

void main() {
    float visible = 0.0;
    for (int i = 0; i < kTaps; ++i) {
        float angle = float(i) * kGoldenAngle, radius = kRadius * sqrt((float(i) + 0.5) / float(kTaps));
        float depth = WindowDepth(DepthPixel(_Light.xy * 0.5 + 0.5 + radius * vec2(cos(angle) / _Light.w, sin(angle))));
        if (depth == 1.0 || ViewDepth(depth) > _Light.z) visible += 1.0;
    }
    outColor = vec4(visible / float(kTaps));
}

@pass Element
@blend one one zero one
@depthTest always
@depthWrite off
@cull off
varying vec2 vPlace;

@vertex
void main() {
    vPlace = aPosition.xy;
    gl_Position = uModel * vec4(aPosition, 1.0);
}

@fragment
uniform sampler2D _Visibility;
uniform int _Shape;
uniform float _Points;
uniform vec4 _Radiance;

float Glow(float radius) {
    float fade = max(1.0 - radius * radius, 0.0);
    return fade * fade / (1.0 + 30.0 * radius * radius);
}

vec3 Ring(float radius) {
    vec3 band = max(1.0 - abs(radius - vec3(0.88, 0.85, 0.82)) / 0.12, 0.0);
    return band * band;
}

float Polygon(float radius, float offAxis) {
    float outwards = radius * cos(offAxis) / cos(0.5 * kTurn / _Points);
    return (0.6 + 0.4 * outwards * outwards) * (1.0 - smoothstep(0.88, 1.0, outwards));
}

float Star(float radius, float offAxis) {
    float fade = max(1.0 - radius, 0.0);
    return fade * fade * fade * exp2(-100.0 * radius * abs(offAxis));
}

void main() {
    float radius = length(vPlace), sector = kTurn / _Points;
    float offAxis = mod(atan(vPlace.y, vPlace.x + 1e-9) + 0.5 * sector, sector) - 0.5 * sector;
    vec3 shape = _Shape == 0   ? vec3(Glow(radius))
                 : _Shape == 1 ? Ring(radius)
                 : _Shape == 2 ? vec3(Polygon(radius, offAxis))
                               : vec3(Star(radius, offAxis));
    outColor = vec4(shape * _Radiance.rgb * texelFetch(_Visibility, ivec2(0), 0).r, 0.0);
}
