#pragma once

#include <string>
#include <vector>

#include <fmt/format.h>

// Small FBX motions in the text form of the format, which tests write for themselves.

namespace platform::test {

/// An object of the file, placed in its parent as the file's own right-handed space has it.
struct FbxNode {
    std::string name;
    int parent = -1;  ///< An earlier node; -1 for one at the top.
    float x = 0, y = 0, z = 0;
};

/// Keys of one component of an object's "T" (translation) or "R" (rotation, in degrees) channel, by time in seconds.
struct FbxCurve {
    int node = 0;
    char channel = 'R';
    int axis = 0;
    std::vector<std::pair<double, float>> keys;
};

/// A file of those objects and one take of those curves. `unitCentimetres` is how long its unit is.
inline std::string FbxMotion(const std::vector<FbxNode>& nodes, const std::vector<FbxCurve>& curves,
                             const std::string& takeName = "Take 001", double unitCentimetres = 100) {
    constexpr long long kTicksPerSecond = 46186158000;
    std::string objects, connections;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const FbxNode& node = nodes[i];
        objects += fmt::format(
            "\tModel: {}, \"Model::{}\", \"LimbNode\" {{\n\t\tVersion: 232\n\t\tProperties70:  {{\n"
            "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",{},{},{}\n\t\t}}\n\t}}\n",
            1000 + i, node.name, node.x, node.y, node.z);
        connections += fmt::format("\tC: \"OO\",{},{}\n", 1000 + i, node.parent < 0 ? 0 : 1000 + node.parent);
    }
    objects += fmt::format("\tAnimationStack: 900, \"AnimStack::{}\", \"\" {{\n\t}}\n", takeName);
    objects += "\tAnimationLayer: 901, \"AnimLayer::BaseLayer\", \"\" {\n\t}\n";
    connections += "\tC: \"OO\",901,900\n";
    for (size_t c = 0; c < curves.size(); ++c) {
        const FbxCurve& curve = curves[c];
        const size_t curveNode = 3000 + c, keys = 4000 + c;
        objects += fmt::format(
            "\tAnimationCurveNode: {}, \"AnimCurveNode::{}\", \"\" {{\n\t\tProperties70:  {{\n"
            "\t\t\tP: \"d|X\", \"Number\", \"\", \"A\",0\n\t\t\tP: \"d|Y\", \"Number\", \"\", \"A\",0\n"
            "\t\t\tP: \"d|Z\", \"Number\", \"\", \"A\",0\n\t\t}}\n\t}}\n",
            curveNode, curve.channel);
        std::string times, values;
        for (const auto& [time, value] : curve.keys) {
            times += fmt::format("{}{}", times.empty() ? "" : ",", static_cast<long long>(time * kTicksPerSecond));
            values += fmt::format("{}{}", values.empty() ? "" : ",", value);
        }
        objects += fmt::format(
            "\tAnimationCurve: {}, \"AnimCurve::\", \"\" {{\n\t\tDefault: 0\n\t\tKeyVer: 4008\n"
            "\t\tKeyTime: *{} {{\n\t\t\ta: {}\n\t\t}}\n\t\tKeyValueFloat: *{} {{\n\t\t\ta: {}\n\t\t}}\n\t}}\n",
            keys, curve.keys.size(), times, curve.keys.size(), values);
        connections += fmt::format("\tC: \"OO\",{},901\n", curveNode);
        connections += fmt::format("\tC: \"OP\",{},{}, \"{}\"\n", curveNode, 1000 + curve.node,
                                   curve.channel == 'T' ? "Lcl Translation" : "Lcl Rotation");
        connections += fmt::format("\tC: \"OP\",{},{}, \"d|{}\"\n", keys, curveNode, "XYZ"[curve.axis]);
    }
    return fmt::format(
        "; FBX 7.4.0 project file\n"
        "FBXHeaderExtension:  {{\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}}\n"
        "GlobalSettings:  {{\n\tVersion: 1000\n\tProperties70:  {{\n"
        "\t\tP: \"UnitScaleFactor\", \"double\", \"Number\", \"\",{}\n"
        "\t\tP: \"TimeMode\", \"enum\", \"\", \"\",11\n\t}}\n}}\n"
        "Objects:  {{\n{}}}\nConnections:  {{\n{}}}\n",
        unitCentimetres, objects, connections);
}

/// A file of one triangle, as `ObjTriangle`, on an object that its author hid or showed.
inline std::string FbxTriangle(bool shown) {
    return fmt::format(
        "; FBX 7.4.0 project file\n"
        "FBXHeaderExtension:  {{\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}}\n"
        "Objects:  {{\n"
        "\tGeometry: 2000, \"Geometry::tri\", \"Mesh\" {{\n\t\tVertices: *9 {{\n\t\t\ta: 0,0,0,1,0,0,0,1,0\n\t\t}}\n"
        "\t\tPolygonVertexIndex: *3 {{\n\t\t\ta: 0,1,-3\n\t\t}}\n\t}}\n"
        "\tModel: 1000, \"Model::tri\", \"Mesh\" {{\n\t\tVersion: 232\n\t\tProperties70:  {{\n"
        "\t\t\tP: \"Show\", \"bool\", \"\", \"\",{}\n\t\t}}\n\t}}\n"
        "}}\nConnections:  {{\n\tC: \"OO\",1000,0\n\tC: \"OO\",2000,1000\n}}\n",
        shown ? 1 : 0);
}

