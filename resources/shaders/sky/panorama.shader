// A picture wrapped round the scene, longitude along u and latitude along v, with its middle at +z.
@shader Kuvo/Sky/Panorama
@texture _MainTex gray

#include "../include/sky.glsl"

@fragment
#include "../include/dither.glsl"

const float kPi = 3.14159265;

void main() {
    vec3 d = normalize(vDirection);
    vec2 uv = Tile(0.5 + vec2(atan(d.x, d.z) / (2.0 * kPi), atan(d.y, length(d.xz)) / kPi), _MainTexTiling);
    // The level comes from the direction, which unlike u does not jump at the back. The poles must not wrap.
    float texels = max(length(dFdy(d)) * _MainTexSize.y / kPi, 1.0), rim = 0.5 * texels * _MainTexSize.w;
    vec3 color = textureLod(_MainTex, vec2(fract(uv.x), clamp(uv.y, rim, 1.0 - rim)), log2(texels)).rgb;
    outColor = vec4(Dither(Exposed(color)), 1.0);
}
