#pragma once

#include <ole2.h>
#include <ocidl.h>
