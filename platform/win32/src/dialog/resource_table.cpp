/*
 * Keeps dialog templates and strings in two maps, keyed by module plus name or number and guarded
 * by one mutex. Registration copies the caller's data in, and dialog names are normalised the same
 * way on registration and lookup, so both sides build the same key. Dialogs are handed out as
 * shared pointers, strings as plain pointers into entries the table owns.
 */
#include "resource_table.h"

#include <wchar_util.h>
#include <windows.h>

#include <cctype>
#include <map>
#include <mutex>
#include <utility>

namespace lumora::dialog {
namespace {

// Windows treats "#101" and MAKEINTRESOURCE(101) as the same name and compares named
// resources without regard to case, so names are kept in that one normalised form.
std::string NormaliseName(LPCSTR name) {
  // An integer name is a number in place of a pointer, so it has to be recognised before anything
  // reads it as text.
  if (IS_INTRESOURCE(name))
    return "#" + std::to_string(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
  std::string key(name);
  if (key.size() > 1 && key[0] == '#') {
    char* end = nullptr;
    unsigned long number = std::strtoul(key.c_str() + 1, &end, 10);
    // The number is printed afresh, so "#0101" becomes "#101". "#70000" does not fit in 16 bits
    // and "#12ab" has trailing letters, so both go on as text, the second ending up as "#12AB".
    if (*end == '\0' && number <= 0xFFFF) return "#" + std::to_string(number);
  }
  // The cast to unsigned char matters because toupper is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// Both encodings are kept so that narrow and wide lookups can each return a pointer to lasting
// text without converting on every call.
struct StoredString {
  std::string narrow;
  std::u16string wide;
};

class ResourceTable {
 public:
  static ResourceTable& Instance() {
    static ResourceTable* table = new ResourceTable;  // outlives modules unloaded at exit
    return *table;
  }

  void PutDialog(HINSTANCE module, std::string name, std::shared_ptr<const StoredDialog> dialog) {
    std::lock_guard lock(mutex_);
    dialogs_[{module, std::move(name)}] = std::move(dialog);
  }

  std::shared_ptr<const StoredDialog> GetDialog(HINSTANCE module, const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = dialogs_.find({module, name});
    return it == dialogs_.end() ? nullptr : it->second;
  }

  void PutString(HINSTANCE module, UINT id, std::string text) {
    auto entry = std::make_unique<StoredString>();
    // The wide form must be made first, because the next line moves the text away. Both are done
    // before the lock is taken, which keeps the conversion out of it.
    entry->wide = wtext::FromUtf8(text);
    entry->narrow = std::move(text);
    std::lock_guard lock(mutex_);
    strings_[{module, id}] = std::move(entry);
  }

  const StoredString* GetString(HINSTANCE module, UINT id) {
    std::lock_guard lock(mutex_);
    auto it = strings_.find({module, id});
    return it == strings_.end() ? nullptr : it->second.get();
  }

  // Finds the first string at or after the start of the block and accepts it only if it is still
  // inside. Block 3 covers ids 32 to 47: with strings 5 and 40 the search from 32 stops at 40 and
  // succeeds, with 5 and 50 it stops at 50 and gives nullptr. Block 0 is turned away first because
  // block - 1 would wrap around.
  const void* GetStringBlock(HINSTANCE module, UINT block) {
    if (block == 0) return nullptr;
    std::lock_guard lock(mutex_);
    auto it = strings_.lower_bound({module, (block - 1) * 16});
    bool found = it != strings_.end() && it->first.first == module && it->first.second < block * 16;
    return found ? it->second.get() : nullptr;
  }

  void DropModule(HINSTANCE module) {
    std::lock_guard lock(mutex_);
    // A template still held by a FindDialog caller lives on after its map entry goes, while the
    // strings erased next are freed at once.
    std::erase_if(dialogs_, [module](const auto& entry) { return entry.first.first == module; });
    std::erase_if(strings_, [module](const auto& entry) { return entry.first.first == module; });
  }

 private:
  std::mutex mutex_;
  std::map<std::pair<HINSTANCE, std::string>, std::shared_ptr<const StoredDialog>> dialogs_;
  // The key sorts by module and then by id, so a module's strings lie together in id order, which
  // the range search in GetStringBlock depends on.
  std::map<std::pair<HINSTANCE, UINT>, std::unique_ptr<StoredString>> strings_;
};

// Null captions and control texts become empty strings, so readers of a stored dialog need no null
// checks. Rectangles are copied without conversion.
std::shared_ptr<const StoredDialog> CopyTemplate(const DialogTemplate& dialog) {
  auto stored = std::make_shared<StoredDialog>();
  stored->caption = dialog.caption ? dialog.caption : "";
  stored->style = dialog.style;
  stored->rect = dialog.rect;
  for (size_t i = 0; i < dialog.control_count; ++i) {
    const DialogControlTemplate& control = dialog.controls[i];
    stored->controls.push_back(
        {control.id, control.kind, control.style, control.text ? control.text : "", control.rect});
  }
  return stored;
}

}  // namespace

// Integer division drops the fraction on each edge: 100 units across give 150 pixels, and 14 down
// give 182 / 8 = 22.
RECT DialogUnitsToPixels(const RECT& units) {
  return RECT{units.left * 6 / 4, units.top * 13 / 8, units.right * 6 / 4, units.bottom * 13 / 8};
}

std::shared_ptr<const StoredDialog> FindDialog(HINSTANCE module, LPCSTR name) {
  if (name == nullptr) return nullptr;
  return ResourceTable::Instance().GetDialog(module, NormaliseName(name));
}

const std::string* FindString(HINSTANCE module, UINT id) {
  const StoredString* entry = ResourceTable::Instance().GetString(module, id);
  return entry ? &entry->narrow : nullptr;
}

const std::u16string* FindWideString(HINSTANCE module, UINT id) {
  const StoredString* entry = ResourceTable::Instance().GetString(module, id);
  return entry ? &entry->wide : nullptr;
}

const void* FindStringBlock(HINSTANCE module, UINT block) {
  return ResourceTable::Instance().GetStringBlock(module, block);
}

}  // namespace lumora::dialog

namespace lumora {

BOOL RegisterDialogTemplate(HINSTANCE module, LPCSTR name, const DialogTemplate& dialog) {
  // A null control array is accepted with a count of zero, for a dialog without controls.
  if (name == nullptr || (dialog.controls == nullptr && dialog.control_count != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dialog::ResourceTable::Instance().PutDialog(module, dialog::NormaliseName(name),
                                              dialog::CopyTemplate(dialog));
  return TRUE;
}

BOOL RegisterStringTable(HINSTANCE module, const StringTableEntry* entries, size_t count) {
  if (entries == nullptr && count != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (size_t i = 0; i < count; ++i) {
    dialog::ResourceTable::Instance().PutString(module, entries[i].id,
                                                entries[i].text ? entries[i].text : "");
  }
  return TRUE;
}

void UnregisterModuleResources(HINSTANCE module) {
  dialog::ResourceTable::Instance().DropModule(module);
}

}  // namespace lumora
