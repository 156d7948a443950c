// A sky covers the view at the far plane, behind all that has been drawn. The including file goes on with its fragment stage.
@color _Tint 1 1 1 1
@float _Exposure 1
// In degrees about the vertical.
@float _Rotation 0

uniform mat4 _ClipToDirection;
varying vec3 vDirection;

// Short of the largest half float, so that a sun in the picture cannot become infinite.
vec3 Exposed(vec3 color) { return min(color * _Tint.rgb * max(_Exposure, 0.0), 60000.0); }

@pass Sky
@depthWrite off
@cull off

@vertex
void main() {
    vec3 direction = (_ClipToDirection * vec4(aPosition.xy, 0.0, 1.0)).xyz;
    float c = cos(radians(_Rotation)), s = sin(radians(_Rotation));
    vDirection = vec3(c * direction.x - s * direction.z, direction.y, s * direction.x + c * direction.z);
    gl_Position = vec4(aPosition.xy, 1.0, 1.0);
}
