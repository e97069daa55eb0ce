// CMediaType: an AM_MEDIA_TYPE that owns its format block (task memory) and its pUnk
// reference. It adds no members and no virtual functions, so an AM_MEDIA_TYPE* may be used
// as a CMediaType* as the class library's callers do.
#pragma once

#include <wxutil.h>
#include <strmif.h>
#include <amvideo.h>
#include <mmreg.h>

class CMediaType : public _AMMediaType {
 public:
  CMediaType();
  explicit CMediaType(const GUID* majortype);
  CMediaType(const AM_MEDIA_TYPE& mt, HRESULT* phr = NULL);
  CMediaType(const CMediaType& rt, HRESULT* phr = NULL);
  ~CMediaType();

  CMediaType& operator=(const CMediaType& rt);
  CMediaType& operator=(const AM_MEDIA_TYPE& rt);

  BOOL operator==(const CMediaType& rt) const;
  BOOL operator!=(const CMediaType& rt) const;

  HRESULT Set(const CMediaType& rt);
  HRESULT Set(const AM_MEDIA_TYPE& rt);

  BOOL IsValid() const;

  const GUID* Type() const { return &majortype; }
  void SetType(const GUID* ptype);
  const GUID* Subtype() const { return &subtype; }
  void SetSubtype(const GUID* ptype);

  BOOL IsFixedSize() const { return bFixedSizeSamples; }
  BOOL IsTemporalCompressed() const { return bTemporalCompression; }
  ULONG GetSampleSize() const;

  void SetSampleSize(ULONG sz);
  void SetVariableSize();
  void SetTemporalCompression(BOOL bCompressed);

  BYTE* Format() const { return pbFormat; }
  ULONG FormatLength() const { return cbFormat; }

  void SetFormatType(const GUID* pformattype);
  const GUID* FormatType() const { return &formattype; }
  BOOL SetFormat(BYTE* pFormat, ULONG length);
  void ResetFormatBuffer();
  // Gives a format block of `length` bytes: the current one when it has that length,
  // else a new zero-filled one (the old one is freed). NULL when memory runs out.
  BYTE* AllocFormatBuffer(ULONG length);
  // Like AllocFormatBuffer but keeps the current bytes that fit.
  BYTE* ReallocFormatBuffer(ULONG length);

  void InitMediaType();

  // GUID_NULL fields of `ppartial` match anything; a format is compared only when the
  // partial type names a format type.
  BOOL MatchesPartial(const CMediaType* ppartial) const;
  BOOL IsPartiallySpecified() const;
};

// Media-type helpers of the class library; every block they hand out is task memory.
void WINAPI DeleteMediaType(AM_MEDIA_TYPE* pmt);
AM_MEDIA_TYPE* WINAPI CreateMediaType(AM_MEDIA_TYPE const* pSrc);
HRESULT WINAPI CopyMediaType(AM_MEDIA_TYPE* pmtTarget, const AM_MEDIA_TYPE* pmtSource);
void WINAPI FreeMediaType(AM_MEDIA_TYPE& mt);

// An audio media type for a wave format (major type audio, wave-tag subtype, the format
// block a copy of the WAVEFORMATEX and its extra bytes).
HRESULT WINAPI CreateAudioMediaType(const WAVEFORMATEX* pwfx, AM_MEDIA_TYPE* pmt,
                                    BOOL bSetFormat);

// Bytes of the image a bitmap header describes (DIBSIZE), and bytes of the header with its
// colour table or bit masks.
STDAPI_(DWORD) GetBitmapSize(const BITMAPINFOHEADER* pHeader);
STDAPI_(LONG) GetBitmapFormatSize(const BITMAPINFOHEADER* pHeader);
STDAPI_(const GUID) GetBitmapSubtype(const BITMAPINFOHEADER* pbmiHeader);
STDAPI_(BOOL) ContainsPalette(const VIDEOINFOHEADER* pVideoInfo);

// A GUID made from a FOURCC (or a wave format tag) in the {xxxxxxxx-0000-0010-8000-
// 00AA00389B71} family.
class FOURCCMap : public GUID {
 public:
  FOURCCMap() { InitGUID(); SetFOURCC(DWORD(0)); }
  explicit FOURCCMap(DWORD fourcc) { InitGUID(); SetFOURCC(fourcc); }
  explicit FOURCCMap(const GUID* pGuid) { InitGUID(); SetFOURCC(pGuid); }
  DWORD GetFOURCC() const { return Data1; }
  void SetFOURCC(DWORD fourcc) { Data1 = fourcc; }
  void SetFOURCC(const GUID* pGuid) { Data1 = pGuid->Data1; }

 private:
  void InitGUID() {
    Data2 = 0x0000;
    Data3 = 0x0010;
    const BYTE tail[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    std::memcpy(Data4, tail, sizeof(tail));
  }
};
