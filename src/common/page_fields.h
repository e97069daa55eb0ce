// The edit fields of a property page as rows naming their getter and setter on the filter's
// interface, so that filling a page and writing a field that lost the focus are one loop each
// rather than a case per setting; and the runs of radio buttons that stand for a number.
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

// Fills the page's number and text fields from the object's getters.
template <class Interface>
void ShowFields(HWND hwnd, Interface* object, FieldTable<NumberField<Interface>> numbers,
                FieldTable<TextField<Interface>> texts) {
  for (const NumberField<Interface>& field : numbers) {
    LONG value = 0;
    (object->*field.get)(&value);
    ShowNumber(hwnd, field.id, value);
  }
  for (const TextField<Interface>& field : texts) {
    char value[kTextSize] = {};
    (object->*field.get)(value);
    SetDlgItemTextA(hwnd, field.id, value);
  }
}

// Writes the field that is `number` or `text` (the other null) through its setter, whose
// result is not looked at: a number is read unsigned, and a text that is no number writes 0.
// false when both are null.
template <class Interface>
bool WriteField(HWND hwnd, Interface* object, const NumberField<Interface>* number, const TextField<Interface>* text) {
  if (number != nullptr) {
    LONG value = 0;
    if (!ReadNumber(hwnd, number->id, &value)) value = 0;
    (object->*number->put)(value);
    return true;
  }
  if (text != nullptr) {
    char value[kTextSize] = {};
    GetDlgItemTextA(hwnd, text->id, value, kTextSize);
    (object->*text->put)(value);
    return true;
  }
  return false;
}

// A run of radio buttons and the value each stands for (its index).
struct RadioRun {
  const int* ids;
  int count;
  int IndexOf(int id) const {
    for (int index = 0; index < count; ++index) {
      if (ids[index] == id) return index;
    }
    return -1;
  }
};

// The buttons of a run need not be neighbours by number, so each is set on its own rather
// than through a range of identifiers.
inline void CheckInRun(HWND hwnd, const RadioRun& run, int index) {
  for (int i = 0; i < run.count; ++i) CheckDlgButton(hwnd, run.ids[i], i == index ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace lumora::pages
