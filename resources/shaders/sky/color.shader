@shader Kuvo/Sky/Color

#include "../include/sky.glsl"

@fragment
void main() { outColor = vec4(Exposed(vec3(1.0)), 1.0); }
