// Generic-text names as a non-UNICODE build has them: every _t name is the narrow one.
// (_T, _TEXT and TCHAR are in windef.h.) _tfopen opens through the drive mapping, as every
// file open of the platform does.
#pragma once

#include <windef.h>
#include <drivepath.h>
#include <wincrt.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

typedef char _TCHAR;
typedef signed char _TSCHAR;
// Unsigned, so a character from 0x80 up keeps its value when it widens to int, as the
// classification macros below need.
typedef unsigned char _TUCHAR;
typedef char _TXCHAR;
// An int rather than a character, so that it can hold EOF as well as each character value.
typedef int _TINT;
#define _TEOF EOF

#define _tmain main
#define _tcslen strlen
#define _tcsnlen strnlen
#define _tcscpy strcpy
#define _tcsncpy strncpy
#define _tcscat strcat
#define _tcsncat strncat
#define _tcscmp strcmp
#define _tcsncmp strncmp
#define _tcsicmp _stricmp
#define _tcsnicmp _strnicmp
#define _tcschr strchr
#define _tcsrchr strrchr
#define _tcsstr strstr
#define _tcsspn strspn
#define _tcscspn strcspn
#define _tcspbrk strpbrk
// strtok keeps its position in hidden state between calls, so two strings cannot be split in
// alternation; strtok_s takes that position as an argument.
#define _tcstok strtok
#define _tcsdup _strdup
#define _tcsupr _strupr
#define _tcslwr _strlwr
#define _tcsrev _strrev
#define _tcscpy_s strcpy_s
#define _tcsncpy_s strncpy_s
#define _tcscat_s strcat_s
#define _tcsncat_s strncat_s
#define _tcsftime strftime

#define _tprintf printf
#define _ftprintf fprintf
#define _stprintf sprintf
#define _sntprintf _snprintf
// Only the name is replaced, so a call with a char array and no size still picks the template form
// in wincrt.h.
#define _stprintf_s sprintf_s
#define _sntprintf_s _snprintf_s
#define _vstprintf vsprintf
#define _vsntprintf _vsnprintf
#define _vstprintf_s vsprintf_s
#define _stscanf sscanf
#define _tscanf scanf
#define _fgetts fgets
#define _fputts fputs
#define _tfopen fopen_mapped
#define _tfopen_s fopen_s
#define _tremove remove
#define _trename rename
#define _taccess _access
#define _tunlink _unlink

#define _ttoi atoi
#define _tstoi atoi
// The result is a C long, not a LONG. Where long has 64 bits, storing it in a LONG drops the upper
// half.
#define _ttol atol
#define _tstol atol
#define _ttoi64 _atoi64
#define _tstoi64 _atoi64
#define _tstof atof
#define _tcstol strtol
#define _tcstoul strtoul
#define _tcstoi64 _strtoi64
#define _tcstoui64 _strtoui64
#define _tcstod strtod
#define _itot _itoa
#define _ltot _ltoa
#define _ultot _ultoa
#define _i64tot _i64toa
#define _itot_s _itoa_s

// These take an int that must be EOF or fit an unsigned char. Where char is signed, 0xE9 arrives
// as -23, so convert through _TUCHAR first.
#define _istdigit isdigit
#define _istxdigit isxdigit
#define _istspace isspace
#define _istalpha isalpha
#define _istalnum isalnum
#define _istupper isupper
#define _istlower islower
#define _istprint isprint
#define _istpunct ispunct
#define _totupper toupper
#define _totlower tolower
