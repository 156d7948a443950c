// The cell lines of one plane, a pixel wide at any distance. Cells that get too small to tell apart give way to
// blocks of ten, and the plane fades out towards its edge.
@shader kuvo3/XZGrid_Plane
@queue 2900
@float _CellSizeX 0.3
@float _CellSizeZ 0.3
@vector _GridOrigin 0 0 0 0
@vector _GridRight 1 0 0 0
@vector _GridLook 0 0 1 0
@color _LineColor 0.63 0.63 0.63 1

uniform mat4 _TransformMatrix;
varying vec2 vUv;
varying vec2 vCell;

@pass
@blend srcAlpha oneMinusSrcAlpha one oneMinusSrcAlpha
@depthWrite off
@depthOffset -1 -2
@cull off

@vertex
void main() {
    vec4 world = _TransformMatrix * vec4(aPosition, 1.0);
    vec3 offset = world.xyz - _GridOrigin.xyz;
    vUv = aUv;
    vCell = vec2(dot(offset, _GridRight.xyz) / _CellSizeX, dot(offset, _GridLook.xyz) / _CellSizeZ);
    gl_Position = uViewProjection * world;
}

@fragment
float Lines(vec2 cell) {
    vec2 dx = dFdx(cell), dy = dFdy(cell);
    vec2 cellsPerPixel = max(sqrt(dx * dx + dy * dy), 1e-6);
    vec2 pixelsAway = abs(fract(cell + 0.5) - 0.5) / cellsPerPixel;
    vec2 coverage = max(1.0 - pixelsAway, 0.0);
    return max(coverage.x, coverage.y) * (1.0 - smoothstep(0.06, 0.4, max(cellsPerPixel.x, cellsPerPixel.y)));
}

void main() {
    float lines = max(0.45 * Lines(vCell), 0.8 * Lines(vCell / 10.0));
    float edge = 1.0 - smoothstep(0.25, 0.5, length(vUv - 0.5));
    outColor = vec4(_LineColor.rgb, _LineColor.a * lines * edge);
}
