// The picture holds the nearness of each point, as a generator of pictures reads a depth guide: the inverse of its
// distance along the view, spread over the whole grey scale between `_DepthSpan`'s nearest (white) and farthest (black)
// distances. Inverse distance gives near things more of the scale, as the eye does; the empty sky stays black.
@shader Kuvo/Guide/Depth
@cull off
@vector _DepthSpan 1 100 0 0

varying float vDistance;

@pass Forward
@vertex
void main() {
    vDistance = (uView * uModel * vec4(aPosition, 1.0)).z;
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() {
    float nearest = max(_DepthSpan.x, 1e-4), farthest = max(_DepthSpan.y, nearest);
    float span = 1.0 / nearest - 1.0 / farthest;
    float nearness = span > 1e-6 ? (1.0 / max(vDistance, 1e-4) - 1.0 / farthest) / span : 1.0;
    outColor = vec4(SrgbToLinear(vec3(clamp(nearness, 0.0, 1.0))), 1.0);
}
