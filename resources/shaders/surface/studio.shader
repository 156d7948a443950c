// Carries three lamps of its own, which go round with the camera. The scene's lights do not reach it.
@shader Kuvo/Studio
@color _Color 0.85 0.85 0.85 1
@color _KeyColor 1 1 1 1
@color _FillColor 0.4 0.4 0.45 1
@color _RimColor 0.8 0.8 0.8 1

#include "../include/view_normal.glsl"

float Facing(vec3 normal, vec3 lamp) { return max(dot(normal, normalize(lamp)), 0.0); }

void main() {
    vec3 normal = ViewNormal();
    vec3 light = _KeyColor.rgb * Facing(normal, vec3(-0.7, 0.6, 0.6));
    light += _FillColor.rgb * (0.25 + 0.75 * Facing(normal, vec3(0.8, -0.2, 0.5)));
    light += _RimColor.rgb * smoothstep(0.1, 0.6, Facing(normal, vec3(0.7, 0.4, -0.6)));
    outColor = vec4(_Color.rgb * light, 1.0);
}
