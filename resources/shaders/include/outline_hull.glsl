// The slightly swollen copy of a mesh whose back shows around it as its outline. `width` is the material's, times any
// multiplier. The line keeps its width on the page until the figure is so small that the line would swallow it.
// Pushing the copy back keeps it from breaking through in creases.
vec3 OutlineHull(vec3 position, vec3 normal, vec3 towardsEye, float width) {
    float metresPerPage = 2.0 * (uViewProjection * vec4(position, 1.0)).w / abs(uProjection[1][1]);
    return position + (normal - towardsEye) * (width * 0.0026 * min(metresPerPage, 4.0));
}
