// Draws nothing and casts no shadow.
@shader Custom/VoidShader

@pass Forward
@vertex
void main() { gl_Position = vec4(2.0, 2.0, 2.0, 1.0); }

@fragment
void main() { outColor = vec4(0.0); }
