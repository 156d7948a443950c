// An opaque colour times a texture, unlit. Without a texture the colour alone shows.
@shader VRM/UnlitTexture
@queue 2000
@texture _MainTex white
@color _Color 1 1 1 1
@float _Cull 2
@cull [_Cull]

varying vec2 vUv;

@pass Forward
@vertex
void main() {
    vUv = Tile(aUv, _MainTexTiling);
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() {
    vec4 color = _Color * texture(_MainTex, vUv);
    outColor = vec4(color.rgb, 1.0);
}
