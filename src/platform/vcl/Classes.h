#pragma once
// Objects, components with owners and names, shift states: the base of the component model.
//
// Map of the component model (namespace vcl in platform/vcl, dx in platform/dx):
//   vcl/Classes.h   TObject, TComponent, TShiftState, TNotifyEvent, component errors
//   vcl/Keys.h      virtual key codes (VK_RETURN, VK_F1, ...), the character a key types
//   vcl/Graphics.h  TColor with system colours, ColorToRGB, TFont, text metrics (TextExtent)
//   vcl/Canvas.h    TCanvas, TControlCanvas (drawing through the control's peer, measuring text)
//   vcl/Grids.h     TStringGrid (text cells, column widths, its own canvas)
//   vcl/Peers.h     backend interfaces: one peer class per control kind, TApplicationPeer
//   vcl/Controls.h  TControl, TWinControl (parent, bounds, align, focus, tab order, keys, mouse)
//   vcl/Forms.h     TForm, TApplication, Application(), CreateForm, modal results
//   vcl/StdCtrls.h  TLabel, TEdit, TButton, TRadioButton, TCheckBox
//   vcl/Buttons.h   TBitBtn
//   vcl/ExtCtrls.h  TPanel, TSplitter
//   vcl/ComCtrls.h  TPageControl, TTabSheet
//   vcl/Menus.h     TMenuItem, TPopupMenu
//   vcl/ImgList.h   TImageList
//   vcl/DBClient.h  TField, TClientDataSet (with parsed filters), TDataSource
//   vcl/Dialogs.h   message box flags and results, MessageBox
//   dx/TreeList.h   TdxTreeList, nodes, bands, column kinds, cell styles, the tree list peer
//   dx/DBGrid.h     TdxDBGrid on a TDataSource, summary footer
//   dx/Bar.h        TdxBarManager, TdxBarButton, TdxBarPopupMenu
//   text/Gbk.h, text/FormatFloat.h, text/Utf8.h   code pages, display masks, money format, UTF-8
//
// Ownership: a component made with an owner is destroyed by it; deleting a component removes it
// from its owner. User actions (Click, UserType, UserKeyDown, ...) are the one path by which people
// (through the backend) and tests act; they do nothing where a user could not act.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/vcl/SysUtils.h"

namespace vcl {

/// An operation was not allowed in the object's current state.
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
  ~EInvalidOperation() override;
};

/// A component name that is not valid or already taken under the same owner.
class EComponentError : public Exception {
 public:
  using Exception::Exception;
  ~EComponentError() override;
};

/// Root of the object model: not copyable, destroyed through a virtual destructor.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();
};

/// An event with only its sender.
using TNotifyEvent = std::function<void(TObject* sender)>;

/// Modifier keys and mouse buttons held during an input event.
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };

/// A set of TShiftFlag values; empty when no modifier is held.
class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(TShiftFlag flag) : bits_(flag) {}  // NOLINT(google-explicit-constructor)
  constexpr bool Contains(TShiftFlag flag) const { return (bits_ & flag) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  /// True when Shift, Ctrl or Alt is held (mouse buttons do not count).
  constexpr bool AnyModifier() const { return (bits_ & (ssShift | ssAlt | ssCtrl)) != 0; }
  constexpr unsigned Bits() const { return bits_; }
  constexpr TShiftState operator|(TShiftState other) const { return FromBits(bits_ | other.bits_); }
  constexpr bool operator==(const TShiftState&) const = default;

 private:
  static constexpr TShiftState FromBits(unsigned bits) {
    TShiftState s;
    s.bits_ = bits;
    return s;
  }
  unsigned bits_ = 0;
};
constexpr TShiftState operator|(TShiftFlag a, TShiftFlag b) { return TShiftState(a) | TShiftState(b); }

enum class TOperation { opInsert, opRemove };

/// A named object with an owner that destroys it, found by name among the owner's components.
class TComponent : public TObject {
 public:
  /// Registers with the owner (none when owner is null); the owner deletes it at its own end.
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  /// Names are identifiers, unique under one owner without regard to letter case (empty is allowed).
  void SetName(const std::string& name);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  /// Owned component by position (creation order); EListError outside the range.
  TComponent* Components(int index) const;
  /// Owned component of that name, letters compared without case; null when none.
  TComponent* FindComponent(std::string_view name) const;
  /// Position among the owner's components, -1 without owner.
  int ComponentIndex() const;

  /// Asks to be told (Notification with opRemove) when `other` is destroyed.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);
  /// True while the destructor runs (from the most derived level that marked it).
  bool Destroying() const { return destroying_; }

 protected:
  /// A component this one watches (owned, or asked for with FreeNotification) is being destroyed.
  virtual void Notification(TComponent* component, TOperation operation);
  /// Called after the name changed (lookups keyed by name refresh themselves).
  virtual void NameChanged() {}
  /// Marks the start of destruction; derived destructors call it first.
  void MarkDestroying() { destroying_ = true; }
  /// Destroys every owned component, the last first.
  void DestroyComponents();

 private:
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  TComponent* owner_ = nullptr;
  std::string name_;
  int tag_ = 0;
  bool destroying_ = false;
  std::vector<TComponent*> components_;
  std::unordered_map<std::string, TComponent*> byName_;  // lower-cased name -> owned component
  std::vector<TComponent*> freeNotifies_;
};

/// Lower-cases the letters A to Z (the comparison the model uses for names).
std::string LowerAscii(std::string_view text);
/// Equal without regard to the case of A to Z.
bool SameText(std::string_view a, std::string_view b);

}  // namespace vcl
