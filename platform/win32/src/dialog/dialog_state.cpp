#include "dialog_state.h"

#include <mutex>
#include <unordered_map>

namespace lumora::dialog {
namespace {

struct StateTable {
  std::mutex mutex;
  std::unordered_map<HWND, DialogState> states;  // values keep their address until erased
};

StateTable& Table() {
  static StateTable* table = new StateTable;  // dialogs may be destroyed during exit
  return *table;
}

}  // namespace

void AddDialogState(HWND dialog) {
  std::lock_guard lock(Table().mutex);
  Table().states[dialog] = DialogState{};
}

void RemoveDialogState(HWND dialog) {
  std::lock_guard lock(Table().mutex);
  Table().states.erase(dialog);
}

DialogState* StateOf(HWND dialog) {
  std::lock_guard lock(Table().mutex);
  auto it = Table().states.find(dialog);
  return it == Table().states.end() ? nullptr : &it->second;
}

}  // namespace lumora::dialog
