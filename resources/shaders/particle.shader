@shader Kuvo/Particle
@queue 3000
@color _Color 1 1 1 1
@texture _MainTex white
// How much of the radius fades out towards the rim. 0 keeps the whole square, for textures with their own outline.
@float _Softness 1
// From 0, which covers what is behind as smoke does, to 1, which only adds light as sparks do.
@float _Glow 0

varying vec2 vUv;
varying vec4 vColor;

@pass Forward
@blend premultiplied
@depthWrite off
@cull off

@vertex
void main() {
    vUv = aUv;
    vColor = SrgbToLinear(aColor) * _Color;
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() {
    vec4 color = texture(_MainTex, Tile(vUv, _MainTexTiling)) * vColor;
    if (_Softness > 0.0) color.a *= smoothstep(0.0, _Softness, 1.0 - length(vUv * 2.0 - 1.0));
    outColor = vec4(color.rgb * color.a, color.a * (1.0 - _Glow));
}
