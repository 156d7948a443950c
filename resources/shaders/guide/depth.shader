// The picture holds the distance along the view: white at the near clip plane, and evenly darker to black at the far.
@shader Kuvo/Guide/Depth
@cull off

varying float vNearness;

@pass Forward
@vertex
float PlaneDistance(float clipDepth) {
    vec4 point = uInverseProjection * vec4(0.0, 0.0, clipDepth, 1.0);
    return point.z / point.w;
}

void main() {
    float far = PlaneDistance(1.0);
    vNearness = (far - (uView * uModel * vec4(aPosition, 1.0)).z) / (far - PlaneDistance(-1.0));
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() { outColor = vec4(SrgbToLinear(vec3(clamp(vNearness, 0.0, 1.0))), 1.0); }
