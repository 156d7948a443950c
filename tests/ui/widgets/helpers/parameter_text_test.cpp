#include "ui/widgets/helpers/parameter_text.h"

#include <string_view>

#include <gtest/gtest.h>

#include "platform/base/error.h"

namespace KuvoLab {
namespace {

struct Case {
    std::any parameter;
    std::string text;      ///< Its text form, which names an object.
    std::string asString;  ///< What a listener that dispatches on labels reads.
};

// A label that arrives as a number must not be mistaken for a label of that number's text.
TEST(ParameterText, OnlyTextIsALabelWhileNumbersAndFlagsStillNameObjects) {
    const Case cases[] = {
        {std::any(std::string("走路")), "走路", "走路"},
        {std::any("左手"), "左手", "左手"},
        {std::any(std::string_view("右手")), "右手", "右手"},
        {std::any(static_cast<const char*>(nullptr)), "", ""},
        {std::any(7), "7", ""},
        {std::any(int64_t{-12}), "-12", ""},
        {std::any(0.5f), "0.5", ""},
        {std::any(true), "True", ""},
        {std::any(), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParameterText(c.parameter), c.text) << c.parameter.type().name();
        EXPECT_EQ(StringParameter(c.parameter), c.asString) << c.parameter.type().name();
    }
    struct Unnamed {};
    EXPECT_THROW(ParameterText(std::any(Unnamed{})), platform::Error);
    EXPECT_EQ(StringParameter(std::any(Unnamed{})), "");
}

}  // namespace
}  // namespace KuvoLab
