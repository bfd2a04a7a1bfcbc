#pragma once
// Sets the virtual screen for the life of a test and puts the previous size back afterwards, so
// one test's 4:3 screen does not leak into the next.

#include "engine/render/Screen.h"

namespace velto::test {

class HeadlessScreen {
  public:
    HeadlessScreen(int width, int height)
        : oldWidth_(engine::Screen::width()), oldHeight_(engine::Screen::height()) {
        engine::Screen::SetSize(width, height);
    }
    ~HeadlessScreen() { engine::Screen::SetSize(oldWidth_, oldHeight_); }
    HeadlessScreen(const HeadlessScreen&) = delete;
    HeadlessScreen& operator=(const HeadlessScreen&) = delete;

  private:
    int oldWidth_, oldHeight_;
};

}  // namespace velto::test
