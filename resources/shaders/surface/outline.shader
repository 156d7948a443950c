// A hull around the mesh in `_Color`, a fixed number of pixels wide whatever the distance: the back faces, pushed out
// along their normals on the screen and drawn behind the object itself.
@shader Custom/Outline
@queue 2950
@color _Color 1 1 0 1
@float _Width 3
@blend srcAlpha oneMinusSrcAlpha one oneMinusSrcAlpha
@depthWrite off
@cull front

@pass Forward
@vertex
void main() {
    vec4 clip = uModelViewProjection * vec4(aPosition, 1.0);
    vec3 normal = mat3(uViewProjection) * (uNormalMatrix * aNormal);
    vec2 direction = normal.xy;
    float length2 = dot(direction, direction);
    direction = length2 > 1e-12 ? direction * inversesqrt(length2) : vec2(0.0);
    // From pixels to clip units: a pixel is 2 / size of the target, scaled by w so that it survives the divide.
    clip.xy += direction * _Width * 2.0 * uTargetSize.zw * clip.w;
    gl_Position = clip;
}

@fragment
void main() {
    if (_Color.a <= 0.0) discard;
    outColor = _Color;
}
