// Opaque vertex colours times one colour: the stick figures and dotted faces of the guide pictures.
@shader Kuvo/AIBones
@texture _MainTex white
@color _Color 1 1 1 1

#define WITH_VERTEX_COLOR
#include "../include/unlit.glsl"
