// A colour times a texture, exactly as they are.
@shader Kuvo/Unlit
@texture _MainTex white
@color _Color 1 1 1 1

#include "../include/unlit.glsl"
