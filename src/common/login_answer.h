// What the recorders' login answers carry: the session identifier after "UID=", and the
// scrambling key in the login page's script line "\t\t\tvar strKey = \"...\"".
#pragma once

#include <afx.h>

// The number after "UID=" written back as signed decimal text (a number the device wrote
// with letters reads as 0). FALSE when there is no "UID=", or its number does not fit 32 bits
// (a malformed answer).
BOOL FindSessionIdentifier(LPCSTR answer, CString* identifier);
// The characters between the quote after the marker and the next quote (empty without a
// closing quote). FALSE when there is no marker.
BOOL FindLoginKey(LPCSTR answer, CString* key);

// The recorder families' model codes: the first of the model names that the model text
// contains (three KO, two QM, three PX recorders), else 0.
LONG LookupModelCode(LPCSTR model);
