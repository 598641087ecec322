/*
 * Keeps a page control and its sheets in step: the control lists its sheets in pages_, and each
 * sheet points back through pageControl_. SetPageControl on the sheet drives joining and leaving,
 * while InsertPage and RemovePage correct the list, the active page and the peer. ShowActive then
 * hides the other sheets and shows the active one.
 */
#include "platform/vcl/ComCtrls.h"

#include <algorithm>

#include "platform/vcl/Forms.h"

namespace vcl {

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  SetControlStyleDefaults(clBtnFace, false);
  SetAlign(TAlign::alClient);
}

TTabSheet::~TTabSheet() {
  MarkDestroying();
  if (pageControl_ != nullptr) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* control) {
  if (control == pageControl_) return;
  // RemovePage reads the sheet's index through pageControl_, so the old link must still be in
  // place here.
  if (pageControl_ != nullptr) pageControl_->RemovePage(this);
  pageControl_ = control;
  SetParent(control);
  if (pageControl_ != nullptr) pageControl_->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (pageControl_ == nullptr) return -1;
  const auto& pages = pageControl_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetTabVisible(bool visible) {
  if (visible == tabVisible_) return;
  tabVisible_ = visible;
  if (pageControl_ != nullptr) {
    if (auto* p = pageControl_->PagePeer()) p->PagesChanged();
  }
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
  MarkDestroying();
  // Child sheets are deleted later by the TWinControl destructor; with the link cut, their
  // destructors no longer call RemovePage on this object.
  for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
  pages_.clear();
  activePage_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) throw EListError("Page index out of bounds (" + std::to_string(index) + ")");
  return pages_[static_cast<std::size_t>(index)];
}

int TPageControl::ActivePageIndex() const { return activePage_ == nullptr ? -1 : activePage_->PageIndex(); }

void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page != nullptr && page->pageControl_ != this) return;
  if (page == activePage_) return;
  activePage_ = page;
  ShowActive();
  if (auto* p = PagePeer()) p->SetActivePageIndex(ActivePageIndex());
}

void TPageControl::ShowActive() {
  for (TTabSheet* page : pages_) {
    if (page != activePage_) page->SetVisible(false);
  }
  if (activePage_ != nullptr) activePage_->SetVisible(true);
}

void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  if (activePage_ == nullptr) {
    activePage_ = page;
  }
  ShowActive();
  if (auto* p = PagePeer()) {
    p->PagesChanged();
    p->SetActivePageIndex(ActivePageIndex());
  }
}

void TPageControl::RemovePage(TTabSheet* page) {
  const int index = page->PageIndex();
  pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
  if (Destroying()) return;
  if (activePage_ == page) {
    // The page that moves into the freed place becomes active, or else the new last one: removing
    // index 2 of three pages gives min(2, 1) = 1.
    activePage_ = pages_.empty() ? nullptr : pages_[static_cast<std::size_t>(std::min(index, PageCount() - 1))];
    ShowActive();
  }
  if (auto* p = PagePeer()) {
    p->PagesChanged();
    p->SetActivePageIndex(ActivePageIndex());
  }
}

void TPageControl::UserSelect(int index) {
  if (!CanUserAct() || index < 0 || index >= PageCount()) return;
  TTabSheet* page = pages_[static_cast<std::size_t>(index)];
  if (page == activePage_ || !page->TabVisible()) return;
  bool allow = true;
  // The handler runs before anything changes, so a refusal leaves focus and page as they were.
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  // A click on a tab takes the focus to the page control, away from the page being left.
  if (CanFocus()) SetFocus();
  SetActivePage(page);
  if (OnChange) OnChange(this);
}

void TPageControl::AdjustClientRect(TRect& rect) const {
  // At the default 289 by 193 the page area runs from (4, 24) to (285, 189), which is 281 by 165.
  rect.left += 4;
  rect.top += 24;
  rect.right -= 4;
  rect.bottom -= 4;
}

void TPageControl::ReplayToPeer() {
  TWinControl::ReplayToPeer();
  if (auto* p = PagePeer()) {
    // The index counts within the page list, so the peer gets the pages first.
    p->PagesChanged();
    p->SetActivePageIndex(ActivePageIndex());
  }
}

}  // namespace vcl
