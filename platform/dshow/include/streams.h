// The class library's umbrella, as filters include it.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <dvdmedia.h>

#include <wxdebug.h>
#include <wxutil.h>
#include <combase.h>
#include <reftime.h>
#include <mtype.h>
#include <amfilter.h>
#include <amextra.h>
#include <ctlutil.h>
#include <source.h>
#include <transfrm.h>
#include <transip.h>
#include <strmctl.h>
#include <refclock.h>
#include <sysclock.h>
#include <dllsetup.h>

#if __has_include(<dshow_proppage.h>)
#include <dshow_proppage.h>
#endif
