@shader Post/DepthOfField
#include "common.glsl"
#include "depth.glsl"

uniform sampler2D _MainTex;
uniform vec4 _Lens;  // Focus distance, blur radius at infinity, greatest blur radius, aspect ratio.

// In heights of the picture, and negative in front of the focus.
float BlurRadius(float depth) { return clamp(_Lens.y * (1.0 - _Lens.x / depth), -_Lens.z, _Lens.z); }

// Half the size, with the blur radius in alpha. Its nearest pixel speaks for a block, so that something sharp does not
// leak into the blur behind it.
@pass Prepare
@fragment
void main() {
    ivec2 p = DepthPixel(vUv);
    float nearest = min(min(WindowDepth(p), WindowDepth(p - 1)),
                        min(WindowDepth(p - ivec2(1, 0)), WindowDepth(p - ivec2(0, 1))));
    outColor = vec4(min(textureLod(_MainTex, vUv, 0.0).rgb, kMaxRadiance), BlurRadius(ViewDepth(nearest)));
}

// Collects every tap whose own blur reaches this pixel. Alpha is how much of the pixel a blurred foreground covers.
@pass Gather
@fragment
const int kTaps = 48;
uniform vec4 _Aperture[kTaps];

vec4 Tap(vec2 offset) {
    vec2 size = vec2(textureSize(_MainTex, 0));
    return texelFetch(_MainTex, ivec2(clamp(gl_FragCoord.xy + offset * size.y, vec2(0.0), size - 1.0)), 0);
}

void main() {
    vec4 center = Tap(vec2(0.0));
    float texel = 1.0 / float(textureSize(_MainTex, 0).y);

    // The taps spread no further than the widest blur that could reach here.
    float reach = abs(center.a);
    for (int i = kTaps - 24; i < kTaps; i += 3) reach = max(reach, -Tap(_Aperture[i].xy * _Lens.z).a);

    vec4 sum = vec4(center.rgb, 1.0);
    float covered = 0.0;
    if (reach > 0.25 * texel) {
        for (int i = 0; i < kTaps; ++i) {
            vec4 tap = Tap(-_Aperture[i].xy * reach);
            // What lies behind this pixel cannot spread over it further than the pixel itself is blurred.
            float radius = tap.a > center.a ? min(abs(tap.a), abs(center.a)) : abs(tap.a);
            float weight = clamp((radius - _Aperture[i].z * reach) / texel + 1.0, 0.0, 1.0);
            sum += vec4(tap.rgb, 1.0) * weight;
            covered += tap.a < min(center.a, 0.0) - texel ? weight : 0.0;
        }
    }
    outColor = vec4(sum.rgb / sum.a, min(4.0 * covered / float(kTaps), 1.0));
}

@pass Combine
@fragment
uniform sampler2D _Blurred;

void main() {
    vec4 sharp = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0);
    vec4 blurred = FourTaps(_Blurred, vUv, 0.5);
    float pixels = abs(BlurRadius(ViewDepthAt(vUv))) * float(textureSize(_MainTex, 0).y);
    outColor = vec4(mix(sharp.rgb, blurred.rgb, max(smoothstep(0.5, 2.5, pixels), blurred.a)), sharp.a);
}
