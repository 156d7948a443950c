@shader Hidden/Copy
@texture _MainTex clear

@pass
@fragment
void main() { outColor = texture(_MainTex, vUv); }
