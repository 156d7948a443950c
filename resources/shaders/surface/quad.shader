// A picture in the scene, unlit and with its own transparency.
@shader Kuvo/Quad
@queue 3000
@texture _MainTex white
@color _Color 1 1 1 1
// 1 flips the picture from left to right, and from top to bottom.
@int _Hor 0
@int _Ver 0
// 1 slides the picture by _Scroll of its size, towards _Angle degrees from its right.
@int _IsUVAnim 0
@float _Angle 0
@float _Scroll 0

varying vec2 vUv;

@pass Forward
@blend premultiplied

@vertex
void main() {
    vec2 uv = aUv - float(_IsUVAnim) * _Scroll * vec2(cos(radians(_Angle)), sin(radians(_Angle)));
    vUv = Tile(mix(uv, 1.0 - uv, vec2(_Hor, _Ver)), _MainTexTiling);
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() {
    vec4 color = _Color * textureGrad(_MainTex, _IsUVAnim == 1 ? fract(vUv) : vUv, dFdx(vUv), dFdy(vUv));
    // Clear parts must not hide what is drawn behind them later.
    if (color.a < 0.004) discard;
    outColor = vec4(color.rgb, 1.0) * color.a;
}
