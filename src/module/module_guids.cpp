// Defines, once for the module, every identifier that the public headers declare.
#include <initguid.h>

#include "lumora/lumora.h"
