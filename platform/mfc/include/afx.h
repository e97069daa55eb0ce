// The MFC core the module uses: CString, exceptions, CTime, CFile, collections and the
// extension-module and application objects.
#pragma once

#include <windows.h>

#include <mfc/afxbase.h>
#include <mfc/afxstr.h>
#include <mfc/afxexcept.h>
#include <mfc/afxtime.h>
#include <afxcoll.h>
#include <mfc/afxfile.h>
#include <mfc/afxapp.h>
