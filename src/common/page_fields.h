// The edit fields of a property page as rows naming their getter and setter on the filter's
// interface, so that filling a page and writing a field that lost the focus are one loop each
// rather than a case per setting.
#pragma once

#include <objbase.h>
#include <windows.h>

#include <cstddef>

namespace lumora::pages {

template <class Interface>
struct NumberField {
  int id;
  HRESULT (STDMETHODCALLTYPE Interface::*get)(LONG*);
  HRESULT (STDMETHODCALLTYPE Interface::*put)(LONG);
};

template <class Interface>
struct TextField {
  int id;
  HRESULT (STDMETHODCALLTYPE Interface::*get)(char*);
  HRESULT (STDMETHODCALLTYPE Interface::*put)(char*);
};

// A setting's text: at most 255 characters and the terminator, as the filters keep them.
constexpr int kTextSize = 256;

// Every row of a page, for filling it.
template <class Field>
struct FieldTable {
  const Field* rows;
  size_t count;
  const Field* begin() const { return rows; }
  const Field* end() const { return rows + count; }
};

template <class Field, size_t N>
FieldTable<Field> TableOf(const Field (&rows)[N]) {
  return FieldTable<Field>{rows, N};
}

// The row of `id`, or nullptr when it is no field of the table.
template <class Field>
const Field* FindField(const FieldTable<Field>& table, int id) {
  for (const Field& row : table) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// Numbers are shown and read as unsigned, as a dialog's number fields are: a value of -1
// shows as 4294967295 and reads back as -1.
inline void ShowNumber(HWND hwnd, int id, LONG value) { SetDlgItemInt(hwnd, id, static_cast<UINT>(value), FALSE); }
inline bool ReadNumber(HWND hwnd, int id, LONG* value) {
  BOOL translated = FALSE;
  const UINT number = GetDlgItemInt(hwnd, id, &translated, FALSE);
  *value = static_cast<LONG>(number);
  return translated != FALSE;
}

}  // namespace lumora::pages
