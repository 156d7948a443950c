// An opaque colour times a texture, unlit. Without a texture the colour alone shows.
@shader VRM/UnlitTexture
@queue 2000
@texture _MainTex white
@color _Color 1 1 1 1
@float _Cull 2
@cull [_Cull]

#include "../include/sphere_map.glsl"

varying vec2 vUv;
#if !defined(NO_SPHERE_MULTIPLY) || !defined(NO_SPHERE_ADD)
varying vec3 vNormal;
#endif

@pass Forward
@vertex
void main() {
    vUv = Tile(aUv, _MainTexTiling);
#if !defined(NO_SPHERE_MULTIPLY) || !defined(NO_SPHERE_ADD)
    vNormal = uNormalMatrix * aNormal;
#endif
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() {
    vec4 color = _Color * texture(_MainTex, vUv);
#if !defined(NO_SPHERE_MULTIPLY) || !defined(NO_SPHERE_ADD)
    color.rgb = WithSphereMaps(color.rgb, normalize(gl_FrontFacing ? vNormal : -vNormal));
#endif
    outColor = vec4(color.rgb, 1.0);
}
