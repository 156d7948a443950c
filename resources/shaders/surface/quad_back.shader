// The back of a picture: a grey plate with a rim that is equally wide at any size.
@shader Kuvo/QuadBack
@color _Color 0.72 0.73 0.75 1
// The picture's size in metres.
@float _ScaleX 1
@float _ScaleY 1

varying vec2 vUv;

@pass Forward
@vertex
void main() {
    vUv = aUv;
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() {
    vec2 inset = min(vUv, 1.0 - vUv) * abs(vec2(_ScaleX, _ScaleY));
    float edge = min(inset.x, inset.y), blur = fwidth(edge);
    outColor = vec4(_Color.rgb * mix(0.45, 1.0, smoothstep(0.015 - blur, 0.015 + blur, edge)), 1.0);
}
