// BSTRs (a 32-bit byte length, the text, a terminator; the BSTR points at the text) and the
// VARIANT helpers the filter mapper's property bags need.
#include <oleauto.h>
#include <combaseapi.h>

#include <cstring>

namespace {

constexpr size_t kPrefix = sizeof(DWORD);

BSTR AllocBytes(const void* data, UINT bytes) {
  auto* block = static_cast<BYTE*>(CoTaskMemAlloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (block == nullptr) return nullptr;
  const DWORD length = bytes;
  std::memcpy(block, &length, kPrefix);
  if (data != nullptr) {
    std::memcpy(block + kPrefix, data, bytes);
  } else {
    std::memset(block + kPrefix, 0, bytes);
  }
  std::memset(block + kPrefix + bytes, 0, sizeof(OLECHAR));
  return reinterpret_cast<BSTR>(block + kPrefix);
}

}  // namespace

STDAPI_(BSTR) SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  return AllocBytes(strIn, ui * static_cast<UINT>(sizeof(OLECHAR)));
}

STDAPI_(BSTR) SysAllocString(const OLECHAR* psz) {
  if (psz == nullptr) return nullptr;
  UINT n = 0;
  while (psz[n] != 0) ++n;
  return SysAllocStringLen(psz, n);
}

STDAPI_(BSTR) SysAllocStringByteLen(LPCSTR psz, UINT len) { return AllocBytes(psz, len); }

STDAPI_(INT) SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (pbstr == nullptr) return FALSE;
  BSTR copy = SysAllocString(psz);
  if (copy == nullptr && psz != nullptr) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = copy;
  return TRUE;
}

STDAPI_(void) SysFreeString(BSTR bstrString) {
  if (bstrString != nullptr) CoTaskMemFree(reinterpret_cast<BYTE*>(bstrString) - kPrefix);
}

STDAPI_(UINT) SysStringByteLen(BSTR bstr) {
  if (bstr == nullptr) return 0;
  DWORD length = 0;
  std::memcpy(&length, reinterpret_cast<BYTE*>(bstr) - kPrefix, kPrefix);
  return length;
}

STDAPI_(UINT) SysStringLen(BSTR pbstr) {
  return SysStringByteLen(pbstr) / static_cast<UINT>(sizeof(OLECHAR));
}

STDAPI_(void) VariantInit(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return;
  std::memset(pvarg, 0, sizeof(*pvarg));
  pvarg->vt = VT_EMPTY;
}

STDAPI VariantClear(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return E_INVALIDARG;
  if ((pvarg->vt & VT_BYREF) == 0) {
    switch (pvarg->vt) {
      case VT_BSTR:
        SysFreeString(pvarg->bstrVal);
        break;
      case VT_UNKNOWN:
      case VT_DISPATCH:
        if (pvarg->punkVal != nullptr) pvarg->punkVal->Release();
        break;
      default:
        if ((pvarg->vt & VT_ARRAY) != 0) return DISP_E_BADVARTYPE;
        break;
    }
  }
  VariantInit(pvarg);
  return S_OK;
}

STDAPI VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (pvargDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
  if ((pvargSrc->vt & VT_ARRAY) != 0 && (pvargSrc->vt & VT_BYREF) == 0) return DISP_E_BADVARTYPE;
  if (pvargDest == pvargSrc) return S_OK;
  HRESULT hr = VariantClear(pvargDest);
  if (FAILED(hr)) return hr;
  *pvargDest = *pvargSrc;
  if ((pvargSrc->vt & VT_BYREF) != 0) return S_OK;
  if (pvargSrc->vt == VT_BSTR && pvargSrc->bstrVal != nullptr) {
    pvargDest->bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
    if (pvargDest->bstrVal == nullptr) {
      VariantInit(pvargDest);
      return E_OUTOFMEMORY;
    }
  } else if ((pvargSrc->vt == VT_UNKNOWN || pvargSrc->vt == VT_DISPATCH) &&
             pvargSrc->punkVal != nullptr) {
    pvargSrc->punkVal->AddRef();
  }
  return S_OK;
}
