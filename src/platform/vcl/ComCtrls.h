#pragma once
// TPageControl and TTabSheet (map of the model: Classes.h).
#include <vector>

#include "platform/vcl/Controls.h"

namespace vcl {

class TPageControl;

/// One page of a page control; only the active page is visible.
class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return pageControl_; }
  /// Adds the sheet as the last page of `control` (and makes it the sheet's parent).
  void SetPageControl(TPageControl* control);
  /// Position among the pages.
  int PageIndex() const;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool visible);

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

using TTabChangingEvent = std::function<void(TObject* sender, bool& allowChange)>;

/// Tabbed pages; the active page fills the page area.
class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;
  int PageCount() const { return static_cast<int>(pages_.size()); }
  /// Page by position; EListError outside the range.
  TTabSheet* Pages(int index) const;
  int ActivePageIndex() const;
  /// Programmatic choice of the page (no OnChanging / OnChange, as on the original platform).
  void SetActivePageIndex(int index);
  TTabSheet* ActivePage() const { return activePage_; }
  void SetActivePage(TTabSheet* page);

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;

  /// The user clicks the tab of page `index`: OnChanging may refuse, then the page changes, OnChange.
  void UserSelect(int index);

 protected:
  void ReplayToPeer() override;
  void AdjustClientRect(TRect& rect) const override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void ShowActive();
  TPageControlPeer* PagePeer() const { return dynamic_cast<TPageControlPeer*>(Peer()); }

  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
};

}  // namespace vcl
