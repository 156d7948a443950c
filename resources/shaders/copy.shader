@shader Hidden/Copy
@texture _MainTex clear

@pass Scaling
@fragment
void main() { outColor = texture(_MainTex, vUv); }

// Between equal sizes, where a filter could only add rounding errors.
@pass Exact
@fragment
void main() { outColor = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0); }
