@shader Kuvo/Sky/Cubemap
@cube _MainTex gray

#include "../include/sky.glsl"

@fragment
#include "../include/dither.glsl"

void main() { outColor = vec4(Dither(Exposed(texture(_MainTex, vDirection).rgb)), 1.0); }