/// `file`, one of `FbxMotion`, with the triangle of `FbxTriangle` shown on an object of its own at the top.
inline std::string FbxWithTriangle(std::string file) {
    const std::string objects =
        "\tGeometry: 2000, \"Geometry::tri\", \"Mesh\" {\n\t\tVertices: *9 {\n\t\t\ta: 0,0,0,1,0,0,0,1,0\n\t\t}\n"
        "\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n\t\t}\n\t}\n"
        "\tModel: 5000, \"Model::tri\", \"Mesh\" {\n\t\tVersion: 232\n\t}\n";
    file.insert(file.find("}\nConnections:"), objects);
    return file.insert(file.rfind('}'), "\tC: \"OO\",5000,0\n\tC: \"OO\",2000,5000\n");
}

/// The triangle of `FbxTriangle`, shown, with a material whose diffuse colour is `r`, `g`, `b`.
inline std::string FbxColouredTriangle(float r, float g, float b) {
    return fmt::format(
        "; FBX 7.4.0 project file\n"
        "FBXHeaderExtension:  {{\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}}\n"
        "Objects:  {{\n"
        "\tGeometry: 2000, \"Geometry::tri\", \"Mesh\" {{\n\t\tVertices: *9 {{\n\t\t\ta: 0,0,0,1,0,0,0,1,0\n\t\t}}\n"
        "\t\tPolygonVertexIndex: *3 {{\n\t\t\ta: 0,1,-3\n\t\t}}\n"
        "\t\tLayerElementMaterial: 0 {{\n\t\t\tVersion: 101\n\t\t\tName: \"\"\n"
        "\t\t\tMappingInformationType: \"AllSame\"\n\t\t\tReferenceInformationType: \"IndexToDirect\"\n"
        "\t\t\tMaterials: *1 {{\n\t\t\t\ta: 0\n\t\t\t}}\n\t\t}}\n"
        "\t\tLayer: 0 {{\n\t\t\tVersion: 100\n\t\t\tLayerElement:  {{\n\t\t\t\tType: \"LayerElementMaterial\"\n"
        "\t\t\t\tTypedIndex: 0\n\t\t\t}}\n\t\t}}\n\t}}\n"
        "\tModel: 1000, \"Model::tri\", \"Mesh\" {{\n\t\tVersion: 232\n\t}}\n"
        "\tMaterial: 3000, \"Material::skin\", \"\" {{\n\t\tVersion: 102\n\t\tShadingModel: \"lambert\"\n"
        "\t\tProperties70:  {{\n\t\t\tP: \"DiffuseColor\", \"Color\", \"\", \"A\",{},{},{}\n\t\t}}\n\t}}\n"
        "}}\nConnections:  {{\n\tC: \"OO\",1000,0\n\tC: \"OO\",2000,1000\n\tC: \"OO\",3000,1000\n}}\n",
        r, g, b);
}

/// The triangle of `FbxTriangle`, shown, in a file that stands z up with its front towards -y, as many tools write:
/// the triangle lies on the ground, its corner (0, 1, 0) behind the others. Its unit is the metre.
inline std::string FbxTriangleZUp() {
    std::string file = FbxTriangle(true);
    const std::string axes =
        "GlobalSettings:  {\n\tVersion: 1000\n\tProperties70:  {\n"
        "\t\tP: \"UpAxis\", \"int\", \"Integer\", \"\",2\n\t\tP: \"UpAxisSign\", \"int\", \"Integer\", \"\",1\n"
        "\t\tP: \"FrontAxis\", \"int\", \"Integer\", \"\",1\n\t\tP: \"FrontAxisSign\", \"int\", \"Integer\", \"\",-1\n"
        "\t\tP: \"CoordAxis\", \"int\", \"Integer\", \"\",0\n\t\tP: \"CoordAxisSign\", \"int\", \"Integer\", \"\",1\n"
        "\t\tP: \"UnitScaleFactor\", \"double\", \"Number\", \"\",100\n\t}\n}\n";
    return file.insert(file.find("Objects:"), axes);
}

/// A humanoid skeleton in T-pose, one metre to the hips, facing +z with its left at +x, its bones named by `nameOf`
/// from the standard bone names ("LeftUpperArm").
template <class NameOf>
std::vector<FbxNode> FbxHumanoid(NameOf nameOf) {
    struct Bone {
        const char* name;
        int parent;
        float x, y, z;  // In the parent.
    };
    static constexpr Bone kBones[] = {
        {"Hips", -1, 0, 1, 0},
        {"Spine", 0, 0, 0.1f, 0},
        {"Chest", 1, 0, 0.2f, 0},
        {"Neck", 2, 0, 0.2f, 0},
        {"Head", 3, 0, 0.1f, 0},
        {"LeftShoulder", 2, 0.05f, 0.15f, 0},
        {"LeftUpperArm", 5, 0.15f, 0, 0},
        {"LeftLowerArm", 6, 0.25f, 0, 0},
        {"LeftHand", 7, 0.25f, 0, 0},
        {"RightShoulder", 2, -0.05f, 0.15f, 0},
        {"RightUpperArm", 9, -0.15f, 0, 0},
        {"RightLowerArm", 10, -0.25f, 0, 0},
        {"RightHand", 11, -0.25f, 0, 0},
        {"LeftUpperLeg", 0, 0.1f, -0.05f, 0},
        {"LeftLowerLeg", 13, 0, -0.45f, 0},
        {"LeftFoot", 14, 0, -0.42f, 0},
        {"RightUpperLeg", 0, -0.1f, -0.05f, 0},
        {"RightLowerLeg", 16, 0, -0.45f, 0},
        {"RightFoot", 17, 0, -0.42f, 0},
    };
    std::vector<FbxNode> nodes;
    for (const Bone& bone : kBones)
        nodes.push_back({nameOf(std::string(bone.name)), bone.parent, bone.x, bone.y, bone.z});
    return nodes;
}

}  // namespace platform::test
