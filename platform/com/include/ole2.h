#pragma once

#include <objbase.h>
#include <oleauto.h>
#include <oaidl.h>
