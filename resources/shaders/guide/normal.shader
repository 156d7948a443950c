// The picture holds the view normal, from -1 to 1 as 0 to 255.
@shader Kuvo/Guide/Normal
@cull off

#include "../include/view_normal.glsl"

void main() { outColor = vec4(SrgbToLinear(ViewNormal() * 0.5 + 0.5), 1.0); }
