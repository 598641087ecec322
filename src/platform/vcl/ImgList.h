#pragma once
// TImageList: a numbered set of small pictures, named for the backend (map of the model: Classes.h).
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"

namespace vcl {

/// Images of one size; each has a name the backend maps to a picture.
class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* owner) : TComponent(owner) {}
  int Width() const { return width_; }
  void SetWidth(int width) { width_ = width; }
  int Height() const { return height_; }
  void SetHeight(int height) { height_ = height; }
  int Count() const { return static_cast<int>(names_.size()); }
  /// Appends an image; returns its index.
  int Add(const std::string& name) {
    names_.push_back(name);
    return Count() - 1;
  }
  /// Name of image `index`; empty outside the range.
  std::string ImageName(int index) const {
    return index >= 0 && index < Count() ? names_[static_cast<std::size_t>(index)] : std::string();
  }

 private:
  int width_ = 16;
  int height_ = 16;
  std::vector<std::string> names_;
};

}  // namespace vcl
