#include "surface_state.glsl"

// A `DepthTest`.
@float _ZTest 0
@depthTest [_ZTest]

varying vec2 vUv;
#ifdef WITH_VERTEX_COLOR
varying vec4 vColor;
#endif

@pass Forward
@vertex
void main() {
    vUv = Tile(aUv, _MainTexTiling);
#ifdef WITH_VERTEX_COLOR
    vColor = SrgbToLinear(aColor);
#endif
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() {
    vec4 color = _Color;
#ifndef NO_MAIN_TEXTURE
    color *= texture(_MainTex, vUv);
#endif
#ifdef WITH_VERTEX_COLOR
    color *= vColor;
#endif
    outColor = vec4(color.rgb, 1.0) * Coverage(color.a);
}
