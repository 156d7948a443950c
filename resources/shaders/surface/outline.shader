// A hull around the mesh in `_Color`, a fixed number of pixels wide whatever the distance: the back faces, pushed out
// on the screen and drawn behind the object itself. They go out along their normals and away from the middle of the
// mesh, so that the hull stays closed around hard edges, where the normals of neighbouring faces part.
@shader Custom/Outline
@queue 2950
@color _Color 1 1 0 1
@float _Width 3
@blend srcAlpha oneMinusSrcAlpha one oneMinusSrcAlpha
@depthWrite off
@cull front

vec2 Direction(vec2 v) {
    float length2 = dot(v, v);
    return length2 > 1e-12 ? v * inversesqrt(length2) : vec2(0.0);
}

@pass Forward
@vertex
void main() {
    vec4 clip = uModelViewProjection * vec4(aPosition, 1.0);
    vec4 middle = uModelViewProjection * vec4(0.0, 0.0, 0.0, 1.0);
    vec2 along = Direction((mat3(uViewProjection) * (uNormalMatrix * aNormal)).xy);
    vec2 away = Direction(clip.xy / clip.w - middle.xy / middle.w);
    vec2 direction = Direction(along + 2.0 * away);
    // From pixels to clip units: a pixel is 2 / size of the target, scaled by w so that it survives the divide.
    clip.xy += direction * _Width * 2.0 * uTargetSize.zw * clip.w;
    gl_Position = clip;
}

@fragment
void main() {
    if (_Color.a <= 0.0) discard;
    outColor = _Color;
}
