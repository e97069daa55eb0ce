// Property pages: IPropertyPage, IPropertyPageSite, ISpecifyPropertyPages with CAUUID and
// PROPPAGEINFO, and IPropertyBag (the filter mapper's moniker storage).
#pragma once

#include <oaidl.h>

// Declares how an object offers settings pages and how named values are read and written. GetPages
// lists the page classes; the host creates each page, gives it a site and the objects to edit,
// then activates and shows it. Edits travel back through OnStatusChange, after which the host
// calls Apply. IPropertyBag stands apart from this and exchanges VARIANTs by name.
DEFINE_GUID(IID_IPropertyPage, 0xB196B28D, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34,
            0x1D, 0x07);
DEFINE_GUID(IID_IPropertyPageSite, 0xB196B28C, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34,
            0x1D, 0x07);
DEFINE_GUID(IID_ISpecifyPropertyPages, 0xB196B28B, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00,
            0x34, 0x1D, 0x07);
DEFINE_GUID(IID_IPropertyBag, 0x55272A00, 0x42CB, 0x11CE, 0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B,
            0xB8, 0x51);

struct tagMSG;

typedef struct tagCAUUID {
  ULONG cElems;
  // Allocated as task memory by the object that fills the structure and freed by the caller;
  // cElems counts GUIDs, not bytes.
  GUID* pElems;
} CAUUID, *LPCAUUID;

typedef struct tagPROPPAGEINFO {
  ULONG cb;
  LPOLESTR pszTitle;
  SIZE size;
  LPOLESTR pszDocString;
  LPOLESTR pszHelpFile;
  DWORD dwHelpContext;
} PROPPAGEINFO, *LPPROPPAGEINFO;

typedef enum tagPROPPAGESTATUS {
  PROPPAGESTATUS_DIRTY = 0x1,
  PROPPAGESTATUS_VALIDATE = 0x2,
  PROPPAGESTATUS_CLEAN = 0x4
} PROPPAGESTATUS;

struct IPropertyPageSite : public IUnknown {
  STDMETHOD(OnStatusChange)(DWORD dwFlags) = 0;
  STDMETHOD(GetLocaleID)(LCID* pLocaleID) = 0;
  STDMETHOD(GetPageContainer)(IUnknown** ppUnk) = 0;
  STDMETHOD(TranslateAccelerator)(struct tagMSG* pMsg) = 0;
};
typedef IPropertyPageSite* LPPROPERTYPAGESITE;

struct IPropertyPage : public IUnknown {
  // The page holds a reference to its site, so the host passes null at the end to break the cycle
  // between them.
  STDMETHOD(SetPageSite)(IPropertyPageSite* pPageSite) = 0;
  STDMETHOD(Activate)(HWND hWndParent, LPCRECT pRect, BOOL bModal) = 0;
  STDMETHOD(Deactivate)() = 0;
  STDMETHOD(GetPageInfo)(PROPPAGEINFO* pPageInfo) = 0;
  STDMETHOD(SetObjects)(ULONG cObjects, IUnknown** ppUnk) = 0;
  STDMETHOD(Show)(UINT nCmdShow) = 0;
  STDMETHOD(Move)(LPCRECT pRect) = 0;
  // S_OK means dirty and S_FALSE clean, so SUCCEEDED cannot tell them apart.
  STDMETHOD(IsPageDirty)() = 0;
  STDMETHOD(Apply)() = 0;
  STDMETHOD(Help)(LPCOLESTR pszHelpDir) = 0;
  STDMETHOD(TranslateAccelerator)(struct tagMSG* pMsg) = 0;
};
typedef IPropertyPage* LPPROPERTYPAGE;

struct ISpecifyPropertyPages : public IUnknown {
  STDMETHOD(GetPages)(CAUUID* pPages) = 0;
};
typedef ISpecifyPropertyPages* LPSPECIFYPROPERTYPAGES;

struct IPropertyBag : public IUnknown {
  // pVar works both ways: vt on entry names the wanted type, or VT_EMPTY for whatever is stored,
  // so initialise it first. The caller clears the result.
  STDMETHOD(Read)(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) = 0;
  STDMETHOD(Write)(LPCOLESTR pszPropName, VARIANT* pVar) = 0;
};
typedef IPropertyBag* LPPROPERTYBAG;
