// Page allocation: VirtualAlloc reserves and commits whole pages (mmap underneath). Fresh
// pages read as zero; decommitted pages read as zero when committed again.
#pragma once

#include <windef.h>

#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_WRITECOPY 0x08
#define PAGE_EXECUTE 0x10
#define PAGE_EXECUTE_READ 0x20
#define PAGE_EXECUTE_READWRITE 0x40
#define PAGE_EXECUTE_WRITECOPY 0x80
#define PAGE_GUARD 0x100
#define PAGE_NOCACHE 0x200
#define PAGE_WRITECOMBINE 0x400

#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_DECOMMIT 0x00004000
#define MEM_RELEASE 0x00008000
#define MEM_FREE 0x00010000
#define MEM_PRIVATE 0x00020000
#define MEM_RESET 0x00080000
#define MEM_TOP_DOWN 0x00100000
#define MEM_WRITE_WATCH 0x00200000
#define MEM_LARGE_PAGES 0x20000000

extern "C" {
// lpAddress NULL: a new region, aligned to the 64 KiB allocation granularity. lpAddress inside
// a region reserved earlier with MEM_COMMIT: commits those pages. MEM_RESET is accepted (the
// pages' contents may be dropped).
LPVOID WINAPI VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType,
                           DWORD flProtect);
// MEM_RELEASE takes the base of a region and a size of 0; MEM_DECOMMIT takes any page range
// inside one region (a size of 0 with the base decommits the whole region).
BOOL WINAPI VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType);
}
