// One colour, shaded as if by a lamp above the viewer, so that a helper object shows its form in any light.
@shader Kuvo/MarkerShape
@color _Color 1 1 1 1

varying vec3 vViewNormal;

@pass Forward
@vertex
void main() {
    vViewNormal = mat3(uView) * (uNormalMatrix * aNormal);
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() {
    vec3 normal = normalize(vViewNormal);
    float light = 0.3 + 0.55 * abs(normal.z) + 0.3 * normal.y;
    outColor = vec4(_Color.rgb * clamp(light, 0.15, 1.0), 1.0);
}
