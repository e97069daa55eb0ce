// Definitions of DirectShow's identifiers (interfaces, media types, formats, classes).
#include <initguid.h>

#include <strmif.h>
#include <control.h>
#include <uuids.h>
#include <amvideo.h>
