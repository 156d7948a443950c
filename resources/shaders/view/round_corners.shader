// An image of the canvas with rounded corners. _Ratio is its width over its height, and _Radius a share of its height.
@shader Kuvo/RoundCorners
@queue 3000
@texture _MainTex white
@float _Ratio 1
@float _Radius 0

varying vec2 vUv;
varying vec4 vColor;

@pass
@blend srcAlpha oneMinusSrcAlpha one oneMinusSrcAlpha
@depthTest always
@depthWrite off
@cull off

@vertex
void main() {
    vUv = aUv;
    vColor = SrgbToLinear(aColor);
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() {
    vec2 size = vec2(_Ratio, 1.0);
    float radius = clamp(_Radius, 0.0, 0.5 * min(size.x, size.y));
    float outside = length(max((abs(vUv - 0.5) - 0.5) * size + radius, 0.0)) - radius;
    outColor = texture(_MainTex, vUv) * vColor;
    if (radius > 0.0) outColor.a *= clamp(0.5 - outside / fwidth(vUv.y), 0.0, 1.0);
}
