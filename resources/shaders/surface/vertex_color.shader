// The colours of the vertices times a colour and a texture, unlit and two-sided: for lines and handles.
@shader Kuvo/VertexColor
@texture _MainTex white
@color _Color 1 1 1 1
@float _Cull 0

#define WITH_VERTEX_COLOR
#include "../include/unlit.glsl"
