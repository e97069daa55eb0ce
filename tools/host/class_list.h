// `lumora-host list`: every class of the module's table with its identifier, kind, registered
// merit and whether this build serves it.
#pragma once

int RunList(int argc, char** argv);
int RunRegister(int argc, char** argv);
int RunUnregister(int argc, char** argv);
