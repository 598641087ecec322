/*
 * Keeps the ownership tree of components, the name lookup within each owner, and the mutual watch
 * lists that announce a component's end. A constructor given an owner enters the component there,
 * and SetName keeps the owner's byName_ in step. Destruction tells the watchers, then deletes the
 * owned components, then leaves the owner. All these links are raw pointers held on both sides, so
 * a change on one side has to be mirrored on the other.
 */
#include "platform/vcl/Classes.h"

#include <algorithm>

namespace vcl {

EInvalidOperation::~EInvalidOperation() = default;
EComponentError::~EComponentError() = default;
TObject::~TObject() = default;

// Bytes outside A to Z pass unchanged, so UTF-8 sequences stay intact and the result does not
// depend on the locale.
std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

namespace {
bool IsIdentifier(std::string_view name) {
  if (name.empty()) return true;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!alpha(name[0])) return false;
  return std::all_of(name.begin(), name.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}
}  // namespace

TComponent::TComponent(TComponent* owner) {
  if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Set first, so that RemoveComponent, reached from each owned component as it dies, does not
  // call Notification on an object already being torn down.
  destroying_ = true;
  // Tell everyone who watches this component, then stop watching others.
  const std::vector<TComponent*> watchers = freeNotifies_;
  // The loop walks a copy because a Notification handler may call RemoveFreeNotification, which
  // edits this list. Each watcher loses its link back before it is told.
  freeNotifies_.clear();
  for (TComponent* w : watchers) {
    auto& theirs = w->freeNotifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    w->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  // Reads back() afresh each round, since one deletion may take other components out of the list
  // too.
  while (!components_.empty()) {
    TComponent* last = components_.back();
    delete last;  // removes itself from components_
  }
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component->name_.empty()) {
    const std::string key = LowerAscii(component->name_);
    // Thrown before either container changes, so a refused component leaves the owner as it was.
    if (byName_.count(key) != 0) throw EComponentError("A component named " + component->name_ + " already exists");
    byName_[key] = component;
  }
  components_.push_back(component);
  component->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  // A component not in the list is ignored, so its owner_ stays as it is.
  if (it == components_.end()) return;
  components_.erase(it);
  if (!component->name_.empty()) byName_.erase(LowerAscii(component->name_));
  component->owner_ = nullptr;
  if (!destroying_) Notification(component, TOperation::opRemove);
}

void TComponent::SetName(const std::string& name) {
  if (name == name_) return;
  if (!IsIdentifier(name)) throw EComponentError("'" + name + "' is not a valid component name");
  if (owner_ != nullptr) {
    const std::string key = LowerAscii(name);
    if (!name.empty()) {
      auto it = owner_->byName_.find(key);
      // An entry that is this component itself is no clash, which permits a change of case only,
      // such as "Edit1" to "edit1".
      if (it != owner_->byName_.end() && it->second != this) {
        throw EComponentError("A component named " + name + " already exists");
      }
    }
    // The old key goes before the new one is set; in a case-only rename both keys are equal, and
    // the reverse order would erase the fresh entry.
    if (!name_.empty()) owner_->byName_.erase(LowerAscii(name_));
    if (!name.empty()) owner_->byName_[key] = this;
  }
  name_ = name;
  NameChanged();
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return components_[static_cast<std::size_t>(index)];
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  auto it = byName_.find(LowerAscii(name));
  return it == byName_.end() ? nullptr : it->second;
}

// A linear search on each call, as positions shift whenever an earlier component leaves.
int TComponent::ComponentIndex() const {
  if (owner_ == nullptr) return -1;
  const auto& list = owner_->components_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TComponent::FreeNotification(TComponent* other) {
  if (other == nullptr || other == this) return;
  // Asking twice adds nothing. Both lists receive an entry, so whichever of the two dies first
  // notifies the other and removes itself there.
  if (std::find(other->freeNotifies_.begin(), other->freeNotifies_.end(), this) == other->freeNotifies_.end()) {
    other->freeNotifies_.push_back(this);
    freeNotifies_.push_back(other);
  }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  if (other == nullptr) return;
  // Cuts the link on both sides, so afterwards neither is told of the other's end through these
  // lists.
  auto& theirs = other->freeNotifies_;
  theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
  freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), other), freeNotifies_.end());
}

void TComponent::Notification(TComponent*, TOperation) {}

}  // namespace vcl
