// CLumoraPropertyPage: the base of the module's property pages. It adds the one change marker
// every page calls when one of its controls changes.
#pragma once

#include <streams.h>

class CLumoraPropertyPage : public CBasePropertyPage {
 public:
  CLumoraPropertyPage(LPCTSTR name, LPUNKNOWN outer, int dialogId, int titleId)
      : CBasePropertyPage(name, outer, dialogId, titleId) {}

 protected:
  // Sets the class library's dirty flag and tells the page site, so that the frame enables
  // its Apply button.
  void SetDirty() {
    m_bDirty = TRUE;
    if (m_pPageSite) m_pPageSite->OnStatusChange(PROPPAGESTATUS_DIRTY);
  }
};
