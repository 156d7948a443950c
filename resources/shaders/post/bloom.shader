@shader Post/Bloom
#include "common.glsl"

uniform sampler2D _MainTex;
uniform float _Threshold;
uniform float _Scatter;

@pass Extract
@fragment
void main() {
    vec3 color = min(textureLod(_MainTex, vUv, 0.0).rgb, 64.0);
    // The excess over the threshold sets in gently, so that no contour shows where it is crossed.
    float peak = Peak(color), excess = max(peak - _Threshold, 0.0);
    outColor = vec4(color * (excess * excess / ((excess + 0.1) * max(peak, 1e-4))), 1.0);
}

@pass Halve
@fragment
void main() { outColor = FourTaps(_MainTex, vUv, 1.0); }

@pass Widen
@blend alpha
@fragment
void main() { outColor = vec4(FourTaps(_MainTex, vUv, 0.6).rgb, _Scatter); }
