@shader Hidden/Copy
@texture _MainTex clear

@pass Scaling
@fragment
void main() { outColor = texture(_MainTex, vUv); }

// Between equal sizes, where a filter could only add rounding errors.
@pass Exact
@fragment
void main() { outColor = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0); }

// A picture of premultiplied colours, of the target's size, over what the target holds, where a mesh in the target's
// pixels covers it.
@pass Over
@blend one oneMinusSrcAlpha one oneMinusSrcAlpha
@cull off
@depthTest always
@depthWrite off
@vertex
void main() { gl_Position = uModelViewProjection * vec4(aPosition, 1.0); }
@fragment
void main() { outColor = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0); }
