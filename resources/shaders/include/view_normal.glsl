// For shaders that need no lights. The including file sets its state first, and goes on with its fragment stage.
varying vec3 vNormal;
varying vec3 vViewPosition;

@pass Forward
@vertex
void main() {
    vNormal = uNormalMatrix * aNormal;
    vViewPosition = (uView * uModel * vec4(aPosition, 1.0)).xyz;
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
// x is to the right of the picture, y up, and z towards the viewer.
vec3 ViewNormal() {
    vec3 right = uInverseView[0].xyz, up = uInverseView[1].xyz;
    return normalize((gl_FrontFacing ? vNormal : -vNormal) * mat3(right, up, cross(up, right)));
}
