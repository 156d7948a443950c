@shader kuvo3/Painting/DepthOutput
@texture _DepthTex white

// The camera's window depth in every colour channel: 0 at the near plane, 1 at the far one.
@pass Depth
@fragment
void main() { outColor = vec4(vec3(texture(_DepthTex, vUv).r), 1.0); }
