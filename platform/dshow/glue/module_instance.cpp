// The module's instance, as the class library keeps it for its module. On its own so that a
// program that only needs g_hInst links nothing else of the glue.
#include <dllsetup.h>

HINSTANCE g_hInst = NULL;
