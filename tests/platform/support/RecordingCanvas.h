#pragma once
// A control backend whose drawing surface writes each drawing call as one line of text.
#include <string>
#include <vector>

#include "platform/vcl/Peers.h"

namespace testing_support {

class RecordingCanvas : public vcl::TCanvasPeer {
 public:
  void DrawText(int x, int y, const std::string& text, const vcl::TFont& font) override {
    calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + text + " " + font.name +
                    " " + std::to_string(font.height));
  }
  void FillRect(int left, int top, int right, int bottom, vcl::TColor color) override {
    calls.push_back("fill " + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) +
                    "," + std::to_string(bottom) + " " + std::to_string(color));
  }
  void DrawLine(int x1, int y1, int x2, int y2, vcl::TColor color) override {
    calls.push_back("line " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                    std::to_string(y2) + " " + std::to_string(color));
  }
  std::vector<std::string> calls;
};

/// A control peer that offers the recording surface.
class DrawablePeer : public vcl::TWinControlPeer {
 public:
  vcl::TCanvasPeer* Canvas() override { return &surface; }
  RecordingCanvas surface;
};

}  // namespace testing_support
