#pragma once
// The app's road at the screen shapes children's tablets and phones have, and the faults of what
// is up, gathered by where they were seen, so one run lists them all.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/render/Screen.h"
#include "tests/autoplay/RoadFixture.h"
#include "tests/layout/ScreenColours.h"
#include "tests/layout/ScreenLayout.h"

namespace velto::test {

// The device a shape stands for and how many of the picture's pixels it fits in an inch: a
// 1024x768 or 1280x800 picture is what a 264 ppi tablet draws at two device pixels to each, a
// phone's picture is its own pixels at 400 ppi, a Chromebook's 135 and a desktop monitor's 96.
struct Shape {
    const char* name;
    int width, height;
    const char* device;
    float pixelsPerInch;
};
constexpr Shape kShapes[] = {
    {"4:3", 1024, 768, "tablet", 264 / 2.0f},     {"16:10", 1280, 800, "tablet", 264 / 2.0f},
    {"Chromebook", 1366, 768, "Chromebook", 135}, {"16:9", 1920, 1080, "desktop", 96},
    {"19.5:9", 2340, 1080, "phone", 400},         {"21:9", 2520, 1080, "phone", 400}};

inline PhysicalSize SizesFor(const Shape& shape) {
    PhysicalSize sizes;
    sizes.pixelsPerMm = shape.pixelsPerInch / 25.4f;
    return sizes;
}

class LayoutTest : public RoadFixture {
  protected:
    // Lays the current scene out at every shape and gathers its faults under `what`.
    void CheckEveryShape(const std::string& what) {
        for (const Shape& shape : kShapes) {
            engine::Screen::SetSize(shape.width, shape.height);
            tw.Frames(2);
            for (auto& fault : ScreenLayout::Read().Faults(SizesFor(shape)))
                faults[what + " at " + shape.name].insert(fault);
        }
        CheckColours(what);
        engine::Screen::SetSize(1920, 1080);
        tw.Frames(1);
    }
    // Words and letters at least 4.5:1 against what is behind them, marks that carry meaning 3:1.
    void CheckColours(const std::string& what) {
        auto low = [&](const std::vector<ColourPair>& pairs, float least) {
            for (auto& pair : pairs)
                if (pair.ratio() < least)
                    faults[what + " colours"].insert(pair.what + " stands out only " +
                                                     std::to_string(pair.ratio()) + ":1");
        };
        std::vector<ColourPair> blanks;
        low(TextColourPairs(), engine::kTextContrast);
        low(TileColourPairs(&blanks), engine::kTextContrast);
        low(blanks, engine::kMarkContrast);
        low(MarkColourPairs(), engine::kMarkContrast);
    }
    void ExpectNoFaults() {
        std::string all;
        for (auto& [where, list] : faults)
            for (auto& f : list)
                all += where + ": " + f + "\n";
        EXPECT_TRUE(faults.empty()) << all;
    }
    std::map<std::string, std::set<std::string>> faults;
};

}  // namespace velto::test
