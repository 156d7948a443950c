// The edges of a mesh's triangles, alone. The corners of each triangle are painted red, green and blue, so a channel
// falls to zero along the edge opposite its corner; the thinnest channel marks the edge. Where its neighbours left a
// triangle two corners of one colour, the missing colour is zero all over it and marks no edge: that triangle shows
// the edges that its other channels find, and is never filled.
@shader Kuvo/CrossPlatformWireframe
@color _Wireframe_Color 0.12 0.12 0.14 1
// From 0 to 1: 1 draws lines of about three pixels.
@float _Wireframe_Thickness 0.5
@cull off
// Drawn over the object's own surface, which lies at the same depth.
@depthOffset -1 -1

varying vec3 vCorner;

@pass Forward
@vertex
void main() {
    vCorner = aColor.rgb;
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() {
    vec3 slope = fwidth(vCorner);
    // A channel that does not change over the triangle lies at no edge.
    vec3 pixels = mix(vCorner / max(slope, 1e-6), vec3(1e6), step(slope, vec3(1e-6)));
    float width = 0.5 + 2.5 * clamp(_Wireframe_Thickness, 0.0, 1.0);
    float line = clamp(width - min(pixels.x, min(pixels.y, pixels.z)), 0.0, 1.0);
    if (line < 0.5) discard;
    outColor = vec4(_Wireframe_Color.rgb, 1.0);
}
