// Video formats: VIDEOINFOHEADER/VIDEOINFO over the DIB header types, the DIB size macros
// and IQualProp (the renderers' quality statistics).
#pragma once

#include <strmif.h>

// The DIB header types (BITMAPINFOHEADER, RGBQUAD, BI_*) belong to GDI.
#include <wingdi.h>

// Lays out the block that describes a video stream, and the macros that walk it. A fixed 88-byte
// header ends in the bitmap header, and colour masks or a palette may follow it. The size macros
// turn that bitmap header into byte counts, while the accessor macros find the trailing data by
// pointer arithmetic alone, so the caller must supply a block large enough.
DEFINE_GUID(IID_IQualProp, 0x1BD0ECB0, 0xF8E2, 0x11CE, 0xAA, 0xC6, 0x00, 0x20, 0xAF, 0x0B, 0x99,
            0xA3);

struct IQualProp : public IUnknown {
  STDMETHOD(get_FramesDroppedInRenderer)(int* pcFrames) = 0;
  STDMETHOD(get_FramesDrawn)(int* pcFramesDrawn) = 0;
  STDMETHOD(get_AvgFrameRate)(int* piAvgFrameRate) = 0;
  STDMETHOD(get_Jitter)(int* iJitter) = 0;
  STDMETHOD(get_AvgSyncOffset)(int* piAvg) = 0;
  STDMETHOD(get_DevSyncOffset)(int* piDev) = 0;
};

typedef struct tagVIDEOINFOHEADER {
  RECT rcSource;
  RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  REFERENCE_TIME AvgTimePerFrame;
  BITMAPINFOHEADER bmiHeader;
} VIDEOINFOHEADER;

// Two 16-byte RECTs and two DWORDs make 40; the 8-byte frame time brings the bitmap header to 48,
// and its own 40 bytes give 88.
static_assert(offsetof(VIDEOINFOHEADER, AvgTimePerFrame) == 40);
static_assert(offsetof(VIDEOINFOHEADER, bmiHeader) == 48);
static_assert(sizeof(VIDEOINFOHEADER) == 88);

#define iPALETTE_COLORS 256
#define iEGA_COLORS 16
#define iMASK_COLORS 3
#define iTRUECOLOR 16
#define iRED 0
#define iGREEN 1
#define iBLUE 2
#define iPALETTE 8
#define iMAXBITS 8

typedef struct tag_TRUECOLORINFO {
  DWORD dwBitMasks[iMASK_COLORS];
  RGBQUAD bmiColors[iPALETTE_COLORS];
} TRUECOLORINFO;

typedef struct tagVIDEOINFO {
  RECT rcSource;
  RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  REFERENCE_TIME AvgTimePerFrame;
  BITMAPINFOHEADER bmiHeader;
  union {
    RGBQUAD bmiColors[iPALETTE_COLORS];
    DWORD dwBitMasks[iMASK_COLORS];
    TRUECOLORINFO TrueColorInfo;
  };
} VIDEOINFO;

// Rounds a row up to whole DWORDs: 5 pixels of 24 bits are 120 bits, which round to 128, so 16
// bytes.
#define WIDTHBYTES(bits) ((DWORD)(((bits) + 31) & (~31)) / 8)
#define DIBWIDTHBYTES(bi) (DWORD) WIDTHBYTES((DWORD)(bi).biWidth * (DWORD)(bi).biBitCount)
#define _DIBSIZE(bi) (DIBWIDTHBYTES(bi) * (DWORD)(bi).biHeight)
// A negative biHeight wraps in the unsigned product, and multiplying by -1 wraps it back: 16-byte
// rows with height -2 give 32.
#define DIBSIZE(bi) ((bi).biHeight < 0 ? (-1) * (_DIBSIZE(bi)) : _DIBSIZE(bi))

#define SIZE_EGA_PALETTE (iEGA_COLORS * sizeof(RGBQUAD))
#define SIZE_PALETTE (iPALETTE_COLORS * sizeof(RGBQUAD))
#define SIZE_MASKS (iMASK_COLORS * sizeof(DWORD))
#define SIZE_PREHEADER (offsetof(VIDEOINFOHEADER, bmiHeader))
#define SIZE_VIDEOHEADER (sizeof(BITMAPINFOHEADER) + SIZE_PREHEADER)

#define HEADER(pVideoInfo) (&(((VIDEOINFOHEADER*)(pVideoInfo))->bmiHeader))
// The offset counts from the pointer itself, so the structure passed must begin with bmiHeader;
// TRUECOLOR starts from the embedded header instead.
#define BITMASKS(pbmi) ((DWORD*)(((BYTE*)(pbmi)) + (pbmi)->bmiHeader.biSize))
#define COLORS(pVideoInfo) ((RGBQUAD*)(((BYTE*)(pVideoInfo)) + SIZE_VIDEOHEADER))
#define TRUECOLOR(pVideoInfo) \
  ((TRUECOLORINFO*)(((LPBYTE) & ((pVideoInfo)->bmiHeader)) + (pVideoInfo)->bmiHeader.biSize))
#define PALETTISED(pVideoInfo) ((pVideoInfo)->bmiHeader.biBitCount <= iPALETTE)
#define PALETTE_ENTRIES(pVideoInfo) ((DWORD)1 << (pVideoInfo)->bmiHeader.biBitCount)
// Clears all 256 entries (1024 bytes) whatever the bit depth.
#define RESET_PALETTE(pVideoInfo) std::memset(COLORS(pVideoInfo), 0, SIZE_PALETTE)
