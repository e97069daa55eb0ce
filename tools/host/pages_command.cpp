/*
 * Opens a filter's property pages without a screen, carries out the requested actions on each page
 * and prints the controls. RunPages turns the arguments into a list of PageAction values, creates
 * the filter from the class table entry and lets the property frame walk the pages. For every page
 * the whole list is replayed through the page's driver before its contents are dumped.
 */
#include "pages_command.h"

#include <property_frame.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lumora/class_ids.h"
#include "module_handle.h"

namespace {

// One requested action; text holds what follows the equals sign and is not used for a click.
struct PageAction {
  enum Kind { kType, kClick, kPick } kind;
  int id;
  std::string text;
};

// "--type ID=TEXT", "--click ID", "--pick ID=ITEM".
bool ParseAction(const char* flag, const char* value, PageAction* action) {
  // Splits at the first equals sign, and atoi stops there too: "12=a=b" gives id 12 and text
  // "a=b".
  const char* equals = std::strchr(value, '=');
  action->id = std::atoi(value);
  action->text = equals ? equals + 1 : "";
  if (std::strcmp(flag, "--click") == 0) {
    action->kind = PageAction::kClick;
    return true;
  }
  action->kind = std::strcmp(flag, "--type") == 0 ? PageAction::kType : PageAction::kPick;
  return equals != nullptr && (action->kind == PageAction::kPick || std::strcmp(flag, "--type") == 0);
}

// The macro expands the class table into an array of identifiers, so an index here follows the
// order of that table. An index outside it gives null, which RunPages reports as a failed
// creation.
const GUID* ClassOfEntry(int index) {
  static const GUID* const kClasses[] = {
#define CLASS_POINTER(i, name, stem, kind) &CLSID_##stem,
      LUMORA_CLASS_TABLE(CLASS_POINTER)
#undef CLASS_POINTER
  };
  return index >= 0 && index < static_cast<int>(sizeof kClasses / sizeof kClasses[0]) ? kClasses[index] : nullptr;
}

std::string Narrow(const std::u16string& text) {
  std::string out;
  // Works per UTF-16 unit: anything beyond ASCII becomes '?', and a character stored as a
  // surrogate pair becomes two.
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

void Act(lumora::DialogDriver& driver, const PageAction& action) {
  bool done = false;
  switch (action.kind) {
    case PageAction::kType:
      done = driver.Type(action.id, action.text);
      break;
    case PageAction::kClick:
      done = driver.Click(action.id);
      break;
    case PageAction::kPick:
      done = driver.Pick(action.id, action.text);
      break;
  }
  // A refused action is only noted, and the remaining actions and pages still go ahead.
  if (!done) std::printf("  (control %d took no action)\n", action.id);
}

}  // namespace

int RunPages(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lumora-host pages INDEX [--type ID=TEXT] [--click ID] [--pick ID=ITEM] [--module PATH]\n");
    return 2;
  }
  const GUID* clsid = ClassOfEntry(std::atoi(argv[2]));
  std::string modulePath;
  std::vector<PageAction> actions;
  // Arguments after the index are read as pairs of flag and value; the bound keeps argv[i + 1]
  // inside the list.
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--module") == 0) {
      modulePath = argv[i + 1];
      continue;
    }
    PageAction action{};
    if (!ParseAction(argv[i], argv[i + 1], &action)) {
      std::fprintf(stderr, "pages: cannot read %s %s\n", argv[i], argv[i + 1]);
      return 2;
    }
    actions.push_back(action);
  }
  ModuleHandle module(modulePath);
  IUnknown* filter = nullptr;
  // The test comes first because clsid is dereferenced in the call; a bad index or an unloaded
  // module gives E_INVALIDARG.
  const HRESULT created = clsid && module.Loaded() ? module.Create(*clsid, &filter) : E_INVALIDARG;
  if (FAILED(created)) {
    std::fprintf(stderr, "pages: entry %s cannot be created (0x%08x)\n", argv[2], static_cast<unsigned>(created));
    return 1;
  }
  lumora::PropertyFrame frame;
  frame.OpenFor(filter);
  if (frame.page_count() == 0)
    std::printf("no page could be created (the pages are found through the registry: run `lumora-host register`)\n");
  // Actions run in command-line order, so the dump shows the page after the last of them.
  frame.ShowEach([&](lumora::PropertyFramePage& page) {
    lumora::DialogDriver driver = page.Driver();
    std::printf("page \"%s\"\n", Narrow(page.title()).c_str());
    for (const PageAction& action : actions) Act(driver, action);
    std::fputs(driver.Dump().c_str(), stdout);
  });
  frame.Close();
  // The filter's code lives in the module, which is unloaded when module is destroyed at the
  // return, so this reference has to go first.
  filter->Release();
  return 0;
}
