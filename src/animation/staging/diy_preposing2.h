#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Kuvo3 {

// What the presets' authors keep beside a preset's file, as plain JSON records: which object of which frame is which,
// and how the constraints of a frame link them. A preset's origin indexes and constraint sliders can be edited there
// and read back into the preset. Members that a record leaves out are null.

/// One slider of a constraint: the object that pulls, by origin index, and the bone it pulls at.
struct ConstraintSlider2 {
    int cstIndex = 0;
    std::string cstName;
    std::string boneName;
};

/// One kind of constraint with its sliders.
struct ConstraintNode2 {
    std::string cstType;  ///< The name of the constraint type: "CstPos", "CstRot", "CstScale", "CstAim" or "CstParent".
    std::vector<ConstraintSlider2> sliders;
};

/// A constraint object of a frame.
struct ConstraintInfo2 {
    int targetIndex = 0;
    std::vector<ConstraintNode2> nodes;
};

/// One recorded object of a frame.
struct ArchiveNode2 {
    std::string id;
    int originIndex = 0;
    std::optional<std::string> name;
    int index = 0;
    std::optional<ConstraintInfo2> cst;  ///< Only a constraint has one.
};

struct DIYFrame2 {
    std::string fName;
    std::optional<std::string> fType;  ///< "Static", "Noted", "Animated" or "Interaction".
    std::vector<ArchiveNode2> nodes;
};

struct DIYPreposing2 {
    std::string id;
    std::vector<std::string> baseId;
    std::vector<DIYFrame2> frames;
};

}  // namespace Kuvo3
