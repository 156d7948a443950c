// Clear where it faces the viewer and dense towards its outlines, with nothing hidden behind it.
@shader Kuvo/Xray
@queue 3000
@color _Color 0.2 0.55 0.95 0.8
@blend premultiplied
@depthWrite off
@cull off

#include "../include/view_normal.glsl"

void main() {
    float edge = 1.0 - abs(ViewNormal().z);
    outColor = vec4(_Color.rgb, 1.0) * (_Color.a * mix(0.1, 1.0, edge * edge));
}
