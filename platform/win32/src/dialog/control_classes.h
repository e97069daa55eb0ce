// The window classes of the standard controls and of dialogs, registered once per process
// as global classes, the way the system provides them to every module.
#pragma once

namespace lumora::dialog {

void EnsureControlClasses();

}  // namespace lumora::dialog
