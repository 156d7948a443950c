#include "import/service/arrival_size.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace Kuvo3 {
namespace {

TEST(ArrivalSize, OnlyAModelFarFromAFiguresSizeIsOfferedThePowerOfTenThatSuitsOne) {
    struct Case {
        float side;                  // Metres.
        std::optional<float> scale;  // None: left as it is.
    };
    const Case cases[] = {
        {743, 0.001f},       // Millimetres: 0.743 m, nearer a figure's 1.6 m than 7.43 m is.
        {160, 0.01f},        // Centimetres.
        {41, 0.1f},          // Just past 25 figures.
        {40, std::nullopt},  // A house or a tree.
        {1.6f, std::nullopt},
        {0.04f, std::nullopt},  // A ring.
        {0.03f, 100.0f},        // Below a fiftieth of a figure: 3 m, nearer than 0.3 m.
        {0.0001f, 10000.0f},
        {0, std::nullopt},
        {std::numeric_limits<float>::infinity(), std::nullopt},
        {std::nanf(""), std::nullopt},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.side);
        const std::optional<SizeOffer> offer = OfferFor(example.side);
        ASSERT_EQ(offer.has_value(), example.scale.has_value());
        if (!offer) continue;
        EXPECT_FLOAT_EQ(offer->scale, *example.scale);
        EXPECT_EQ(offer->largestSide, example.side);
    }
}

}  // namespace
}  // namespace Kuvo3
