@shader Post/AmbientOcclusion
#include "common.glsl"
#include "depth.glsl"

@pass Occlusion
@fragment
const int kTaps = 8;
const float kRadius = 0.4;     // In metres.
const float kMaxReach = 0.08;  // In heights of the picture, for close-ups.
const float kStrength = 2.4;

// The step to whichever neighbour lies on the same surface.
vec3 Tangent(ivec2 pixel, vec3 here, ivec2 axis) {
    vec3 ahead = ViewPosition(pixel + axis) - here, behind = here - ViewPosition(pixel - axis);
    bool atStart = any(lessThan(pixel - axis, ivec2(0)));
    bool atEnd = any(greaterThanEqual(pixel + axis, textureSize(_SceneDepth, 0)));
    return atStart || (!atEnd && abs(ahead.z) < abs(behind.z)) ? ahead : behind;
}

void main() {
    ivec2 pixel = DepthPixel(vUv), size = textureSize(_SceneDepth, 0);
    vec3 here = ViewPosition(pixel);
    outColor = vec4(1.0, 1.0, 1.0, min(here.z, 6e4));
    if (WindowDepth(pixel) == 1.0) return;

    vec3 normal = normalize(cross(Tangent(pixel, here, ivec2(0, 1)), Tangent(pixel, here, ivec2(1, 0))));
    float viewHeight = ViewExtent(here.z).y;
    float radius = min(kRadius, kMaxReach * viewHeight);
    float reach = radius / viewHeight * float(size.y);

    float noise = BlockNoise(gl_FragCoord.xy);
    vec2 direction = vec2(cos(kTurn * noise), sin(kTurn * noise));
    const mat2 kNext = mat2(cos(kGoldenAngle), sin(kGoldenAngle), -sin(kGoldenAngle), cos(kGoldenAngle));
    float occlusion = 0.0;
    for (int i = 0; i < kTaps; ++i, direction = kNext * direction) {
        float share = (float(i) + fract(noise * 7.0)) / float(kTaps);
        ivec2 tap = clamp(pixel + ivec2(direction * (1.5 + reach * share)), ivec2(0), size - 1);
        vec3 offset = (ViewPosition(tap) - here) / radius;
        float span = length(offset) + 0.01;
        // A shallow rise is ignored, or the facets of a round mesh would show.
        occlusion += max(dot(offset, normal) / span - 0.15, 0.0) * (1.0 - smoothstep(0.8, 2.0, span));
    }
    outColor.rgb = vec3(exp2(-kStrength * 2.0 * occlusion / float(kTaps)));
}
