// A colour times a texture, unlit, blended over what lies behind and still writing depth, so that a see-through
// part hides the far side of its own model.
@shader VRM/UnlitTransparentZWrite
@queue 3000
@texture _MainTex white
@color _Color 1 1 1 1
@float _Cull 2
@cull [_Cull]
@blend alpha
@depthWrite on

varying vec2 vUv;

@pass Forward
@vertex
void main() {
    vUv = Tile(aUv, _MainTexTiling);
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() { outColor = _Color * texture(_MainTex, vUv); }
