// The edges of a mesh's triangles, over a fill that may be clear. The corners of each triangle must be red, green and
// blue, as a MeshWireframeComputor makes them: a channel then falls to zero along the edge opposite its corner.
@shader Kuvo/TriangleEdges
@color _Color 0.1 0.1 0.12 1
@color _FillColor 0.8 0.8 0.8 1
// In pixels.
@float _Width 1.5

varying vec3 vCorner;

@pass Forward
@vertex
void main() {
    vCorner = aColor.rgb;
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() {
    // A colour that none of the corners has marks no edge.
    vec3 pixels = (vCorner + 1e-3) / max(fwidth(vCorner), 1e-6);
    float line = clamp(0.5 * _Width + 0.5 - min(pixels.x, min(pixels.y, pixels.z)), 0.0, 1.0);
    if (max(line, _FillColor.a) < 0.5) discard;
    outColor = vec4(mix(_Color.rgb, _FillColor.rgb, (1.0 - line) * _FillColor.a), 1.0);
}
