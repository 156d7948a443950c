// A plate with round corners and a rim, on a quad. Lengths are in the units of `_Size`.
@shader Kuvo/MarkerBadge
@queue 2900
@color _Color 1 1 1 1
@color _InnerColor 0.2 0.2 0.2 1
@vector _Size 1 1 0 0
@float _Radius 0.5
@float _Rim 0.12
@blend srcAlpha oneMinusSrcAlpha one oneMinusSrcAlpha
@cull off

varying vec2 vPlace;

@pass Forward
@vertex
void main() {
    vPlace = (aUv - 0.5) * _Size.xy;
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() {
    vec2 corner = abs(vPlace) - 0.5 * _Size.xy + _Radius;
    float depth = _Radius - length(max(corner, 0.0)) - min(max(corner.x, corner.y), 0.0);
    float pixel = max(length(dFdx(vPlace)), 1e-6);
    if (depth <= 0.0) discard;
    outColor = mix(_Color, _InnerColor, clamp((depth - _Rim) / pixel + 0.5, 0.0, 1.0));
    outColor.a *= min(depth / pixel, 1.0);
}
