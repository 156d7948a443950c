// A net of contour lines in the object's own space, over a fill that may be clear. It needs nothing of the mesh, so it
// can take the place of any material.
@shader Kuvo/Wire
@color _Color 0.1 0.1 0.12 1
@color _FillColor 0.8 0.8 0.8 1
// In metres.
@float _Spacing 0.05

varying vec3 vCell;
varying vec3 vNormal;

@pass Forward
@vertex
void main() {
    vCell = aPosition / _Spacing;
    vNormal = mat3(uView) * uNormalMatrix * aNormal;
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() {
    // A face that lies level with one set of lines gets none of those.
    vec3 pace = fwidth(vCell), pixels = (abs(fract(vCell + 0.37) - 0.5) + 1e-3) / max(pace, 1e-6);
    float line = clamp(1.0 - min(pixels.x, min(pixels.y, pixels.z)), 0.0, 1.0);
    if (max(line, _FillColor.a) < 0.5) discard;
    vec3 fill = _FillColor.rgb * mix(0.35, 1.0, abs(normalize(vNormal).z));
    outColor = vec4(mix(_Color.rgb, fill, (1.0 - line) * _FillColor.a), 1.0);
}
