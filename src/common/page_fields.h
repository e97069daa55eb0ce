// The edit fields of the module's test-panel property pages: each field is one row naming
// its control, getter and setter on the page's interface, so filling the page and writing a
// field that lost the focus are one loop each rather than a case per setting; and the runs of
// radio buttons that stand for a number.
#pragma once

#include <objbase.h>
#include <windows.h>

#include <cstddef>

namespace pagefields {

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
FieldTable<Field> Table(const Field (&rows)[N]) {
  return FieldTable<Field>{rows, N};
}

// The row of control `id`, or nullptr.
template <class Field, size_t N>
const Field* Find(const Field (&rows)[N], int id) {
  for (const Field& row : rows) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// Numbers are shown and read as unsigned, as a dialog's number fields are: a value of -1
// shows as 4294967295 and reads back as -1.
void ShowNumber(HWND hwnd, int id, LONG value);
bool ReadNumber(HWND hwnd, int id, LONG* value);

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
void CheckInRun(HWND hwnd, const RadioRun& run, int index);

}  // namespace pagefields
