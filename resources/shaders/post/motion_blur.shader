@shader Post/MotionBlur
#include "common.glsl"
#include "depth.glsl"

@pass Smear
@fragment
uniform sampler2D _MainTex;
uniform mat4 _ViewToPreviousClip;
uniform float _Shutter;
uniform int _Taps;

// As a share of the picture, so that a cut to another view is still readable.
const float kMaxLength = 0.06;

void main() {
    vec4 previous = _ViewToPreviousClip * vec4(ViewPosition(vUv, ViewDepthAt(vUv)), 1.0);
    vec2 way = previous.xy / max(previous.w, 1e-4) * 0.5 + 0.5 - vUv;
    way *= _Shutter * min(1.0, kMaxLength / max(length(way), 1e-6));

    float noise = BlockNoise(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < _Taps; ++i) {
        vec2 size = vec2(textureSize(_MainTex, 0));
        vec2 at = vUv + way * ((float(i) + noise) / float(_Taps) - 0.5);
        sum += texelFetch(_MainTex, ivec2(clamp(at * size, vec2(0.0), size - 1.0)), 0);
    }
    outColor = sum / float(_Taps);
}
