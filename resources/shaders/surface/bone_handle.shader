// The handle of a bone, seen through the body that it lies in. A round one is outlined where it turns away from the
// viewer. A FACETED one is outlined along its edges, for which the corners of each face must be red, green and blue.
@shader Kuvo/BoneHandle
@queue 3900
@color _Color 1 1 1 1
@color _OutlineColor 0 0 0 1
@float _Alpha 1
// Grows the handle out of its joint.
@float _ScaleFactor 1

@blend premultiplied
@depthTest always
@depthWrite off

varying vec3 vViewNormal;
varying vec3 vToViewer;
varying vec3 vCorner;

@pass Forward
@vertex
void main() {
    vec4 position = vec4(aPosition * _ScaleFactor, 1.0);
    bool isOrthographic = uProjection[3][3] == 1.0;
    vToViewer = isOrthographic ? vec3(0.0, 0.0, -1.0) : -(uView * uModel * position).xyz;
    vViewNormal = mat3(uView) * (uNormalMatrix * aNormal);
    vCorner = aColor.rgb;
    gl_Position = uModelViewProjection * position;
}

@fragment
void main() {
    vec3 normal = normalize(vViewNormal);
    float facing = abs(dot(normal, normalize(vToViewer)));
#ifdef FACETED
    vec3 pixels = vCorner / max(fwidth(vCorner), 1e-6);
    float outline = clamp(1.1 - min(pixels.x, min(pixels.y, pixels.z)), 0.0, 1.0);
#else
    float outline = 1.0 - smoothstep(0.4, 0.75, facing);
#endif
    vec4 color = mix(vec4(_Color.rgb * (0.5 + 0.4 * facing + 0.25 * normal.y), _Color.a), _OutlineColor, outline);
    outColor = vec4(color.rgb, 1.0) * (color.a * _Alpha);
}
