@shader Post/MergeLayer
#include "depth.glsl"

uniform sampler2D _MainTex;

vec4 Texel(ivec2 at) { return texelFetch(_MainTex, clamp(at, ivec2(0), textureSize(_MainTex, 0) - 1), 0); }

// Adds a texel to a weighted sum, the less the further it is from `depth`.
void Accumulate(inout vec4 sum, vec4 texel, float depth, float weight) {
    float gap = 25.0 * (texel.a - depth) / depth;
    sum += vec4(texel.rgb, 1.0) * (weight / (1.0 + min(gap * gap, 1e4)));
}

vec3 Enlarged(vec2 at) {
    vec2 position = at * vec2(textureSize(_MainTex, 0)) - 0.5;
    ivec2 corner = ivec2(floor(position));
    vec2 f = fract(position) * 0.98 + 0.01;
    float depth = min(ViewDepthAt(at), 6e4);
    vec4 sum = vec4(0.0);
    Accumulate(sum, Texel(corner), depth, (1.0 - f.x) * (1.0 - f.y));
    Accumulate(sum, Texel(corner + ivec2(1, 0)), depth, f.x * (1.0 - f.y));
    Accumulate(sum, Texel(corner + ivec2(0, 1)), depth, (1.0 - f.x) * f.y);
    Accumulate(sum, Texel(corner + ivec2(1, 1)), depth, f.x * f.y);
    return sum.rgb / sum.a;
}

@pass Smooth
@fragment
void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = Texel(pixel).a;
    vec4 sum = vec4(0.0);
    for (int y = -2; y < 2; ++y) {
        for (int x = -2; x < 2; ++x) Accumulate(sum, Texel(pixel + ivec2(x, y)), depth, 1.0);
    }
    outColor = vec4(sum.rgb / sum.a, depth);
}

@pass Multiply
@blend zero srcColor zero one
@fragment
void main() { outColor = vec4(Enlarged(vUv), 1.0); }

@pass Add
@blend one one zero one
@fragment
void main() { outColor = vec4(Enlarged(vUv), 0.0); }
